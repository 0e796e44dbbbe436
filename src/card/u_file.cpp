// Names of card and flash files. Name blocks are 127 bytes from the
// application allocator and belong to the caller; a name that would not fit
// is refused rather than cut, since a cut path names another file.
#include "u_file.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "h_memory.h"

namespace {

char *s_pNewBlock()
{
    return static_cast<char *>(H_MEMORY_pvCalloc(1, FILE_NAME_BYTES));
}

// Takes over the block: returns it or frees it, so callers can pass the result straight on.
// snprintf reports the length it wanted without the terminator, so 126 characters is the longest
// name accepted and 127 already gives null.
char *s_pFormatted(int nWritten, char *pcBlock)
{
    if (nWritten < 0 || static_cast<U32>(nWritten) >= FILE_NAME_BYTES) {
        H_MEMORY_vFree(pcBlock);
        return nullptr;
    }
    return pcBlock;
}

} // namespace

char *U_FILE_psCreateDeviceName(const char *pcDevice, U32 u32Unit)
{
    if (pcDevice == nullptr) {
        return nullptr;
    }
    // One character holds the unit, so only 0 to 9 give a digit, which U_FILE_vMarkDeviceName
    // later looks for to end the device part.
    const char cUnit = static_cast<char>('0' + u32Unit);
    char *pc = s_pNewBlock();
    int n = 0;
    if (std::strcmp(pcDevice, "mmc") == 0) {
        n = std::snprintf(pc, FILE_NAME_BYTES, "/mnt/mmc%c/", cUnit);
    } else if (std::strcmp(pcDevice, "mvn") == 0) {
        n = u32Unit == 0 ? std::snprintf(pc, FILE_NAME_BYTES, "/usr/corvel/")
                         : std::snprintf(pc, FILE_NAME_BYTES, "/usr/corvel/data%c/", cUnit);
    } else {
        n = std::snprintf(pc, FILE_NAME_BYTES, "/usr/corvel/%s%c/", pcDevice, cUnit);
    }
    return s_pFormatted(n, pc);
}

char *U_FILE_psComposeFileName(const char *pcDeviceName, const char *pcFileName)
{
    if (pcDeviceName == nullptr || pcFileName == nullptr) {
        return nullptr;
    }
    char *pc = s_pNewBlock();
    return s_pFormatted(std::snprintf(pc, FILE_NAME_BYTES, "%s%s", pcDeviceName, pcFileName), pc);
}

void U_FILE_vAddExtension(char *pcName, const char *pcExtension, U32 u32Size)
{
    if (pcName == nullptr || pcExtension == nullptr) {
        return;
    }
    const size_t uName = std::strlen(pcName);
    // The strict comparison keeps a byte for the terminator: "a" with "txt" counts 5 and needs a
    // size of at least 6. Otherwise the name stays unchanged.
    if (uName + 1 + std::strlen(pcExtension) < u32Size) {
        pcName[uName] = '.';
        std::strcpy(pcName + uName + 1, pcExtension);
    }
}

BOOLEAN U_FILE_bCheckExtension(const char *pcName, const char *pcExtension)
{
    if (pcName == nullptr || pcExtension == nullptr) {
        return FALSE;
    }
    const size_t uName = std::strlen(pcName);
    const size_t uExt = std::strlen(pcExtension);
    // The name must be longer than the extension, or the index of the dot below would wrap under
    // zero. For "a.bmp" and "bmp" it is 5 - 3 - 1 = 1.
    if (uExt == 0 || uName <= uExt) {
        return FALSE;
    }
    return (pcName[uName - uExt - 1] == '.' && strcasecmp(pcName + uName - uExt, pcExtension) == 0) ? TRUE : FALSE;
}

void U_FILE_vIsolateFileName(const char *pcFullName, char *pcDest, U32 u32Size)
{
    if (pcFullName == nullptr || pcDest == nullptr || u32Size == 0) {
        return;
    }
    // A path ending in "/" gives an empty name.
    const char *pcSlash = std::strrchr(pcFullName, '/');
    std::snprintf(pcDest, u32Size, "%s", pcSlash != nullptr ? pcSlash + 1 : pcFullName);
}

void U_FILE_vMarkDeviceName(char *pcName)
{
    if (pcName == nullptr || pcName[0] != '/') {
        return;
    }
    if (std::strncmp(pcName + 1, "mnt", 3) != 0) {
        pcName[1] = '\0';
        return;
    }
    // The first digit anywhere ends the device; without one the path stays whole.
    for (char *pc = pcName; *pc != '\0'; ++pc) {
        if (std::isdigit(static_cast<unsigned char>(*pc))) {
            pc[1] = '\0';
            return;
        }
    }
}

BOOLEAN U_FILE_bIsRelativeInside(const char *pcName)
{
    if (pcName == nullptr || pcName[0] == '\0' || pcName[0] == '/') {
        return FALSE;
    }
    for (const char *pc = pcName; *pc != '\0';) {
        const size_t uPart = std::strcspn(pc, "/");
        // Only a component of exactly two dots is refused: "a/../b" fails, "..a" and "a..b" pass.
        // The check is on text alone and resolves no links.
        if (uPart == 2 && pc[0] == '.' && pc[1] == '.') {
            return FALSE;
        }
        pc += uPart;
        // Stepping over the slashes moves the scan on; left on one, strcspn would return 0 for
        // ever.
        while (*pc == '/') {
            ++pc;
        }
    }
    return TRUE;
}
