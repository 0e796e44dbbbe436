// The internal flash: its map-set state, and the maintenance procedure that a
// control file on a card asks for. The procedure's flash side (raw images of
// the flash, copies into it) has no device on this board: those methods end
// on the procedure's error screen as not supported rather than report a
// success that nothing did. The folder comparison, which reads the flash as
// the data directory, is done in full.
#include "u_movinand.h"

#include <atomic>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "color.h"
#include "g_bmp.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_clock.h"
#include "l_sema.h"
#include "l_task.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "platform_path.h"
#include "u_dialog.h"
#include "u_file.h"
#include "u_fonts.h"
#include "u_mmc.h"
#include "u_reset.h"
#include "u_shutdown.h"
#include "system_state.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): the update screen's state keys at P_HIGHEST (or
// P_NORMAL for the state): refused only for want of memory, when the update goes on regardless.

namespace {

// Signature texts are matched as exactly 25 characters without a terminating NUL;
// "MOVINAND_SIGNATURE_NVBMAP" has that length. A signature of another length would need this
// constant changed as well.
constexpr size_t kSignatureChars = 25;
// Upper limit for both the control file and the signature file. Buffers that hold the bytes as
// text are one larger, for the NUL.
constexpr size_t kControlBytes = 512;
// Text after the tenth line of a control file is ignored. Blank lines between entries do not
// count, because a run of line ends is one separator; line ends at the very start use up one line.
constexpr int kControlLines = 10;
constexpr size_t kMessageChars = 100;
// Both files are read in blocks of this size, so one comparison holds two of them, 2 MiB, on the
// heap whatever the file's length.
constexpr size_t kCompareBlock = 1024 * 1024;

// The signature texts of the map sets. Only the NVB set's is known here; the
// base-map and Bathyline texts belong to the factory's map data.
const char *const s_pcSignatureNvb = "MOVINAND_SIGNATURE_NVBMAP";
// A null text is skipped by the lookup in U_MOVINAND_eGetMovinandState, so the Basewyn and
// Bathyline states are not reported while these two stay null.
const char *const s_pcSignatureBasewyn = nullptr;
const char *const s_pcSignatureBathyline = nullptr;

// The enumerators start at 1, so 0 is free to mean that the signature file has not been looked at
// yet.
std::atomic<MOVINAND_STATE> s_eState{static_cast<MOVINAND_STATE>(0)};

// The procedure's texts; written by the procedure's thread, read by the view
// task's drawing (a torn read shows a half-changed line for one frame).
char s_cMvnMessage[kMessageChars];
// The detail text gives the reason for the outcome. It reaches the screen only at the end, when
// U_MOVINAND_bUpdateMoviNAND puts it behind "DONE: " or "ERROR: ".
char s_cMvnSubMsg[kMessageChars];

// Taking the array by reference keeps its size in the type, so sizeof gives the whole buffer here
// and not the size of a pointer.
bool s_bMapped(const char *pcBoardPath, char (&acPath)[PLATFORM_MAX_PATH])
{
    return PLATFORM_bMapPath(pcBoardPath, acPath, sizeof acPath) != FALSE;
}

// uLength leaves out the NUL, and pc need not be terminated there, so part of a line can be
// copied. The caller owns the block and frees it with H_MEMORY_vFree.
char *s_pcCopy(const char *pc, size_t uLength)
{
    auto *pcOut = static_cast<char *>(H_MEMORY_pvMalloc(static_cast<U32>(uLength + 1)));
    std::memcpy(pcOut, pc, uLength);
    pcOut[uLength] = '\0';
    return pcOut;
}

// The text between two positions without white space at either end.
void s_vTrim(const char **ppcStart, const char **ppcEnd)
{
    // isspace is undefined for negative values, hence the cast for characters above 127. In a text
    // of white space only, this loop moves the start up to the end and the next loop does nothing,
    // which leaves an empty range.
    while (*ppcStart < *ppcEnd && std::isspace(static_cast<unsigned char>(**ppcStart))) {
        ++*ppcStart;
    }
    while (*ppcEnd > *ppcStart && std::isspace(static_cast<unsigned char>((*ppcEnd)[-1]))) {
        --*ppcEnd;
    }
}

void s_vSetMessage(const char *pcText)
{
    // The text is stored before the view is signalled, so the redraw finds the new one. It is cut
    // to 99 characters.
    std::snprintf(s_cMvnMessage, sizeof s_cMvnMessage, "%s", pcText);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

// The screen's texts are cut to their fields on purpose: a long file name
// shows as much as fits.
__attribute__((format(printf, 3, 4))) void s_vFormat(char *pcOut, size_t uSize, const char *pcFormat, ...)
{
    va_list args;
    va_start(args, pcFormat);
    std::vsnprintf(pcOut, uSize, pcFormat, args);
    va_end(args);
}

// Unlike s_vSetMessage this does not signal the view, as the detail is not drawn directly.
__attribute__((format(printf, 1, 2))) void s_vSetDetail(const char *pcFormat, ...)
{
    va_list args;
    va_start(args, pcFormat);
    std::vsnprintf(s_cMvnSubMsg, sizeof s_cMvnSubMsg, pcFormat, args);
    va_end(args);
}

bool s_bIsFolder(const char *pcBoardPath)
{
    char acPath[PLATFORM_MAX_PATH];
    struct stat st {};
    // A path that cannot be mapped or does not exist gives false, the same as a plain file. stat
    // follows links, so a link to a folder counts as a folder.
    return s_bMapped(pcBoardPath, acPath) && stat(acPath, &st) == 0 && S_ISDIR(st.st_mode);
}

bool s_bExists(const char *pcBoardPath)
{
    char acPath[PLATFORM_MAX_PATH];
    struct stat st {};
    return s_bMapped(pcBoardPath, acPath) && stat(acPath, &st) == 0;
}

// The flash's signature file, up to 512 bytes, as text; false when it does
// not open.
bool s_bReadSignature(char (&acText)[kControlBytes + 1])
{
    FILE *pFile = U_MMC_pOpenFile("/usr/corvel/movinand.sig", "rb");
    if (pFile == nullptr) {
        return false;
    }
    const size_t uRead = std::fread(acText, 1, kControlBytes, pFile);
    // uRead is at most 512, the last index of the 513-byte array. The text is not trimmed, while
    // the control file's value is, so a line end after the signature makes the callers' strcmp see
    // a difference.
    acText[uRead] = '\0';
    std::fclose(pFile);
    return true;
}

// Two files of the same name: same size and the same bytes.
bool s_bCompareFiles(const char *pcFirst, const char *pcSecond, const char *pcShown)
{
    FILE *pA = U_MMC_pOpenFile(pcFirst, "rb");
    FILE *pB = U_MMC_pOpenFile(pcSecond, "rb");
    bool bEqual = false;
    if (pA == nullptr || pB == nullptr) {
        s_vSetDetail("Open file failed on compare %s", pcShown);
    } else {
        struct stat a {}, b {};
        (void)fstat(fileno(pA), &a);
        (void)fstat(fileno(pB), &b);
        // Checking the sizes first spares reading files that cannot be equal, and lets the loop
        // below use a.st_size as the length of both.
        if (a.st_size != b.st_size) {
            s_vSetDetail("File size mismatch on compare %s", pcShown);
        } else {
            std::vector<char> bufA(kCompareBlock), bufB(kCompareBlock);
            long long llDone = 0;
            // Equal until a block proves otherwise: two empty files never enter the loop and count
            // as equal.
            bEqual = true;
            while (bEqual && llDone < static_cast<long long>(a.st_size)) {
                // The last block is whatever remains. A file of 2,621,440 bytes is read as
                // 1,048,576, 1,048,576 and 524,288 bytes, and the progress shows 40, 80 and 100
                // percent.
                const size_t uWant = static_cast<size_t>(
                    std::min<long long>(static_cast<long long>(kCompareBlock), a.st_size - llDone));
                // The size is known, so a short read is a failure and not the end of the file. The
                // first path is the card's and the second the flash's, which the two error texts
                // depend on.
                if (std::fread(bufA.data(), 1, uWant, pA) != uWant) {
                    s_vSetDetail("MMC Read failed on compare %s", pcShown);
                    bEqual = false;
                } else if (std::fread(bufB.data(), 1, uWant, pB) != uWant) {
                    s_vSetDetail("MoviNAND Read failed on compare %s", pcShown);
                    bEqual = false;
                } else if (std::memcmp(bufA.data(), bufB.data(), uWant) != 0) {
                    s_vSetDetail("File data mismatch on compare %s", pcShown);
                    bEqual = false;
                }
                // This also counts a block that failed, but bEqual then ends the loop, so the
                // count is not used for another read. The 64-bit type keeps the multiplication by
                // 100 below from overflowing on large files.
                llDone += static_cast<long long>(uWant);
                char acProgress[kMessageChars];
                s_vFormat(acProgress, sizeof acProgress, "Comparing %s to MoviNAND (%d%%)", pcShown,
                              static_cast<int>(llDone * 100 / (a.st_size > 0 ? a.st_size : 1)));
                s_vSetMessage(acProgress);
            }
        }
    }
    if (pA != nullptr) {
        std::fclose(pA);
    }
    if (pB != nullptr) {
        std::fclose(pB);
    }
    return bEqual;
}

// The method on the card item; the detail text says how it ended.
bool s_bCarryOut(const MOVINAND_INF_DATA &inf, const char *pcCardItem)
{
    // False for a missing item too, so the existence check has to come before bFolder is used to
    // choose the method.
    const bool bFolder = s_bIsFolder(pcCardItem);
    if (!s_bExists(pcCardItem)) {
        s_vSetDetail(inf.eMethod == MOVINAND_METHOD_COMPARE ? "Couldn't find image/directory %s for compare"
                                                            : "Couldn't find image/directory %s for copy",
                     inf.pFileName);
        return false;
    }
    if (inf.eMethod == MOVINAND_METHOD_COMPARE && bFolder) {
        char acFlash[FILE_NAME_BYTES];
        // The flash side is found under the same relative name: an item "maps" on the card is
        // compared with "/usr/corvel/maps".
        std::snprintf(acFlash, sizeof acFlash, "/usr/corvel/%s", inf.pFileName);
        // On failure the comparison has already set the detail text, so it is left as it stands.
        if (U_MOVINAND_bCompareDirectory(pcCardItem, acFlash) == FALSE) {
            return false;
        }
        char acSignature[kControlBytes + 1];
        if (!s_bReadSignature(acSignature)) {
            s_vSetDetail("Signature open failure");
            return false;
        }
        // The caller compared the signature before starting. It is read afresh here, so success
        // means that the files match and the flash still carries the named signature afterwards.
        if (std::strcmp(acSignature, inf.pSignature) != 0) {
            s_vSetDetail("Signature mismatch");
            return false;
        }
        s_vSetDetail("Directory %s was compared successfully", inf.pFileName);
        return true;
    }
    // Copies into the flash, raw image comparisons and image creation need
    // the flash as a device, which this board's software does not reach.
    s_vSetDetail("%s not supported on this unit", inf.pFileName);
    return false;
}

} // namespace

MOVINAND_STATE U_MOVINAND_eGetMovinandState(U32 u32DeviceId)
{
    // The remembered state is not kept per device: once it is set, u32DeviceId no longer matters.
    if (s_eState.load() != 0) {
        return s_eState.load();
    }
    MOVINAND_STATE eState = MOVINAND_STATE_BLANK;
    char *pcFolder = U_FILE_psCreateDeviceName("mvn", u32DeviceId);
    char *pcSig = pcFolder != nullptr ? U_FILE_psComposeFileName(pcFolder, "movinand.sig") : nullptr;
    // A null name is treated like a file that does not open, and the state stays BLANK. Once the
    // file opens, the state is INCOMPLETE unless one of the texts matches.
    if (FILE *pFile = pcSig != nullptr ? U_MMC_pOpenFile(pcSig, "rb") : nullptr) {
        char acText[kSignatureChars] = {};
        const size_t uRead = std::fread(acText, 1, sizeof acText, pFile);
        std::fclose(pFile);
        eState = MOVINAND_STATE_INCOMPLETE;
        const struct {
            const char *pcText;
            MOVINAND_STATE eState;
        } known[] = {{s_pcSignatureBasewyn, MOVINAND_STATE_BASEWYN},
                     {s_pcSignatureBathyline, MOVINAND_STATE_BATHYLINE},
                     {s_pcSignatureNvb, MOVINAND_STATE_NVB}};
        for (const auto &k : known) {
            // acText has no room for a NUL, so the bytes are compared by length. A file shorter
            // than 25 bytes stays INCOMPLETE, and bytes after the 25th are not looked at.
            if (k.pcText != nullptr && uRead == kSignatureChars && std::memcmp(acText, k.pcText, kSignatureChars) == 0) {
                eState = k.eState;
            }
        }
    }
    H_MEMORY_vFree(pcSig);
    H_MEMORY_vFree(pcFolder);
    // The exchange stores only while the state is still 0. If two threads make the first call
    // together, one result is kept and both return it, which is why the state is loaded again.
    MOVINAND_STATE eNone = static_cast<MOVINAND_STATE>(0);
    (void)s_eState.compare_exchange_strong(eNone, eState);
    return s_eState.load();
}

const char *U_MOVINAND_pcGetMovinandStateText(MOVINAND_STATE eState)
{
    switch (eState) {
    case MOVINAND_STATE_INCOMPLETE: return "MoviNAND Incomplete";
    case MOVINAND_STATE_BASEWYN: return "Basewyn Complete";
    case MOVINAND_STATE_NVB: return "NVB Complete";
    case MOVINAND_STATE_BATHYLINE: return "Bathyline Complete";
    // Covers BLANK and also values outside the enumeration, such as 0.
    default: return "MoviNAND Blank";
    }
}

void U_MOVINAND_vForgetState(void)
{
    s_eState = static_cast<MOVINAND_STATE>(0);
}

char *U_MOVINAND_psParseMovinandInfLine(const char *pLine, const char *pKey)
{
    // The search for the key anywhere in the line is only a quick rejection; the exact check
    // follows once the key is trimmed.
    if (pLine == nullptr || pKey == nullptr || std::strstr(pLine, pKey) == nullptr) {
        return nullptr;
    }
    // The first equals sign divides the line, so the value itself may contain further ones.
    const char *pcEquals = std::strchr(pLine, '=');
    if (pcEquals == nullptr) {
        return nullptr;
    }
    const char *pcKey = pLine;
    const char *pcKeyEnd = pcEquals;
    s_vTrim(&pcKey, &pcKeyEnd);
    const size_t uKey = static_cast<size_t>(pcKeyEnd - pcKey);
    // The lengths must agree as well as the characters. With the key "FILE", the line " FILE =
    // maps " gives "maps", but "FILENAME=maps" is refused because 8 is not 4. Upper and lower case
    // differ here.
    if (uKey == 0 || uKey != std::strlen(pKey) || std::strncmp(pcKey, pKey, uKey) != 0) {
        return nullptr;
    }
    const char *pcValue = pcEquals + 1;
    const char *pcValueEnd = pcValue + std::strlen(pcValue);
    s_vTrim(&pcValue, &pcValueEnd);
    // An empty value counts as no value, so a later line with the same key can still supply one.
    if (pcValueEnd == pcValue) {
        return nullptr;
    }
    return s_pcCopy(pcValue, static_cast<size_t>(pcValueEnd - pcValue));
}

BOOLEAN U_MOVINAND_bParseMovinandInfText(const char *pcText, U32 u32Length, MOVINAND_INF_DATA *pInfData)
{
    if (pcText == nullptr || pInfData == nullptr || u32Length == 0) {
        return FALSE;
    }
    // The input need not be terminated and is const, while the loop below cuts lines in place, so
    // it works on its own copy.
    char acText[kControlBytes + 1];
    const size_t uLength = std::min<size_t>(u32Length, kControlBytes);
    std::memcpy(acText, pcText, uLength);
    acText[uLength] = '\0';
    char *apcFound[3] = {};
    const char *const apcKeys[3] = {"FILE", "METHOD", "SIGNATURE"};
    // Lines end at CR or LF; a run of them is one separator. A NUL in the
    // text ends it.
    char *pcLine = acText;
    for (int nLine = 0; nLine < kControlLines && *pcLine != '\0'; ++nLine) {
        char *pcEnd = pcLine + std::strcspn(pcLine, "\r\n");
        // The next line must be found before the NUL is written at pcEnd, since strspn would stop
        // there. In "FILE=a\r\nMETHOD=COPY" pcEnd is at 6 and pcNext at 8. On a last line without
        // a line end both point at the NUL, and the loop ends.
        char *pcNext = pcEnd + std::strspn(pcEnd, "\r\n");
        *pcEnd = '\0';
        for (int k = 0; k < 3; ++k) {
            // The first value found for a key wins. Parsing a repeated key again would overwrite
            // the pointer and lose the earlier block.
            if (apcFound[k] == nullptr) {
                apcFound[k] = U_MOVINAND_psParseMovinandInfLine(pcLine, apcKeys[k]);
            }
        }
        pcLine = pcNext;
    }
    MOVINAND_METHOD eMethod = MOVINAND_METHOD_UNDEFINED;
    if (apcFound[1] != nullptr) {
        const struct {
            const char *pcName;
            MOVINAND_METHOD eMethod;
        } methods[] = {{"COPY", MOVINAND_METHOD_COPY},
                       {"COMPARE", MOVINAND_METHOD_COMPARE},
                       {"IMAGE", MOVINAND_METHOD_IMAGE}};
        for (const auto &m : methods) {
            // The method name is matched without regard to case, unlike the keys.
            if (strcasecmp(apcFound[1], m.pcName) == 0) {
                eMethod = m.eMethod;
            }
        }
    }
    // The item is joined to the card's folder: a path that leaves it (an
    // absolute one, or one through "..") would name any file of the unit.
    const bool bOk = apcFound[0] != nullptr && apcFound[2] != nullptr && eMethod != MOVINAND_METHOD_UNDEFINED &&
                     U_FILE_bIsRelativeInside(apcFound[0]) != FALSE;
    // The method text is needed only for the lookup above, so it is freed on both paths. The other
    // two blocks pass to the caller on success and are freed here otherwise, with pInfData left
    // unchanged.
    H_MEMORY_vFree(apcFound[1]);
    if (!bOk) {
        H_MEMORY_vFree(apcFound[0]);
        H_MEMORY_vFree(apcFound[2]);
        return FALSE;
    }
    pInfData->pFileName = apcFound[0];
    pInfData->pSignature = apcFound[2];
    pInfData->eMethod = eMethod;
    return TRUE;
}

BOOLEAN U_MOVINAND_bParseMovinandInf(const char *pMovinandInf, MOVINAND_INF_DATA *pInfData)
{
    FILE *pFile = U_MMC_pOpenFile(pMovinandInf, "rb");
    if (pFile == nullptr) {
        return FALSE;
    }
    char acText[kControlBytes];
    const size_t uRead = std::fread(acText, 1, sizeof acText, pFile);
    std::fclose(pFile);
    // The length goes along, so the buffer needs no NUL. An empty file arrives with length 0 and
    // is refused.
    return U_MOVINAND_bParseMovinandInfText(acText, static_cast<U32>(uRead), pInfData);
}

// Only dir1 is listed, so files that exist only below dir2 go unnoticed, and an empty dir1 equals
// any existing folder. The walk stops at the first difference, whose reason stays in the detail
// text.
BOOLEAN U_MOVINAND_bCompareDirectory(const char *dir1, const char *dir2)
{
    char acFirst[FILE_NAME_BYTES];
    char acSecond[FILE_NAME_BYTES];
    std::snprintf(acFirst, sizeof acFirst, "%s/", dir1);
    std::snprintf(acSecond, sizeof acSecond, "%s/", dir2);
    char acPath[PLATFORM_MAX_PATH];
    DIR *pDir = s_bMapped(acFirst, acPath) ? opendir(acPath) : nullptr;
    if (pDir == nullptr || !s_bIsFolder(acSecond)) {
        s_vSetDetail("Couldn't find directories %s %s", dir1, dir2);
        // The first folder may have opened while the second is missing, so it has to be closed on
        // this path too.
        if (pDir != nullptr) {
            closedir(pDir);
        }
        return FALSE;
    }
    BOOLEAN bEqual = TRUE;
    while (bEqual != FALSE) {
        const struct dirent *pEntry = readdir(pDir);
        if (pEntry == nullptr) {
            break;
        }
        // Without this the recursion would enter the same folder again through "." and leave it
        // through "..".
        if (std::strcmp(pEntry->d_name, ".") == 0 || std::strcmp(pEntry->d_name, "..") == 0) {
            continue;
        }
        char acA[FILE_NAME_BYTES];
        char acB[FILE_NAME_BYTES];
        const int nA = std::snprintf(acA, sizeof acA, "%s%s", acFirst, pEntry->d_name);
        const int nB = std::snprintf(acB, sizeof acB, "%s%s", acSecond, pEntry->d_name);
        // snprintf returns the length the full name needs, so a result of at least the buffer size
        // means it was cut. A cut path could name a different file, so this ends the comparison as
        // a failure.
        if (nA < 0 || nB < 0 || static_cast<size_t>(nA) >= sizeof acA || static_cast<size_t>(nB) >= sizeof acB) {
            s_vSetDetail("Open file failed on compare %s", pEntry->d_name);
            bEqual = FALSE;
        } else if (s_bIsFolder(acA)) {
            // Each level keeps its own folder open until the levels below have finished. A
            // subfolder missing on the second side is reported by the inner call.
            bEqual = U_MOVINAND_bCompareDirectory(acA, acB);
        } else {
            bEqual = s_bCompareFiles(acA, acB, pEntry->d_name) ? TRUE : FALSE;
        }
    }
    closedir(pDir);
    return bEqual;
}

const char *U_MOVINAND_pcDetailText(void)
{
    // This is the live buffer and not a copy: the caller must not free it, and the next detail
    // text overwrites it.
    return s_cMvnSubMsg;
}

void U_MOVINAND_vDrawProgressScreen(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    G_BMP_vSet(pBitmap, 0x2080);
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    // The procedure's texts are 8-bit English whatever the language.
    char acMessage[2 * kMessageChars + 2] = {};
    // The call appends, so the buffer starts out zeroed. It allows two bytes for each of the 100
    // characters and two more, 202 in all.
    U_WSTRING_vAppendNarrow(acMessage, sizeof acMessage, s_cMvnMessage);
    U_DIALOG_vDrawDialog(pBitmap, G_TEXT::InForm(acMessage), pFont, nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_CENTER);
}

// Up to the last return FALSE only files are read and the unit runs on as before. From the
// "Starting" message on, the unit is taken over and the function must not return to its caller.
BOOLEAN U_MOVINAND_bUpdateMoviNAND(U32 numID)
{
    // Keeps a detail text of an earlier run from appearing as the reason for this one.
    s_cMvnSubMsg[0] = '\0';
    char *pcCard = U_FILE_psCreateDeviceName("mmc", numID);
    char *pcInf = pcCard != nullptr ? U_FILE_psComposeFileName(pcCard, "movinand.inf") : nullptr;
    MOVINAND_INF_DATA inf{};
    // inf owns its two texts only when parsing succeeded, so the failure path below has just the
    // card's folder name to free.
    const bool bParsed = pcInf != nullptr && U_MOVINAND_bParseMovinandInf(pcInf, &inf) != FALSE;
    H_MEMORY_vFree(pcInf);
    if (!bParsed) {
        H_MEMORY_vFree(pcCard);
        return FALSE;
    }
    char acSignature[kControlBytes + 1];
    // A signature that cannot be read counts as new, and acSignature is then not looked at.
    const bool bNew = !s_bReadSignature(acSignature) || std::strcmp(acSignature, inf.pSignature) != 0;
    // A copy goes ahead only when the flash does not yet carry the signature, the other methods
    // only when it does. With "A" on the flash and "B" in the control file, COPY proceeds and
    // COMPARE returns FALSE.
    const bool bProceed = inf.eMethod == MOVINAND_METHOD_COPY ? bNew : !bNew;
    char *pcItem = bProceed ? U_FILE_psComposeFileName(pcCard, inf.pFileName) : nullptr;
    H_MEMORY_vFree(pcCard);
    // Null means either nothing to do or a name that could not be composed; both leave by the same
    // path.
    if (pcItem == nullptr) {
        H_MEMORY_vFree(inf.pFileName);
        H_MEMORY_vFree(inf.pSignature);
        return FALSE;
    }

    // Set before the layer is registered, so that its first drawing already has a text.
    s_vSetMessage("Starting");
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SVL9"), TRUE, P_HIGHEST, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    (void)U_VIEW_bRegisterLayer(U_MOVINAND_vDrawProgressScreen, COLOR_TEST9_PRIORITY, static_cast<LAYER_ID>(0), 0,
                                FCID("SVL9"), TRUE, nullptr, nullptr, nullptr);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CVEW"), COLOR_TEST9_PRIORITY, P_HIGHEST, D_UNKNOWN, nullptr,
                                          0xFFFFFFFF);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("CCST"), STATE_UPDATING_CODE, P_NORMAL, D_UNKNOWN, nullptr,
                                          0xFFFFFFFF);
    // The list carries no count; a 0 entry ends it.
    static const FOURCHARID s_keep[] = {FCID("TMMC"), FCID("TVUE"), FCID("TDSP"), 0};
    (void)U_SHUTDOWN_vShutdown(s_keep);
    (void)L_TASK_Terminate(CHARTTASK);
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
    L_CLOCK_Sleep(1000);

    const bool bDone = s_bCarryOut(inf, pcItem);
    char acResult[kMessageChars];
    // Both formats are literals, so percent signs in the detail text are printed as they are. The
    // prefix takes room from the detail: after "ERROR: " 92 characters fit, after "DONE: " 93.
    std::snprintf(acResult, sizeof acResult, bDone ? "DONE: %s" : "ERROR: %s", s_cMvnSubMsg);
    (void)L_SEMA_Signal(bDone ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
    s_vSetMessage(acResult);
    log_me("MOVINAND: %s", acResult);
    // Leaves the result readable for ten seconds, which matters for COPY because the reset
    // follows.
    L_CLOCK_Sleep(10000);
    const MOVINAND_METHOD eMethod = inf.eMethod;
    H_MEMORY_vFree(pcItem);
    H_MEMORY_vFree(inf.pFileName);
    H_MEMORY_vFree(inf.pSignature);
    // A copy ends in a reset whether it succeeded or not.
    if (eMethod == MOVINAND_METHOD_COPY) {
        U_RESET_vReset(0, 0);
    }
    // The other methods end here, as would a reset call that returned. Tasks have been shut down
    // by now, so going back to the caller would continue a start-up without them.
    for (;;) {
        L_CLOCK_Sleep(1000); // stays on the result screen until switched off
    }
}
