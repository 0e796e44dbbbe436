// Text helpers shared by the test folders (see test_text.h).
#include "test_text.h"

#include <fstream>
#include <sstream>

namespace test_support {

std::string FileText(const std::string &sPath)
{
    std::ifstream in(sPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string WideText(const std::u16string &text)
{
    std::string out;
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c >> 8));
        out.push_back(static_cast<char>(c & 0xFF));
    }
    out.append(2, '\0');
    return out;
}

} // namespace test_support
