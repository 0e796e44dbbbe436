// Fuzz target of the AIS target list and the AIS limits editor: any bytes
// become up to twenty target records (unterminated names, any ship type,
// NaN or huge courses, speeds and times), the stored limits, key presses
// and removal notices; the list and the editor are drawn into guarded
// canvases, which must keep their guards. The "Save Changes?" question is
// answered here, from the bytes, as the message box would answer it: a
// question left unanswered would keep its message box record for ever.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "color.h"
#include "g_truetype.h"
#include "guarded_canvas.h"
#include "h_database.h"
#include "item_priority.h"
#include "l_utils.h"
#include "nav_fuzz_support.h"
#include "t_nav_edit.h"
#include "t_nav_edit_priv.h"
#include "test_ais_table.h"

// Value-database writes in this file are (void): set-up of the fuzzed unit on a fresh database, where no
// stronger owner holds these keys; a refusal would only narrow what the input reaches.

namespace {

using nav_fuzz::Reader;

struct Question {
    void (*pNo)();
    void (*pYes)();
};
Question s_asked{};

void s_vInitOnce()
{
    static bool bDone = false;
    if (bDone) {
        return;
    }
    bDone = true;
    L_UTILS_vInitKernel();
    H_DATABASE_vInit();
    COLOR_vSetStandardPalette();
    nav_fuzz::vCheck(G_TRUETYPE_bInit());
}

void s_vKey(U32 u32Key, CURSOR_POSITION eCursor, U32 u32Count)
{
    MSG_KEY_CHANGE k{};
    k.key = u32Key;
    k.state = KEY_DOWN;
    k.cursor = eCursor;
    k.count = u32Count;
    (void)T_NAV_EDIT_bHandleKeys(&k);
}

} // namespace

void nav_edit::vAskSaveChanges(void (*pNo)(), void (*pYes)()) { s_asked = {pNo, pYes}; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    s_vInitOnce();
    Reader in(data, size);
    nav_task_test::ClearAisTable();
    const U32 u32Count = in.get<uint8_t>() % 21;
    for (U32 i = 0; i < u32Count; ++i) {
        ais_DeviceInfo t{};
        in.take(&t, sizeof t);
        (void)nav_task_test::AppendAisTarget(t);
    }
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SAIS"), in.get<uint8_t>() & 1, P_NORMAL, D_UNKNOWN, nullptr,
                                              DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingFloat(FCID("SCPA"), in.get<float>(), P_NORMAL, D_UNKNOWN, nullptr,
                                            DB_TIMEOUT_NEVER);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STCP"), in.get<U32>(), P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);

    test_support::GuardedCanvas canvas(800, 480);
    WINDOW_SPECIFICATION spec{};
    (void)T_NAV_vAisTargetListSetup();
    T_NAV_vAisRenderTargetList(&canvas.bmp, &spec);
    nav_fuzz::vCheck(canvas.guardsIntact());
    while (in.more() && T_NAV_EDIT_eState() == NAV_AIS_LIST) {
        const uint8_t u8 = in.get<uint8_t>();
        if ((u8 & 0xC0) == 0xC0 && nav_task_test::AisCount() != 0) {
            // A target leaves, as the table's expiry reports it.
            const U32 at = in.get<uint8_t>() % nav_task_test::AisCount();
            const U32 u32Mmsi = nav_task_test::AisEntry(at).aisInfo.MMSI;
            nav_task_test::RemoveAisTarget(at);
            nav_edit::vNoteTargetRemoved(u32Mmsi, static_cast<S32>(at));
        } else if ((u8 & 0xC0) == 0x80) {
            s_vKey(KEYBIT_EXIT, CURSOR_UP, 1);
        } else {
            // East would move the chart cursor: the list's own keys only.
            const CURSOR_POSITION eDir = (u8 & 1) ? CURSOR_NORTH : CURSOR_SOUTH;
            s_vKey(KEYBIT_CURSOR, eDir, 1 + (u8 >> 4));
        }
        T_NAV_vAisRenderTargetList(&canvas.bmp, &spec);
        nav_fuzz::vCheck(canvas.guardsIntact());
    }
    T_NAV_EDIT_vReset(P_NORMAL);

    // The limits editor over the stored limits, edited by the rest.
    T_NAV_EDIT_vAisLimitsSetUp();
    for (int i = 0; i < 64 && in.more() && T_NAV_EDIT_eState() == NAV_EDIT_AIS_CPA_LIMIT; ++i) {
        const uint8_t u8 = in.get<uint8_t>();
        static const CURSOR_POSITION s_aeDir[] = {CURSOR_NORTH, CURSOR_EAST, CURSOR_SOUTH, CURSOR_WEST};
        if ((u8 & 0x70) == 0x70) {
            s_vKey(0x200, CURSOR_UP, 1);
        } else {
            s_vKey(KEYBIT_CURSOR, s_aeDir[u8 & 3], 1);
        }
        if (s_asked.pYes != nullptr) {
            const Question asked = s_asked;
            s_asked = {};
            ((u8 & 0x80) ? asked.pYes : asked.pNo)();
        }
        T_NAV_EDIT_vRender(&canvas.bmp, &spec);
        nav_fuzz::vCheck(canvas.guardsIntact());
    }
    T_NAV_EDIT_vReset(P_NORMAL);
    nav_task_test::ClearAisTable();
    return 0;
}
