// The generated program-wide tables: the numbers that stored settings, peers
// and other modules rely on, and the uniqueness rules the generators enforce.
#include <gtest/gtest.h>

#include <set>

#include "active_menu.h"
#include "beam.h"
#include "cmd_id.h"
#include "datadict.h"
#include "key_usage.h"
#include "language.h"
#include "layer_id.h"
#include "menu_priority.h"
#include "setting_keys.h"
#include "split_window_type.h"
#include "system_state.h"
#include "tab_priority.h"
#include "task_keys.h"

// Compares generated constants with literal numbers, so that a renumbering fails here before it
// can change the meaning of stored or exchanged values. Enumerations are checked at chosen entries
// and at their counts, which catches an insertion in the middle as well as an addition at the end.
// Layers and menu lines are also compared with each other where their order matters. The two key
// tables are walked row by row for their group letter and for duplicates.
TEST(EnumsTest, CommandNumbersKeepTheirValues)
{
    EXPECT_EQ(0, CMD_ID_INVALID_ID);
    EXPECT_EQ(2, CMD_ID_NEW_DATA);
    EXPECT_EQ(41, CMD_ID_RUN_SYSTEM);
    EXPECT_EQ(147, CMD_ID_BLUETOOTH_REMOTE_TX);
    EXPECT_EQ(148, CMD_ID_NAME_COUNT);
}

TEST(EnumsTest, StoredNumbersKeepTheirValues)
{
    // Values that the settings file and the units settings store.
    EXPECT_EQ(7, D_DEPTH);
    EXPECT_EQ(37, D_FUEL_ECON);
    // The count is one above the last type, so a type added at the end changes this line but
    // leaves the stored numbers valid.
    EXPECT_EQ(38, NUMBER_OF_DATA_TYPES);
    EXPECT_EQ(18, U_HECTOPASCALS);
    EXPECT_EQ(43, NUMBER_OF_UNIT_TYPES);
    EXPECT_EQ(15, P_DEFAULT_SETTING);
    EXPECT_EQ(16, P_UNOWNED);
    EXPECT_EQ(12, STATE_UPDATING_CODE);
    EXPECT_EQ(15, REGISTER_DIAGNOSTIC);
    EXPECT_EQ(-3, UNKNOWN_SPLIT);
    EXPECT_EQ(14, NUM_TAB_PRIORITIES);
    EXPECT_EQ(13, MAIN_GRP_MENU);
    EXPECT_EQ(26, LANGUAGE_ENGLISH_UNICODE);
    EXPECT_EQ(27, NUMBER_OF_LANGUAGES);
    EXPECT_EQ(255, BEAM_NONE);
    // With one byte, 255 is the highest value, and it reads back as 255 only while the type is
    // unsigned.
    EXPECT_EQ(1u, sizeof(BEAM));
}

TEST(EnumsTest, LayersKeepTheirRangesAndDrawingOrder)
{
    EXPECT_EQ(-1, USED_BY_ALL);
    EXPECT_EQ(UNKNOWN_VIEW, UNKNOWN);
    EXPECT_EQ(4, STARTUP_CHART_DISCLAIMER);
    EXPECT_EQ(151, DIAGNOSTIC_SELF_TEST);
    // Data boxes above every view, menus above data boxes, boxes above menus.
    EXPECT_LT(NMEA2K_DATA_VIEW, INFO_SONAR_VIEW_LAYER);
    EXPECT_LT(INFO_BT_CONF_LAYER, SWEEP_NOTE_LAYER);
    EXPECT_LT(SUB_MENU_LAYER, MESSAGEBOX_LAYER);
    EXPECT_LT(MESSAGEBOX_LAYER, CONFIRM_MENU_LAYER);
    EXPECT_EQ(351, LAYER_ID_MAX_VALUE);
}

