// The display backlight. Each file is opened, written and closed for every
// change, so the calls need no lock.
#include "h_backlight.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "data_type.h"
#include "datadict.h"
#include "h_database.h"
#include "item_priority.h"
#include "log_me.h"
#include "platform_dev.h"
#include "u_lang.h"

// The setting's name text; absent while no text table provides it.
extern const ARRAY_OF_STRING_PTRS Light __attribute__((weak));

// Indexed directly by the level 0 to 10, so a caller must check the range first. The steps widen
// upwards: level 1 writes 2, level 5 writes 50 and level 10 writes 250.
const BACKLIGHT_LEVELS s_nBacklightLevels[DISPLAY_BACKLIGHT_MAX + 1] = {
    {1, 1}, {2, 2}, {4, 4}, {10, 10}, {25, 25}, {50, 50}, {75, 75}, {113, 113}, {150, 150}, {200, 200}, {250, 250},
};

namespace {

constexpr FOURCHARID SBAK = FCID("SBAK");
constexpr FOURCHARID SICE = FCID("SICE");
constexpr S32 LOWEST_START_LEVEL = 5;

S32 s_nRevisionBits = 0;
// Starts at the default, so a restore before the first save asks for level 10.
DISPLAY_BACKLIGHT s_BacklightLevelSaved = DISPLAY_BACKLIGHT_DEFAULT;

// Writes the text into a sysfs file; a missing file is skipped silently.
void s_vWriteFile(const char *pcPath, const char *pcText)
{
    const int nFd = PLATFORM_nOpen(pcPath, O_WRONLY | O_TRUNC);
    if (nFd < 0) {
        return;
    }
    const std::size_t uLength = std::strlen(pcText);
    ssize_t n;
    // Only a write interrupted by a signal is repeated; after any other error or a short count the
    // file is simply closed.
    do {
        n = PLATFORM_nWrite(nFd, pcText, uLength);
    } while (n < 0 && errno == EINTR);
    PLATFORM_nClose(nFd);
}

S32 s_s32ReadRevision()
{
    const int nFd = PLATFORM_nOpen(REVISION_BITS, O_RDONLY);
    if (nFd < 0) {
        log_me("rqm %s:%d Revision bits = 0x%08x", __FILE__, __LINE__, 0u);
        return 0;
    }
    // One byte more than the read may fill: the zeroed last byte ends the string for strtol.
    char acText[5] = {};
    const ssize_t n = PLATFORM_nRead(nFd, acText, 4);
    PLATFORM_nClose(nFd);
    // The text is parsed as decimal but logged in hexadecimal: "0012" gives 12 and is logged as
    // 0x0000000c. A failed or empty read, or text without a leading number, gives 0.
    const S32 s32Revision = (n > 0) ? static_cast<S32>(std::strtol(acText, nullptr, 10)) : 0;
    log_me("rqm %s:%d Revision bits = 0x%08x", __FILE__, __LINE__, static_cast<U32>(s32Revision));
    return s32Revision;
}

const char *const *s_ppcLightText()
{
    // A weak symbol that nothing defines has a null address, so the address is tested before the
    // array is used.
    return (&Light != nullptr) ? Light : nullptr;
}

} // namespace

void H_BACKLIGHT_vSetup(MBOX mbox)
{
    s_nRevisionBits = s_s32ReadRevision();

    BOOLEAN bIce = FALSE;
    BOOLEAN bIceValid = FALSE;
    const BOOLEAN bIceKnown = H_DATABASE_bFetchBoolean(SICE, &bIce, &bIceValid, nullptr);
    // Level 7 is the default only when "SICE" is found and true; otherwise it is 10.
    const U32 u32Default = (bIceKnown && bIce) ? DISPLAY_BACKLIGHT_7 : DISPLAY_BACKLIGHT_DEFAULT;
    DB_DATA_TYPE dbValue = DB_xU32(u32Default);
    const DB_ATTRIBUTES attributes = {D_UNKNOWN, s_ppcLightText(), DB_TIMEOUT_NEVER};
    H_DATABASE_vReadOrSetDefault(SBAK, &dbValue, P_DEFAULT_SETTING, &attributes);
    if (!H_DATABASE_bRegisterForDataWithConditions(SBAK, mbox, TRUE, FALSE, FALSE)) {
        log_me("BACKLIGHT: no memory to subscribe to \"SBAK\": level changes will not reach the lamp");
    }

    S32 s32Level = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchS32(SBAK, &s32Level, &bValid, nullptr) && bValid) {
        // A unit must not start too dark to read: a stored 2 becomes 5, so 50 goes to the
        // brightness file before the raised level is offered to the database.
        if (s32Level < LOWEST_START_LEVEL) {
            s32Level = LOWEST_START_LEVEL;
        }
        H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(s32Level));
        // Raising a too-dark stored level: a stronger owner's level stands.
        (void)H_DATABASE_bUpdateValueS32(SBAK, s32Level, P_NORMAL);
    } else {
        // Without a valid stored level the lamp still gets the default, and "SBAK" is not written
        // here.
        H_BACKLIGHT_vChangeIntensity(static_cast<DISPLAY_BACKLIGHT>(u32Default));
    }
}

