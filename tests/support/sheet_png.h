// The review sheets of the drawing tests: RGB565 pictures written as PNG
// files for a person to look at.
#pragma once

#include <string>

#include "types.h"

namespace test_support {

// Writes u32Width x u32Height RGB565 pixels (rows top first, u32Stride
// pixels apart) as an 8-bit RGB PNG at sPath, making the file's folder.
// FALSE when the file cannot be written.
bool WritePng(const U16 *pu16Pixels, U32 u32Width, U32 u32Height, U32 u32Stride, const std::string &sPath);

} // namespace test_support
