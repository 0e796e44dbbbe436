// The accessory task (ACCTASK): the list of supported accessories with their
// connection state, and the accessory inventory view ("Accessory Test").
#pragma once

#include "datadict.h"
#include "g_types.h"
#include "message.h"
#include "types.h"
#include "u_view.h"

// One entry of the list; allocated from H_MEMORY, owned by the list.
typedef struct supportedAccessory {
    const char *const *pAccessoryName; // text table of the name
    BOOLEAN bConnected;                // refreshed before each drawing
    FOURCHARID FourCharId;             // the key that tells the connection
    U8 unitID;                         // 0 built-in, else the accessory-bus unit number
    struct supportedAccessory *next;   // sorted by name in the current language
    BOOLEAN bShowVer;                  // always FALSE in this model
} SUPPORTED_ACCESSORY;

void T_ACC_vMain(void);
// The start-up of the task body.
void T_ACC_vInit(void);
// One message of M_ACCESSORY; the caller disposes of it.
void T_ACC_vHandleMessage(GENERIC_MESSAGE *pMsg);

// Rebuilds the list from the built-in table (the previous list is freed).
void T_ACC_vInitSupportedAccessories(void);
// Adds every 'X' key of the database as a bus accessory.
void T_ACC_vFindAllSupportedAccessories(void);
// Refreshes every entry's connection state.
void T_ACC_vUpdateAccessoryStatus(void);
// The list head. Only for a caller that holds no other thread's changes in
// mind: the list may be rebuilt at any time by the accessory task.
SUPPORTED_ACCESSORY *T_ACC_pGetAccoryList(void);

// Copies of the entries as they stand (refreshed first), for checks: at most
// nMax names (English) and states; the count.
int T_ACC_nSnapshot(const char **apcNames, BOOLEAN *abConnected, int nMax);

// The inventory view's draw function (view task).
void T_ACC_vDrawInventoryView(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);