void H_BACKLIGHT_vChangeIntensity(DISPLAY_BACKLIGHT eLevel)
{
    // The unsigned cast turns a negative level into a huge number, so this one comparison keeps
    // the table index in range at both ends.
    if (static_cast<U32>(eLevel) > DISPLAY_BACKLIGHT_MAX) {
        return;
    }
    char acText[16];
    std::snprintf(acText, sizeof acText, "%d", static_cast<int>(s_nBacklightLevels[eLevel].digital));
    s_vWriteFile(BRIGHTNESS_DIGITAL, acText);
}

void H_BACKLIGHT_vEnableDisableBacklight(BOOLEAN bOn)
{
    s_vWriteFile(BACKLIGHT_PWM_RUN, bOn ? "1" : "0");
}

// Changes only the stored level and never touches the lamp itself; the subscription made in
// H_BACKLIGHT_vSetup announces the change. FALSE also means a zero step, no valid level, or a
// level already at the end of the range.
BOOLEAN H_BACKLIGHT_bChange(S32 s32Step)
{
    S32 s32Level = 0;
    BOOLEAN bValid = FALSE;
    if (!H_DATABASE_bFetchS32(SBAK, &s32Level, &bValid, nullptr) || !bValid || s32Step == 0) {
        return FALSE;
    }
    if (s32Step < 0) {
        if (s32Level <= DISPLAY_BACKLIGHT_OFF) {
            return FALSE;
        }
        // A step past the end stops there: level 3 with step -5 gives 0, and below, level 8 with
        // step 5 gives 10.
        s32Level = (s32Level + s32Step < DISPLAY_BACKLIGHT_OFF) ? static_cast<S32>(DISPLAY_BACKLIGHT_OFF)
                                                                : s32Level + s32Step;
    } else {
        if (s32Level >= DISPLAY_BACKLIGHT_MAX) {
            return FALSE;
        }
        s32Level = (s32Level + s32Step > DISPLAY_BACKLIGHT_MAX) ? static_cast<S32>(DISPLAY_BACKLIGHT_MAX)
                                                                : s32Level + s32Step;
    }
    // A level a stronger owner holds is not changed: the caller hears so.
    return H_DATABASE_bUpdateValueS32(SBAK, s32Level, P_NORMAL) ? FALSE : TRUE;
}

// There is one slot, so a second save replaces the first. Without a valid level the earlier saved
// value stays.
void H_BACKLIGHT_vSave()
{
    S32 s32Level = 0;
    BOOLEAN bValid = FALSE;
    if (H_DATABASE_bFetchS32(SBAK, &s32Level, &bValid, nullptr) && bValid) {
        s_BacklightLevelSaved = static_cast<DISPLAY_BACKLIGHT>(s32Level);
    }
}

void H_BACKLIGHT_vRestore()
{
    // Undoes a temporary change of this module's own; a stronger owner's level stands.
    (void)H_DATABASE_bUpdateValueS32(SBAK, static_cast<S32>(s_BacklightLevelSaved), P_NORMAL);
}

void H_BACKLIGHT_vProcessRevisionBits(U32)
{
}

S32 H_BACKLIGHT_s32RevisionBits()
{
    return s_nRevisionBits;
}
