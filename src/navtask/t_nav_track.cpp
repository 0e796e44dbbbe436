// Current-track control: recording on and off, clearing and saving the
// current track, the track-memory warning, deleting all navigation data and
// formatting the navigation storage.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <cstring>

#include "h_database.h"
#include "item_priority.h"
#include "l_mutex.h"
#include "l_task.h"
#include "log_me.h"
#include "t_nav_alarm.h"
#include "t_nav_group_data.h"
#include "t_nav_item_date.h"
#include "t_nav_nvram_movinand.h"
#include "t_nav_peers.h"
#include "t_info.h"
#include "t_nav_priv.h"
#include "t_view.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_nav.h"
#include "u_shutdown.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): track display keys at P_NORMAL (a test-mode owner is
// meant to win); a saved track's link into the default group is refused only when already there.

using namespace nav_task;

namespace {

void vEmptyCurrentTrack()
{
    U_NAV_vClearTrack(&g_tNavData.s_CurrentTrack.sHeader);
    T_NAV_NVRAM_vEraseCurrentTrack();
}

} // namespace

TRACK *T_NAV_pGetCurrentTrackPtr(void)
{
    return &g_tNavData.s_CurrentTrack;
}

void T_NAV_vStartTrack(void)
{
    T_NAV_vRegisterCurrentTrackMenu(TRUE);
    vRegisterTrackHotMenus();
    g_tNavAtomic.s_bTrackEnable.store(TRUE);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CTRE"), TRUE, P_NORMAL);
    vGoodClick();
}

void T_NAV_vStopTrack(void)
{
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        vEmptyCurrentTrack();
    }
    vGoodClick();
    T_NAV_vRegisterCurrentTrackMenu(FALSE);
    vUnregisterTrackHotMenus();
    T_NAV_vSetNavUINote(Track_Cleared, nullptr, FALSE);
    g_tNavAtomic.s_bTrackEnable.store(FALSE);
    (void)H_DATABASE_bUpdateValueBoolean(FCID("CTRE"), FALSE, P_NORMAL);
    vGoodClick();
}

void T_NAV_vClearCurrentTrack(void)
{
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        vEmptyCurrentTrack();
    }
    vGoodClick();
}

void T_NAV_vSaveCurrentTrack(void)
{
    U16 u16Slot = NO_SLOT;
    char acSaved[NAV_TRACK_NAME_BYTES + 2] = {};
    {
        L_MUTEX_Hold lock(RES_NAV_DATA);
        // Without a GPS date the unit's clock dates (and names) it: an undated
        // track is refused by the group tree and swept at the next start.
        const U32 u32Now = T_NAV_u32NewItemDate();
        // In the user's zone and formats, as the list shows every other time.
        char acDate[T_INFO_VALUE_SIZE] = {};
        char acTime[T_INFO_VALUE_SIZE] = {};
        T_INFO_vFormatTimeAscii(static_cast<time_t>(u32Now), TRUE, TRUE, acTime, acDate, nullptr, FALSE);
        // The name is cut to the track name's 19 characters.
        char acJoined[sizeof acDate + sizeof acTime + 2] = {};
        std::snprintf(acJoined, sizeof acJoined, "%s %s", acDate, acTime);
        char acName[NAV_TRACK_NAME_BYTES] = {};
        std::memcpy(acName, acJoined, NAV_TRACK_NAME_BYTES - 1);
        u16Slot = T_NAV_nAddTrack(&g_tNavData.s_CurrentTrack, u32Now, acName, FALSE);
        if (u16Slot != NO_SLOT) {
            const U16 u16Uid = u16Slot < NAV_TRACK_SLOTS
                                   ? static_cast<U16>(NAV_UID_TRACK | T_NAV_GROUP_DATA_u16Getu7UnitID() | u16Slot)
                                   : NO_SLOT;
            if (!T_NAV_GROUP_DATA_bAddLink(T_NAV_GROUP_DATA_nGetDefaultGroup(), u16Uid)) {
                // A track in no group is swept by the next collection: it
                // goes now, not "Saved", and the current track is kept.
                T_NAV_vDeleteTrack(u16Slot, FALSE);
                u16Slot = NO_SLOT;
            }
        }
        if (u16Slot != NO_SLOT) {
            vEmptyCurrentTrack();
            const TRACK_HEADER *pHeader = T_NAV_pGetTrackHeader(u16Slot);
            if (pHeader != nullptr) {
                std::memcpy(acSaved, pHeader->sName, NAV_TRACK_NAME_BYTES);
            }
        }
    }
    // The notes are given with the store's lock released.
    if (u16Slot == NO_SLOT) {
        T_NAV_vSetNavUIError(Track_Memory_Full);
        vBadClick();
        return;
    }
    T_NAV_vSetNavUINote(Track_Saved, acSaved, FALSE);
    vGoodClick();
}

void T_NAV_vCurrentTrackAppearance(void)
{
    T_NAV_EDIT_vCurrentTrackAppearanceSetup();
    vGoodClick();
}

void T_NAV_vTrackDefaults(void)
{
    T_NAV_EDIT_vTrackDefaultsSetup();
    vGoodClick();
}

void T_NAV_vTrackMemoryWarning(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size14_font_def_ptr : myriad_pro_bold_size14_font_def_ptr;
    U_DIALOG_vDrawDialog(pBitmap, Track_Memory_Warning, pFont, nullptr, nullptr,
                         JUSTIFICATION_CENTER, JUSTIFICATION_CENTER);
}

void T_NAV_vDoDeleteAllNavData(void)
{
    for (FOURCHARID fcid : {FCID("SGID"), FCID("SWCN"), FCID("SRCN")}) {
        (void)H_DATABASE_bUpdateEverythingS32(fcid, 1, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    }
    (void)H_DATABASE_bUpdateEverythingS32(FCID("SWID"), 0, P_NORMAL, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
    T_NAV_vStartBusy();
    T_NAV_vDeleteAllTracksWaypointsRoutes(FALSE);
    T_NAV_vStopBusy();
    vGoodClick();
}

void T_NAV_bWipeFlash(void)
{
    vGoodClick();
    (void)U_VIEW_bRegisterLayer(T_NAV_vBusyFormatNoticeDisplay, CONFIRM_MENU_LAYER, USED_BY_ALL, 0, 0, TRUE, nullptr,
                                nullptr, nullptr);
    T_VIEW_vRequestExpeditedViewUpdate();
    usleep(1000000);
    (void)L_TASK_Terminate(KBDTASK);
    T_NAV_NVRAM_vErase();
    T_NAV_NVRAM_vInit();
    static const FOURCHARID s_aKeep[] = {FCID("TVUE"), FCID("TDSP"), 0};
    (void)U_SHUTDOWN_vShutdown(s_aKeep);
    lm_exit(__FILE__, __LINE__, 5);
}

