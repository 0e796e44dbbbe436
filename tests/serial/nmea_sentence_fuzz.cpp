// Fuzz target of the NMEA sentence reader and parser: any bytes a port may
// bring. The bytes go through the sentence assembly (framing, checksum) and,
// as they stand, straight to the parser, so that sentences without a valid
// checksum reach every field parser too. Nothing may read or write outside
// the sentence buffer, whatever the fields say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "l_utils.h"
#include "t_nmea.h"

namespace {

char s_acRoot[] = "/tmp/nmea_sentence_fuzz.XXXXXX";

void s_vRemoveRoot()
{
    std::error_code error;
    std::filesystem::remove_all(s_acRoot, error);
}

// A record that is no serial port: what the parser does is the same, and
// receiver commands (restarts on "TXT") have no port to go to.
NMEA_PORT_INFO *s_pRecord()
{
    static const bool s_bInit = [] {
        if (mkdtemp(s_acRoot) == nullptr) {
            std::abort();
        }
        std::atexit(s_vRemoveRoot);
        setenv("CORVEL_HOST_ROOT", s_acRoot, 1);
        L_UTILS_vInitKernel();
        T_NMEA_vSetSystemState(STATE_NORMAL_RUN);
        return true;
    }();
    (void)s_bInit;
    return T_NMEA_pInitPortInfo(ID_NETWORK_GPS);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *pu8Data, std::size_t uSize)
{
    NMEA_PORT_INFO *pRecord = s_pRecord();
    RX_PARSE_INFO rx = {};
    for (std::size_t i = 0; i < uSize; ++i) {
        const NMEA_RX_RESULT e = T_NMEA_eReceiveElement(&rx, pu8Data[i]);
        if (rx.nCharCount < 0 || rx.nCharCount > NMEA_SENTENCE_MAX) {
            std::abort();
        }
        if (e != NMEA_RX_MORE) {
            if (std::memchr(rx.sSentence, '\0', sizeof rx.sSentence) == nullptr) {
                std::abort(); // a complete sentence is always terminated
            }
            T_NMEA_vParseSentence(rx.sSentence, pRecord);
        }
    }
    // The bytes as one sentence text (the parser's own input), cut to the
    // buffer the reader would have used.
    char acSentence[NMEA_SENTENCE_MAX];
    const std::size_t uCopy = uSize < sizeof acSentence - 1 ? uSize : sizeof acSentence - 1;
    std::memcpy(acSentence, pu8Data, uCopy);
    acSentence[uCopy] = '\0';
    T_NMEA_vParseSentence(acSentence, pRecord);
    return 0;
}
