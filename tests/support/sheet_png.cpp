// The review sheets' PNG files (see sheet_png.h), encoded as the PC stand-in
// encodes its screen pictures.
#include "sheet_png.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host_devices.h"

namespace test_support {

bool WritePng(const U16 *pu16Pixels, U32 u32Width, U32 u32Height, U32 u32Stride, const std::string &sPath)
{
    const std::vector<U8> vPng = HOST_PNG_vEncodeRgb565(pu16Pixels, u32Width, u32Height, u32Stride);
    if (vPng.empty()) {
        return false;
    }
    const std::filesystem::path folder = std::filesystem::path(sPath).parent_path();
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
    }
    FILE *pFile = std::fopen(sPath.c_str(), "wb");
    if (pFile == nullptr) {
        return false;
    }
    const bool bWritten = std::fwrite(vPng.data(), 1, vPng.size(), pFile) == vPng.size();
    return std::fclose(pFile) == 0 && bWritten;
}

} // namespace test_support
