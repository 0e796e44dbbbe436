// The store demonstration of the point-of-sale state: a built-in script (or,
// in languages without one, a cycle of four sonar views) played one step per
// expiry of the demonstration timer on the keyboard task, drawn by its layer
// over every view.
#pragma once

#include "g_types.h"
#include "system_state.h"
#include "types.h"
#include "u_keyboard.h"
#include "u_view.h"

typedef enum tag_POS_COMMAND {
    BAD_COMMAND = 1,
    CHAPTER = 2,
    END_CHAPTER = 3,
    CHANGE_VIEW = 4,
    CHANGE_KEY = 5,
    WAIT = 6,
    BALLOON = 7,
    END_BALLOON = 8,
    NO_BALLOON = 9,
    MORE_INFO = 10,
    END_MORE_INFO = 11,
    SET_DB_ITEM = 12,
    PHOTO = 13,
    SPLASH = 14,
    EXIT_MESSAGE_BOX = 15,
    SELECT_CHAPTER = 16,
    SUB_CHAPTER = 17,
} POS_COMMAND;

typedef enum tag_SCRIPT_LINE {
    BLANK_LINE = 1,
    COMMENT_LINE = 2,
    VALID_LINE = 3,
} SCRIPT_LINE;

typedef enum tag_ERROR_CODE {
    NO_ERROR = 0,
    ERR_NO_VIEW = 1,
    ERR_BAD_VIEW = 2,
    ERR_NO_CHAPTER = 3,
    ERR_NO_KEY = 4,
    ERR_BAD_KEY = 5,
    ERR_NO_WAIT = 6,
    ERR_NO_BALLOON = 7,
    ERR_BALLOON_PARAMETERS = 8,
    ERR_NO_FCID = 9,
    ERR_NO_FCID_DATA = 10,
    ERR_POINTER_IN_BALLOON = 11,
    ERR_BAD_ANNOTATION = 12,
    ERR_NO_NAME = 13,
    ERR_NO_PHOTO = 14,
} ERROR_CODE;

// ---- The script engine (keyboard task; RES_POS_TUTORIAL held by callers
// that share it with the drawing).

// Plays this text from now on (null: the built-in script of the current
// language, or the view cycle when there is none). Restarts the script.
void T_KEYBOARD_vUsePOSScript(const char *pcText, U32 u32Size);
// One script step; the milliseconds until the next one, or POS_NO_STEP (the
// script stands still on an error).
inline constexpr U32 POS_NO_STEP = 0xFFFFFFFF;
U32 T_KEYBOARD_u32ProcessPOSScript(void);
// Reads the next line (from *pu32Goto when given); the line's start offset
// through pu32LineOffset when given.
SCRIPT_LINE T_KEYBOARD_eGetScriptLine(char *pcLine, U32 *pu32LineOffset, const U32 *pu32Goto);
POS_COMMAND T_KEYBOARD_eGetCommand(const char *pcLine);
// Cuts a "//" comment and the white space before it off, in place.
char *T_KEYBOARD_psTrim(char *psIn);
// Back to the script's start: error, balloon, photo, chapters and preamble.
void T_KEYBOARD_vRestartTutorial(void);

// What a step left for the tests and the drawing to look at.
typedef struct tag_POS_SCRIPT_STATE {
    ERROR_CODE eError;        // the first error; the script stands while set
    U32 u32ReadOffset;        // next read position in the text
    S32 s32StackTop;          // top of the chapter stack, -1 empty
    S32 s32ActiveChapter;     // chapter being played, -1 none
    U32 u32PreambleCount;     // VIEW presses still to make
    BOOLEAN bBalloonActive;   // a balloon is shown
    BOOLEAN bMoreInfo;        // "Press > for more information" is offered
    char acBalloonTitle[40];  // its title
    char acBalloonText[500];  // its lines, each ended by "\n", all by "\r"
    POINT balloonAnchor;      // lower-left corner
    POINT pointerAnchor;      // -1, -1 when none was given
    U32 u32BalloonWidth;      // pixels
    U32 u32BalloonLines;      // lines
    POINT exitBoxAnchor;      // negative: no exit note
    BOOLEAN bShowImage;       // a photo is shown
} POS_SCRIPT_STATE;
const POS_SCRIPT_STATE *T_KEYBOARD_pPOSScriptState(void);
// The error's text ("" for none).
const char *T_KEYBOARD_pcPOSErrorText(ERROR_CODE eError);

// ---- Entry points of the keyboard task.
void T_KEYBOARD_vPOSRunSystem(SYSTEM_STATE eState);
void T_KEYBOARD_vPOSStateChanged(U32 u32State);
void T_KEYBOARD_vPOSTimer(void);
void T_KEYBOARD_vPOSKeysTouched(void);
void T_KEYBOARD_vPOSNewData(FOURCHARID fcid, U32 u32Value);
// The keyboard task's own key events (its demonstration registration).
void T_KEYBOARD_vHandleKeys(const MSG_KEY_CHANGE *pKey);
// The layer (view task).
void T_KEYBOARD_vDrawPOSMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec);

// The first key user of a key that is not mboxSkip (keyboard task only).
BOOLEAN T_KEYBOARD_bFirstOwnerOtherThan(U32 u32Key, MBOX mboxSkip, MBOX *pMbox, U32 *pu32KeyId, U32 *pu32Flag);
