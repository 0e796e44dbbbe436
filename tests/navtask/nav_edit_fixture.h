// What the navigation edit dialogs' tests share: English, no data boxes
// (the dialogs centre on the whole screen), the keyboard and view tasks as
// mailboxes, every dialog closed before and after a case, keys as direct
// calls, a screen to draw into, and a fresh item store for the cases that
// need one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "g_buffers.h"
#include "h_database.h"
#include "item_priority.h"
#include "shell_hooks.h"
#include "shell_test_support.h"
#include "system_state.h"
#include "t_nav_edit.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_priv.h"
#include "t_nav_twr.h"

namespace nav_edit_test {

// What an editor's done operations were handed (emptied before each case).
inline std::vector<U32> s_vSaved, s_vCancelled;
inline void Saved(U32 u32Slot) { s_vSaved.push_back(u32Slot); }
inline void Cancelled(U32 u32Slot) { s_vCancelled.push_back(u32Slot); }

class NavEditFixture : public testing::Test {
protected:
    void SetUp() override
    {
        shell_test::SetLanguage(LANGUAGE_ENGLISH);
        shell_test::Publish("TKBD", M_KEYB);
        shell_test::Publish("TVUE", M_VIEW);
        static const SHELL_INFO_HOOKS s_Hooks = [] {
            SHELL_INFO_HOOKS h = SHELL_rInfoHooks();
            h.pfXOrigin = [] { return U32{0}; };
            return h;
        }();
        SHELL_vInstallInfoHooks(&s_Hooks);
        T_NAV_EDIT_vReset(P_NORMAL);
        s_vSaved.clear();
        s_vCancelled.clear();
        m_vPixels.assign(800 * 480 / 2, 0);
        G_BUFFERS_pCreateBitmap(800, 480, &m_bmp, m_vPixels.data());
    }
    void TearDown() override
    {
        T_NAV_EDIT_vReset(P_NORMAL);
        shell_test::SetLanguage(LANGUAGE_ENGLISH);
    }

    // Forgets the registrations and the click the opening steps left behind.
    static void Quiet()
    {
        (void)shell_test::Drain(M_KEYB);
        (void)shell_test::Drain(M_VIEW);
        (void)shell_test::TakeClick();
    }
    // An empty item store, loaded by the navigation task's start as at
    // power-up (its slot bookkeeping included).
    static void FreshStore()
    {
        SetU32("CCST", STATE_NORMAL_RUN);
        T_NAV_NVRAM_vErase();
        T_NAV_NVRAM_vInit();
        H_DATABASE_vDeleteEntry(shell_test::Fcid("TNAV"));
        nav_task::vStartUp();
        (void)shell_test::Drain(M_NAV);
    }
    static U16 StoreWaypoint(const char *pcName, POINT pt, U32 u32DateTime, U8 u8Status, U8 u8Icon)
    {
        WAYPOINT wp{};
        wp.u8Status = u8Status;
        wp.u8Icon = u8Icon;
        wp.pt = pt;
        wp.u32DateTime = u32DateTime;
        std::strncpy(wp.sName, pcName, sizeof wp.sName - 1);
        return T_NAV_nAddWaypoint(&wp, FALSE);
    }
    static U16 AddRoute(const char *pcName, const std::vector<U16> &vSlots)
    {
        ROUTE r{};
        r.nCount = static_cast<U32>(vSlots.size());
        r.u32DateTime = 1000000000;
        std::strncpy(r.sName, pcName, sizeof r.sName - 1);
        for (size_t i = 0; i < vSlots.size(); i++) {
            r.anWaypoint[i] = vSlots[i];
        }
        return T_NAV_nAddRoute(&r);
    }

    static BOOLEAN Key(U32 u32Key, CURSOR_POSITION eCursor = CURSOR_UP, U32 u32Count = 1)
    {
        MSG_KEY_CHANGE k = shell_test::Key(u32Key, KEY_DOWN, eCursor);
        k.count = u32Count;
        return T_NAV_EDIT_bHandleKeys(&k);
    }
    static BOOLEAN Cursor(CURSOR_POSITION e, U32 u32Count = 1) { return Key(KEYBIT_CURSOR, e, u32Count); }
    static U32 U32Of(const char *pc, U32 u32Missing = 0xDEAD)
    {
        U32 u = u32Missing;
        (void)H_DATABASE_bFetchU32(shell_test::Fcid(pc), &u, nullptr, nullptr);
        return u;
    }
    static void SetU32(const char *pc, U32 u)
    {
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(shell_test::Fcid(pc), u, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
    }

    void Draw(DRAW_FUNCTION pfn = T_NAV_EDIT_vRender)
    {
        std::fill(m_vPixels.begin(), m_vPixels.end(), 0);
        WINDOW_SPECIFICATION spec{};
        pfn(&m_bmp, &spec);
    }
    // The pixel at x, y counted upwards from the bottom left.
    COLOR At(S32 x, S32 y) const
    {
        const COLOR *p = reinterpret_cast<const COLOR *>(m_vPixels.data());
        return p[static_cast<size_t>(479 - y) * 800 + static_cast<size_t>(x)];
    }
    static COLOR Entry(U32 u32) { return gCOLOR_pcolColorTable[u32]; }

    std::vector<U32> m_vPixels;
    BITMAP m_bmp{};
};

} // namespace nav_edit_test
