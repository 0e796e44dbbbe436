/*
 * Runs the menu task's handler on the test thread. SetUp takes RES_MENU and keeps it until
 * TearDown, so messages posted by client calls wait in M_MENU until Drain hands them over. Key
 * bypasses the mailbox for its own event, then drains whatever the handling posted before it reads
 * the click semaphores.
 */
#include "menu_test_support.h"

#include <gtest/gtest.h>

#include "h_memory.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_timer.h"
#include "u_lang.h"

void MenuTest::SetUp()
{
    H_DATABASE_vInit();
    // The client calls find the menu task under its key.
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("TMNU"), M_MENU, P_NORMAL, D_MAILBOX, nullptr, DB_TIMEOUT_NEVER));
    L_MUTEX_LockWait(RES_MENU);
    T_MENU_vInit();
    ClearClicks();
}

void MenuTest::TearDown()
{
    // Leftover messages are handled before the state is reset, so none reaches the next test, and
    // RES_MENU is released last because both steps touch menu state.
    Drain();
    T_MENU_vInit();
    L_MUTEX_Unlock(RES_MENU);
}

void MenuTest::Drain()
{
    GENERIC_MESSAGE *pMessage = nullptr;
    while ((pMessage = L_MBOX_Receive(M_MENU)) != nullptr) {
        T_MENU_vHandleMessage(pMessage);
        H_MEMORY_vDumpMail(pMessage);
    }
}

void MenuTest::ClearClicks()
{
    L_SEMA_SetPending(SEMA_KEYCLICK_GOOD);
    L_SEMA_SetPending(SEMA_KEYCLICK_BAD);
}

char MenuTest::Key(U32 u32Key, KEY_STATE eState, CURSOR_POSITION eCursor, U32 u32Count)
{
    ClearClicks();
    MSG_KEY_CHANGE msg{};
    msg.header.Cmd = CMD_ID_KEY_CHANGE;
    msg.key = u32Key;
    msg.state = eState;
    msg.count = u32Count;
    msg.cursor = eCursor;
    T_MENU_vHandleMessage(&msg.header);
    Drain();
    // -5 means signalled with nobody waiting. Both semaphores are read before either is cleared,
    // and a bad click wins if both were given.
    const bool bBad = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_BAD) == -5;
    const bool bGood = L_SEMA_GetWaitingTaskID(SEMA_KEYCLICK_GOOD) == -5;
    ClearClicks();
    return bBad ? 'B' : (bGood ? 'G' : '-');
}

void MenuTest::PassGuard()
{
    TICKS now = 0;
    L_TIMER_GetElapsed(&now);
    // Moving the stored tick 1000 back makes the guard look long expired without a real wait.
    g_tMenu.guardTicks = now - 1000;
}

void MenuTest::MakeFloat(FOURCHARID fcid, float fValue)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingFloat(fcid, fValue, P_NORMAL, D_FLOAT, nullptr, DB_TIMEOUT_NEVER));
}

void MenuTest::MakeU32(FOURCHARID fcid, U32 u32Value, DATA_TYPE eType)
{
    EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(fcid, u32Value, P_NORMAL, eType, nullptr, DB_TIMEOUT_NEVER));
}

float MenuTest::FetchFloat(FOURCHARID fcid)
{
    float f = 0.0F;
    BOOLEAN bValid = FALSE;
    // The result and bValid are dropped, so a returned 0 does not by itself prove that the key
    // exists.
    H_DATABASE_bFetchFloat(fcid, &f, &bValid, nullptr);
    return f;
}

U32 MenuTest::FetchU32(FOURCHARID fcid)
{
    U32 u = 0;
    BOOLEAN bValid = FALSE;
    H_DATABASE_bFetchU32(fcid, &u, &bValid, nullptr);
    return u;
}

std::string MenuTest::Shown()
{
    std::string s;
    for (S32 i = 0; i < g_tMenu.numActiveMenuItems; ++i) {
        s += (i != 0 ? "," : "");
        s += U_LANG_pcText(g_tMenu.activeMenuList[i]->pMenuTitle);
    }
    return s;
}

std::string MenuTest::ListTitles(const MENU_ITEM *pFirst)
{
    std::string s;
    for (const MENU_ITEM *pItem = pFirst; pItem != nullptr; pItem = pItem->pNextMenu) {
        s += (s.empty() ? "" : ",");
        s += U_LANG_pcText(pItem->pMenuTitle);
    }
    return s;
}