TEST(EnumsTest, MenuPrioritiesKeepTheGivenValuesAndOrders)
{
    EXPECT_EQ(-1, NO_PRIORITY);
    EXPECT_EQ(0, MENU_SELECT_ACTIVE_SIDE);
    // The numbered priorities start at 2, so number n has the value n + 2.
    EXPECT_EQ(2, MENU_PRIORITY_0);
    EXPECT_EQ(12, MENU_PRIORITY_10);
    EXPECT_EQ(131, MENU_USER_MODE);
    EXPECT_EQ(764, NUM_MENU_PRIORITIES);
    EXPECT_EQ(763, MENU_SNAPSHOT_INFO);
    // The go-to key knows the go-to lines by their range.
    for (int nGoTo : {MENU_GOTO_POS, MENU_GOTO_NAV, MENU_GOTO_CANCEL_NAV, MENU_GOTO_RESET_XTE,
                      MENU_GOTO_SKIP_NEXT_WPT, MENU_GOTO_ROUTE4}) {
        EXPECT_GE(nGoTo, 692);
        EXPECT_LE(nGoTo, 708);
    }
    // The neighbours on both sides must stay outside 692 to 708, or the range test would take them
    // for go-to lines.
    EXPECT_LT(MENU_GO_TO_WAYPOINT, 692);
    EXPECT_GT(MENU_MARK_WAYPOINT, 708);
    // The quick menu's stated order.
    EXPECT_LT(MENU_SET_LANGUAGE, MENU_MAX_DEPTH_TO_PING);
    EXPECT_LT(MENU_MAX_DEPTH_TO_PING, MENU_TRANSDUCER_SELECT);
    EXPECT_LT(MENU_TRANSDUCER_SELECT, MENU_TIME_ZONE);
    EXPECT_LT(MENU_TIME_ZONE, MENU_DST);
}

TEST(EnumsTest, TaskKeysNameDistinctMailboxes)
{
    std::set<FOURCHARID> keys;
    std::set<S32> mailboxes;
    for (const TASK_KEY &row : g_aTaskKeys) {
        EXPECT_EQ('T', FCID_cGroup(row.fcid));
        // insert reports false for a value already in the set, so a repeated key or mailbox fails
        // at its row.
        EXPECT_TRUE(keys.insert(row.fcid).second);
        EXPECT_TRUE(mailboxes.insert(row.mbox).second);
    }
    EXPECT_EQ(26, TASK_KEY_COUNT);
    // Spot checks against the published pairing.
    auto mboxOf = [](FOURCHARID fcid) {
        for (const TASK_KEY &row : g_aTaskKeys) {
            if (row.fcid == fcid) {
                return row.mbox;
            }
        }
        // Returned for a key without a row. The S32 matters: both returns must have one type for
        // the lambda's result to be deduced.
        return S32{-1};
    };
    EXPECT_EQ(M_MENU, mboxOf(FCID("TMNU")));
    EXPECT_EQ(M_COM1A, mboxOf(FCID("TURT")));
    EXPECT_EQ(M_MESSAGEBOX, mboxOf(FCID("TMBX")));
}

TEST(EnumsTest, SettingKeysHaveDistinctSlots)
{
    std::set<U32> slots;
    for (const SETTING_KEY &row : g_aSettingKeys) {
        EXPECT_EQ('S', FCID_cGroup(row.fcid));
        // A slot is three base-36 digits, so there are 36 * 36 * 36 = 46656 of them and "SZZZ"
        // would have the last, 46655.
        EXPECT_LT(row.u32Slot, 46656u);
        EXPECT_TRUE(slots.insert(row.u32Slot).second);
    }
    // "SLNG": L=21, N=23, G=16 -> 21*1296 + 23*36 + 16.
    bool bFound = false;
    for (const SETTING_KEY &row : g_aSettingKeys) {
        if (row.fcid == FCID("SLNG")) {
            EXPECT_EQ(28060u, row.u32Slot);
            bFound = true;
        }
    }
    // Without this the test would pass if the key were absent, as the comparison in the loop would
    // never run.
    EXPECT_TRUE(bFound);
}
