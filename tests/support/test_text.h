// Text helpers shared by the test folders.
#pragma once

#include <string>

namespace test_support {

// The whole content of a file ("" when it cannot be read).
std::string FileText(const std::string &sPath);

// 16-bit big-endian text with its 16-bit terminator: the form the unit keeps
// Unicode text in.
std::string WideText(const std::u16string &text);

} // namespace test_support
