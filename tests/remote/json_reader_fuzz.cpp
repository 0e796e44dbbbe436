// Fuzz target of the JSON reader: any bytes as one text. The reader gives a
// whole tree or null; the tree is walked to its leaves and freed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "u_JSON_decoder.h"

namespace {

void s_vWalk(JSON_decoder jo, int nDepth)
{
    if (nDepth >= JSON_DECODER_DEPTH || jo->iCount > JSON_DECODER_SLOTS || std::strlen(jo->key) > JSON_DECODER_KEY_MAX) {
        std::abort();
    }
    switch (JSON_util_get_type(jo)) {
    case JSON_TYPE_OBJECT:
    case JSON_TYPE_ARRAY:
        for (int i = 0; i < JSON_util_get_child_count(jo); ++i) {
            s_vWalk(JSON_util_get_child(jo, i), nDepth + 1);
        }
        break;
    case JSON_TYPE_STRING: (void)std::strlen(JSON_util_get_string(jo)); break;
    case JSON_TYPE_INT: (void)JSON_util_get_int64(jo); break;
    case JSON_TYPE_REAL: (void)JSON_util_get_real(jo); break;
    default: break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    std::vector<char> vText(pu8Data, pu8Data + uSize);
    vText.push_back('\0');
    JSON_decoder jo = new_JSON_decoder(vText.data());
    if (jo != nullptr) {
        s_vWalk(jo, 0);
        JSON_decoder_done(jo);
    }
    return 0;
}
