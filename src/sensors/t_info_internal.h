// What the information task's modules share among themselves (the task's
// state, read by the drawing code on the view task) and what its tests
// drive: the task's steps one by one and the choice lists it built.
#pragma once

#include "message.h"
#include "t_info.h"

// The slot lists: "SIS1".."SIS5" (sonar and chart layouts) and
// "SC50".."SC54" (while navigating).
extern const FOURCHARID fcidSelectionSonar[5];
extern const FOURCHARID fcidSelectionTrackChart[5];
extern const FOURCHARID fcidSelectionNavigation[5];

// The slot list in use: the navigation slots while "INIP" is valid and
// non-zero, else pOther.
const FOURCHARID *T_INFO_pSlotsInUse(const FOURCHARID *pOther);

// Copies of settings kept by the task (single words, read without a lock).
DATA_BOXES_OPTION T_INFO_eDataBoxOption(void);
BOOLEAN T_INFO_bVozirLabelOn(void);
BOOLEAN T_INFO_bInvertedXteBoat(void);
// Opacity of the semi-transparent bars, set by the layer callbacks (view task).
U8 T_INFO_u8Alpha(void);

// Colour-table entry as a colour.
COLOR T_INFO_colEntry(U32 u32Entry);
// The bold font of that size, or the Unicode face of the same size in a
// Unicode language (sizes 14, 17, 21, 32, 44, 62, 100).
const FONT_DEF *T_INFO_pFont(U32 u32Size);
// The current language ("SLNG"; 0 when it cannot be read).
U32 T_INFO_u32Language(void);
// The current view ("CVEW"; UNKNOWN_VIEW when it cannot be read).
LAYER_ID T_INFO_eCurrentView(void);
// The unit the distance to go is shown in, for the chosen distance unit.
UNIT_TYPE T_INFO_eDistanceToGoUnits(UNIT_TYPE eChosen);
// A Boolean setting; FALSE when it cannot be read.
BOOLEAN T_INFO_bSetting(FOURCHARID fcid);

// ---- The task's steps (its body and the tests).
void T_INFO_vInit(void);
void T_INFO_vHandleMessage(GENERIC_MESSAGE *pMsg);
void T_INFO_vOnBlinkTimer(void);
void T_INFO_vOnInfoboxUpdate(void);
// Back to the state before the task started (tests).
void T_INFO_vReset(void);

// One built choice list: names (text tables) and values, count entries.
typedef struct tag_INFO_CHOICE_LIST {
    const char *const *const *ppNames; // count text tables
    const U32 *pu32Values;             // count keys (0 for "Off")
    U32 u32Count;
} INFO_CHOICE_LIST;
// 'B', 'Q' or 0 for the combined list registered for the navigation slots.
INFO_CHOICE_LIST T_INFO_sChoiceList(char cList);
