// The store demonstration. Everything but the drawing runs on the keyboard
// task; RES_POS_TUTORIAL guards what the drawing reads (balloon, photo,
// error, exit note) against a step in progress. Searches for a chapter that
// is not there end with "No Chapter name" instead of cycling for ever, and
// every word is cut to the room it has.
#include "t_keyboard_pos.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "color.h"
#include "error.h"
#include "g_bmp.h"
#include "g_box.h"
#include "g_buffers.h"
#include "g_circle.h"
#include "g_fonts.h"
#include "g_string.h"
#include "h_database.h"
#include "h_display.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "l_mutex.h"
#include "l_sema.h"
#include "l_timer.h"
#include "lang_text.h"
#include "linuxsvc.h"
#include "log_me.h"
#include "menu_priority.h"
#include "model.h"
#include "pos_script_english.h"
#include "shell_client.h"
#include "shell_hooks.h"
#include "t_view.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_lang.h"
#include "t_keyboard.h"
#include "t_mmc.h"
#include "u_menu.h"
#include "u_mmc.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): settings and state keys written on key presses, and
// defaults: a stronger owner (test mode, a stored setting over a default) is meant to win.

namespace {

// Counts the terminator, so a script line keeps at most 99 characters; T_KEYBOARD_eGetScriptLine
// drops the rest of a longer one.
constexpr U32 kLineBytes = 100;
// Depth of the chapter stack: the base chapter at index 0 and up to four offered chapters nested
// above it.
constexpr int kChapters = 5;
// Three minutes: the pause after the exit key ends the script, and the time without a key before
// the view cycle starts over.
constexpr U32 kIdleWaitMs = 180000;
constexpr U32 kStepMs = 100;
// How long a frame waits for the script state before it goes without the
// message.
constexpr TICKS kDrawWaitMs = 100;
// The longest a script step waits for the card task to load a photo.
constexpr TICKS kPhotoLoadMs = 10000;

// Only English has a script (kPosEnglishScript, made from data/posdemo);
// other languages run the view cycle.

struct POS_SCRIPT_ITEM {
    LAYER_ID changeView;    // -2 none
    U32 delayToNextState;   // ms
};
// The view cycle for languages without a script: 5 + 25 + 15 + 15 s, so one round takes 60 s.
// s_vViewCycleStep wraps its index with a literal 4, which has to change together with the number
// of rows.
const POS_SCRIPT_ITEM s_scriptItems[4] = {
    {SONAR_VIEW_PRIORITY, 5000},
    {SONAR_VIEW_PRIORITY, 25000},
    {SONAR_DUAL_BEAM_VIEW_PRIORITY, 15000},
    {SONAR_ZOOM_VIEW_PRIORITY, 15000},
};

// Indexed directly by ERROR_CODE, so the order here has to follow that enum; a new code needs its
// text at the same place.
const char *const s_apcErrors[] = {
    "",
    "No View name in POS script",
    "Bad view name in POS script",
    "No Chapter name in POS script",
    "No Key name in POS script",
    "Bad Key name in POS script",
    "No wait time in POS script",
    "No Balloon info in POS script",
    "Error: Not enough balloon parameters",
    "No FCID following SET cmd",
    "No FCID data to set",
    "Pointer end inside balloon",
    "Error in text annotation",
    "Error no photo name",
    "Error photo not found",
};

// One level of the chapter stack. Both positions are byte offsets into the script text, taken
// after a line was read, so they point at the line that follows.
struct CHAPTER_ITEM {
    char chapterName[30]; // upper case
    U32 chapterStart;     // read position where it begins
    U32 chapterResume;    // where it goes on after a chapter entered from it ends
};

// ---- State of the keyboard task (see the file's head for the lock).
const char *s_pPOS_FileData = nullptr;
U32 s_POS_FileSize = 0;
char s_aTextLine[kLineBytes];
// Longest line read so far, terminator included; it limits how much of the caller's line buffer is
// cleared before the next read.
U32 s_u32LongestLine = 1;
CHAPTER_ITEM s_chptStack[kChapters];
// Sub-chapter numbers set by SELECTCHAPTER: index 1 is for the default model, 2 for the ice model,
// and 0 is not used. A value of 0 means no sub-chapter was assigned.
U32 s_u32ChapterAssignment[3];
// s32StackTop is the highest chapter entered or on offer, s32ActiveChapter the one being played;
// -1 means none yet. An offer is open while the top lies above the active one. An exit note anchor
// of -1 keeps the note off the screen.
POS_SCRIPT_STATE s_state = {NO_ERROR, 0, -1, -1, 6, FALSE, FALSE, "", "", {0, 0}, {-1, -1}, 0, 0, {-1, -1}, FALSE};
BITMAP *s_pPhotoImage = nullptr;

std::atomic<BOOLEAN> s_bPOSMode{FALSE};
// While this is FALSE the next timer tick runs s_vStartDemo instead of a script step; clearing it
// is how a restart is requested.
BOOLEAN s_bTutorialStarted = FALSE;
// TRUE while the demonstration is set up. It decides who deals with the user's keys:
// T_KEYBOARD_vHandleKeys does nothing without it, and T_KEYBOARD_vPOSKeysTouched does nothing
// while it is set and a script is in use.
BOOLEAN s_bInTutorial = FALSE;
std::atomic<BOOLEAN> s_bUseDefaultPOS{FALSE};
BOOLEAN s_bPOSKeyPressDetected = FALSE;
std::atomic<U32> s_u32POSScriptIndex{0};
TIMER_INFO *s_pPOSTimer = nullptr;

// Letter case aside: the photos keep the names the script writes.
bool s_bFileOpens(const char *pcPath)
{
    // The file is opened only to learn that it is there; nothing is read from it.
    FILE *pFile = U_MMC_pOpenAnyCase(pcPath, nullptr, 0);
    if (pFile == nullptr) {
        return false;
    }
    std::fclose(pFile);
    return true;
}

void s_vLock()
{
    (void)L_MUTEX_LockWait(RES_POS_TUTORIAL);
}

// The drawing side: a script step may hold the state for as long as a photo
// takes to load (up to 10 s), and the view task must not stall behind it. A
// frame that finds the state busy goes without the message and asks for the
// next one, which the step's own redraw request also brings.
bool s_bLockForDrawing()
{
    // When this returns true the caller has to call s_vUnlock; after false it must not, because
    // the lock is then not its own.
    if (L_MUTEX_LockTime(RES_POS_TUTORIAL, kDrawWaitMs) == -lsMUTEX_BUSY) {
        (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
        return false;
    }
    return true;
}

void s_vUnlock()
{
    (void)L_MUTEX_Unlock(RES_POS_TUTORIAL);
}

void s_vRedraw()
{
    (void)L_SEMA_Signal(SEMA_VIEW_UPDATE);
}

void s_vSetError(ERROR_CODE e)
{
    // The first error is kept until T_KEYBOARD_vRestartTutorial clears it. While it stands the
    // script makes no further step and the notice is drawn in place of photo and balloon, so a
    // later error would only hide the cause.
    if (s_state.eError == NO_ERROR) {
        s_state.eError = e;
        log_me("POS: %s", s_apcErrors[e]);
    }
}

void s_vClicks(BOOLEAN bOn)
{
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CKCK"), bOn, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
}

void s_vStartTimer(U32 u32Ms)
{
    // The timer is allocated on first use and again after s_vReleaseTimer. It is stopped before it
    // is started, so a new wait replaces the pending one. A wait of 0, as from WAIT 0, becomes 1
    // ms.
    if (s_pPOSTimer == nullptr) {
        s_pPOSTimer = L_TIMER_Allocate();
        if (s_pPOSTimer == nullptr) {
            // The demonstration runs on its timer alone: without one it
            // would stand still for good, so the unit starts again.
            ERROR_vFatal(__FILE__, __LINE__, "No POS timer");
        }
    }
    (void)L_TIMER_Stop(s_pPOSTimer);
    (void)L_TIMER_Start(s_pPOSTimer, u32Ms > 0 ? u32Ms : 1, 0, SEMA_TIMER_POS);
}

void s_vReleaseTimer()
{
    if (s_pPOSTimer != nullptr) {
        (void)L_TIMER_Stop(s_pPOSTimer);
        (void)L_TIMER_Release(s_pPOSTimer);
        // The null pointer makes the next s_vStartTimer allocate a new timer instead of using the
        // released one.
        s_pPOSTimer = nullptr;
    }
}

void s_vRegisterLayer()
{
    (void)U_VIEW_bRegisterLayer(T_KEYBOARD_vDrawPOSMessage, POS_MESSAGE_LAYER, static_cast<LAYER_ID>(-1), 0, 0, TRUE,
                                nullptr, nullptr, nullptr);
}

void s_vUpper(char *pc)
{
    for (; *pc != '\0'; ++pc) {
        *pc = static_cast<char>(std::toupper(static_cast<unsigned char>(*pc)));
    }
}

// The argument word at a fixed column: up to the next blank, cut to u32Size.
bool s_bToken(const char *pcLine, U32 u32Column, char *pcOut, U32 u32Size)
{
    // The output is emptied first, so a caller that gets false still holds a terminated string.
    pcOut[0] = '\0';
    // The length is checked before the column is added; on a shorter line the pointer would land
    // behind the terminator.
    if (std::strlen(pcLine) <= u32Column) {
        return false;
    }
    const char *pc = pcLine + u32Column;
    // One byte is kept for the terminator: a 6-byte buffer takes five characters, so 12.345
    // arrives as 12.34.
    const size_t uLength = std::min<size_t>(std::strcspn(pc, " \t"), u32Size - 1);
    std::memcpy(pcOut, pc, uLength);
    pcOut[uLength] = '\0';
    // The column is fixed and blanks are not skipped. With two blanks after WAIT, column 5 is
    // itself a blank, the length is 0 and the argument counts as absent.
    return uLength > 0;
}

U32 s_u32CommandColumn(const char *pcLine)
{
    // One place behind the command word and its blank: 5 for WAIT. The limit of 15 is the one
    // T_KEYBOARD_eGetCommand cuts the word to.
    return static_cast<U32>(std::min<size_t>(std::strcspn(pcLine, " \t"), 15)) + 1;
}

void s_vFreePhoto()
{
    // Called with the script state locked, since the view task copies from this picture. The pixel
    // buffer goes back before the header because the header holds the only pointer to it.
    s_state.bShowImage = FALSE;
    if (s_pPhotoImage != nullptr) {
        H_DISPLAY_vFreeDisplayBuffer(static_cast<U32 *>(s_pPhotoImage->pBuffer));
        G_BUFFERS_vFreeFullScreenBitmapHeader(s_pPhotoImage);
        s_pPhotoImage = nullptr;
    }
}

// Reads valid lines from the text's start until the test accepts one; its
// next position, or false when a whole pass found none.
template <typename TEST>
bool s_bSearch(TEST bAccept, U32 *pu32After)
{
    // The first read goes to offset 0 and the following ones continue from there.
    // T_KEYBOARD_eGetScriptLine sets the offset to 0 when it reaches the end of the text, and that
    // ends the pass. An accepted last line therefore gives 0 as its next position.
    const U32 u32Zero = 0;
    char acLine[kLineBytes];
    if (T_KEYBOARD_eGetScriptLine(acLine, nullptr, &u32Zero) == VALID_LINE && bAccept(acLine)) {
        *pu32After = s_state.u32ReadOffset;
        return true;
    }
    while (s_state.u32ReadOffset != 0) {
        if (T_KEYBOARD_eGetScriptLine(acLine, nullptr, nullptr) == VALID_LINE && bAccept(acLine)) {
            *pu32After = s_state.u32ReadOffset;
            return true;
        }
    }
    // The search has moved the shared read offset, which is 0 here. A caller that wants to go on
    // where it was has to save the offset before and put it back.
    return false;
}

// ---- Commands.

void s_vChapter(const char *pcLine)
{
    // The name is taken at column 8, right behind the word CHAPTER and one blank.
    char acName[20];
    if (!s_bToken(pcLine, 8, acName, sizeof acName)) {
        s_vSetError(ERR_NO_CHAPTER);
        return;
    }
    // Only the first chapter head after a restart opens the base level. Heads the reader passes
    // later change nothing, because offered chapters are put on the stack by s_vMoreInfo.
    if (s_state.s32StackTop != -1) {
        return;
    }
    s_vUpper(acName);
    std::snprintf(s_chptStack[0].chapterName, sizeof s_chptStack[0].chapterName, "%s", acName);
    // The head itself has been read already, so the offset is that of the line after it, and
    // repeating the chapter does not run its head again.
    s_chptStack[0].chapterStart = s_chptStack[0].chapterResume = s_state.u32ReadOffset;
    s_state.s32StackTop = 0;
    s_state.s32ActiveChapter = 0;
}

void s_vEndChapter()
{
    // The base chapter repeats from its start, so the demonstration loops. Without a chapter the
    // whole text starts over.
    if (s_state.s32ActiveChapter <= 0) {
        s_state.u32ReadOffset = s_state.s32ActiveChapter == 0 ? s_chptStack[0].chapterStart : 0;
        return;
    }
    // The chapter may have changed settings by SET or by keys, so the tasks are asked for their
    // defaults before the outer chapter goes on behind the offer it was entered from. Only the
    // active index goes down; the stack top stays.
    T_KEYBOARD_vSendResetMessages();
    s_state.s32ActiveChapter--;
    s_state.u32ReadOffset = s_chptStack[s_state.s32ActiveChapter].chapterResume;
}

void s_vChangeView(const char *pcLine)
{
    // The rest of the line is taken, not one word, so a view name may contain blanks;
    // T_KEYBOARD_psTrim then removes a trailing // remark.
    char acName[80];
    const U32 u32Column = s_u32CommandColumn(pcLine);
    std::snprintf(acName, sizeof acName, "%s", std::strlen(pcLine) > u32Column ? pcLine + u32Column : "");
    T_KEYBOARD_psTrim(acName);
    s_vUpper(acName);
    if (acName[0] == '\0') {
        s_vSetError(ERR_NO_VIEW);
    } else {
        const LAYER_ID view = T_VIEW_GetSelectableView(acName);
        if (view == UNKNOWN_VIEW) {
            s_vSetError(ERR_BAD_VIEW);
        } else {
            (void)H_DATABASE_bUpdateValueU32(FCID("CVEW"), static_cast<U32>(view), P_NORMAL);
        }
    }
    s_vRedraw();
}

void s_vKey(const char *pcLine)
{
    // Plays a tap as if the user had pressed the key, but sends it straight to the key's owner,
    // past T_KEYBOARD_vRouteEvent. Key clicks, the CKTO note and the power-key hold are therefore
    // not involved.
    char acName[16];
    if (!s_bToken(pcLine, s_u32CommandColumn(pcLine), acName, sizeof acName)) {
        s_vSetError(ERR_NO_KEY);
        return;
    }
    s_vUpper(acName);
    // The four cursor names share one key bit and differ only in the direction sent with it.
    const struct {
        const char *pcName;
        U32 u32Key;
        CURSOR_POSITION eCursor;
    } keys[] = {
        {"POWER", KEYBIT_POWER, CURSOR_ILLEGAL},        {"VIEW", KEYBIT_VIEW, CURSOR_ILLEGAL},
        {"MENU", KEYBIT_MENU, CURSOR_ILLEGAL},          {"EXIT", KEYBIT_EXIT, CURSOR_ILLEGAL},
        {"CURSOR_RIGHT", KEYBIT_CURSOR, CURSOR_EAST},   {"CURSOR_LEFT", KEYBIT_CURSOR, CURSOR_WEST},
        {"CURSOR_DOWN", KEYBIT_CURSOR, CURSOR_SOUTH},   {"CURSOR_UP", KEYBIT_CURSOR, CURSOR_NORTH},
    };
    for (const auto &k : keys) {
        if (std::strcmp(acName, k.pcName) != 0) {
            continue;
        }
        MBOX mbox = 0;
        U32 u32KeyId = 0;
        U32 u32Flag = 0;
        // The demonstration registers itself for the keys, so its own mailbox is skipped;
        // otherwise the script's taps would come back to T_KEYBOARD_vHandleKeys as the user's. A
        // key with no other owner is passed over without an error.
        if (T_KEYBOARD_bFirstOwnerOtherThan(k.u32Key, M_KEYB, &mbox, &u32KeyId, &u32Flag) == FALSE) {
            return;
        }
        // Press and release are both sent, in that order, whichever of the two the owner
        // registered for, since the lookup returns only its mailbox, key bit and flag.
        for (KEY_STATE eState : {KEY_DOWN, KEY_UP}) {
            auto *pMsg = U_SHELL_pNewMessage<MSG_KEY_CHANGE>(CMD_ID_KEY_CHANGE);
            pMsg->key = u32KeyId;
            pMsg->state = eState;
            pMsg->count = 1;
            pMsg->cursor = k.eCursor;
            pMsg->flag = u32Flag;
            if (L_MBOX_Send(mbox, pMsg, 1, 0) != lsSUCCESS) {
                // A refused block stays with the sender: nobody else would free it.
                H_MEMORY_vFree(pMsg);
            }
        }
        return;
    }
    s_vSetError(ERR_BAD_KEY);
}

U32 s_u32Wait(const char *pcLine)
{
    // Seconds with an optional fraction, at most five characters. The tiny amount added before the
    // cast keeps a product that falls just short of a whole number from losing a tenth.
    char acValue[6];
    if (!s_bToken(pcLine, s_u32CommandColumn(pcLine), acValue, sizeof acValue)) {
        s_vSetError(ERR_NO_WAIT);
        // The value does not matter here: with the error set, T_KEYBOARD_u32ProcessPOSScript
        // returns POS_NO_STEP instead.
        return 0;
    }
    // Tenths of a second, cut: 2.55 s waits 2500 ms.
    return static_cast<U32>(std::strtod(acValue, nullptr) * 10.0 + 1e-9) * 100;
}

void s_vSet(const char *pcLine)
{
    // In "SET SBAK 7" the command column is 4, the key fills columns 4 to 7 and the value starts
    // at 9, which is column + 5. The key is used in the letter case the script writes.
    const U32 u32Column = s_u32CommandColumn(pcLine);
    if (std::strlen(pcLine) < u32Column + 4) {
        s_vSetError(ERR_NO_FCID);
        return;
    }
    const char *pc = pcLine + u32Column;
    // The first character goes into the lowest byte and the fourth into the highest. The casts to
    // U8 keep a character above 127 from spreading its sign over the other bytes.
    const FOURCHARID fcid = static_cast<FOURCHARID>(static_cast<U8>(pc[0]) | static_cast<U8>(pc[1]) << 8 |
                                                    static_cast<U8>(pc[2]) << 16 |
                                                    static_cast<U32>(static_cast<U8>(pc[3])) << 24);
    // Ten characters and the terminator, enough for 4294967295 or 0xFFFFFFFF. Base 0 in the
    // conversion takes decimal, hexadecimal with 0x, and octal with a leading 0.
    char acValue[11];
    if (!s_bToken(pcLine, u32Column + 5, acValue, sizeof acValue)) {
        s_vSetError(ERR_NO_FCID_DATA);
        return;
    }
    (void)H_DATABASE_bUpdateValueU32(fcid, static_cast<U32>(std::strtoul(acValue, nullptr, 0)), P_NORMAL);
}

void s_vPhoto(const char *pcLine)
{
    // Shows a picture behind the balloon until PHOTO OFF, a PHOTO without a name, or a restart
    // removes it.
    char acName[20];
    if (!s_bToken(pcLine, s_u32CommandColumn(pcLine), acName, sizeof acName)) {
        s_vSetError(ERR_NO_NAME);
        s_vFreePhoto();
        return;
    }
    s_vUpper(acName);
    if (std::strcmp(acName, "OFF") == 0) {
        s_vFreePhoto();
        return;
    }
    // The card task looks the name up in the cards' and the photo folder
    // itself (first found wins); the request names the picture only.
    const char *const apcFolders[] = {"/mnt/mmc0/", "/mnt/mmc1/", "/usr/corvel/posphoto/480_800/"};
    // The file is looked for first, so that a missing picture ends in a script error rather than
    // in a request to the card task.
    bool bFound = false;
    for (const char *pcFolder : apcFolders) {
        char acPath[50];
        // snprintf returns the length the full path would need, so a path that was cut is refused
        // rather than opened under a wrong name. The longest folder has 29 characters and a name
        // at most 19, which makes 48 and fits.
        if (std::snprintf(acPath, sizeof acPath, "%s%s", pcFolder, acName) < static_cast<int>(sizeof acPath) &&
            s_bFileOpens(acPath)) {
            bFound = true;
            break;
        }
    }
    if (!bFound) {
        s_vSetError(ERR_NO_PHOTO);
        return;
    }
    (void)L_SEMA_SetPending(SEMA_SERIAL_KEYBOARD_DISABLE);
    // The semaphore is set pending before the request, so a signal that comes before the wait
    // begins is not lost. The script state stays locked during the wait, which is why the drawing
    // side takes the lock with a time limit.
    if (T_VIEW_bRequestSnapshotImage(&s_pPhotoImage, acName, SEMA_SERIAL_KEYBOARD_DISABLE) != FALSE) {
        // The status is read only after the semaphore came in time; after a timeout it could still
        // belong to an earlier load.
        const bool bLoaded = L_SEMA_WaitTicks(SEMA_SERIAL_KEYBOARD_DISABLE, kPhotoLoadMs) == 0 &&
                             T_MMC_eLastStatus() == SUCCESS;
        // The page is shown either way, as the card task left it: the
        // picture, or its fill colour where the picture could not be loaded
        // (the card task's log line says why); only a loaded one is said to
        // be shown.
        s_state.bShowImage = TRUE;
        if (bLoaded) {
            log_me("POS: photo %s shown", acName);
        } else {
            log_me("POS: photo %s not loaded: its place stays plain", acName);
        }
    }
    s_vRedraw();
}

// A decimal number after white space; false when there is none.
bool s_bNumber(const char **ppc, S32 *ps32)
{
    while (**ppc == ' ' || **ppc == '\t') {
        ++*ppc;
    }
    char *pcEnd = nullptr;
    const long l = std::strtol(*ppc, &pcEnd, 10);
    // strtol leaves the end at the start when it finds no digits; that is how a missing number is
    // told from a written 0.
    if (pcEnd == *ppc) {
        return false;
    }
    *ps32 = static_cast<S32>(l);
    *ppc = pcEnd;
    return true;
}

void s_vBalloon(const char *pcLine)
{
    // The line reads BALLOON x y width lines "title", with an optional pointer x y after it, and
    // the text lines follow up to ENDBALLOON. The whole block is read in this one step.
    if (std::strlen(pcLine) <= 8) {
        s_vSetError(ERR_NO_BALLOON);
        s_vRedraw();
        return;
    }
    const char *pc = pcLine + 8;
    S32 as32[4] = {};
    for (S32 &s32 : as32) {
        if (!s_bNumber(&pc, &s32)) {
            s_vSetError(ERR_BALLOON_PARAMETERS);
            return;
        }
    }
    // The search begins behind the fourth number. Both quotes are required, so a title left open
    // is an error and does not run on into the pointer values.
    const char *pcOpen = std::strchr(pc, '"');
    const char *pcClose = pcOpen != nullptr ? std::strchr(pcOpen + 1, '"') : nullptr;
    if (pcClose == nullptr) {
        s_vSetError(ERR_BALLOON_PARAMETERS);
        return;
    }
    std::snprintf(s_state.acBalloonTitle, sizeof s_state.acBalloonTitle, "%.*s",
                  static_cast<int>(pcClose - pcOpen - 1), pcOpen + 1);
    s_state.balloonAnchor = {as32[0], as32[1]};
    s_state.u32BalloonWidth = static_cast<U32>(as32[2]);
    s_state.u32BalloonLines = static_cast<U32>(as32[3]);
    pc = pcClose + 1;
    S32 x = -1;
    S32 y = -1;
    // The pointer position counts only when both numbers are there; with one alone both become -1.
    if (!(s_bNumber(&pc, &x) && s_bNumber(&pc, &y))) {
        x = y = -1;
    }
    s_state.pointerAnchor = {x, y};
    // The text: the following lines up to ENDBALLOON.
    size_t uUsed = 0;
    char acLine[kLineBytes];
    // The limit of 100 reads, comment lines included, ends the loop even when ENDBALLOON is
    // missing.
    for (U32 u32Lines = 0; u32Lines < 100; ++u32Lines) {
        if (T_KEYBOARD_eGetScriptLine(acLine, nullptr, nullptr) != VALID_LINE) {
            continue;
        }
        // An offset of 0 after a read means the text has ended; the line that brought it there is
        // not added to the balloon.
        if (T_KEYBOARD_eGetCommand(acLine) == END_BALLOON || s_state.u32ReadOffset == 0) {
            break;
        }
        const size_t uLength = std::strlen(acLine);
        // Leaves two bytes for the closing '\r' and the terminator. A line that does not fit is
        // left out whole, while a shorter one after it may still be added.
        if (uUsed + uLength + 1 < sizeof s_state.acBalloonText - 1) {
            std::memcpy(s_state.acBalloonText + uUsed, acLine, uLength);
            uUsed += uLength;
            s_state.acBalloonText[uUsed++] = '\n';
        }
    }
    // s_vDrawBalloon stops at this '\r'.
    s_state.acBalloonText[uUsed++] = '\r';
    s_state.acBalloonText[uUsed] = '\0';
    // SDBV is looked at only after the text has been read. With balloons hidden the block must
    // still be consumed, or its text lines would be taken for commands.
    BOOLEAN bShown = FALSE;
    s_state.bBalloonActive =
        (H_DATABASE_bFetchBoolean(FCID("SDBV"), &bShown, nullptr, nullptr) != FALSE && bShown != FALSE) ? TRUE : FALSE;
    s_vRedraw();
}

void s_vMoreInfo(const char *pcLine)
{
    // Prepares the offer of another chapter without entering it: the target goes on the stack
    // above the current one and reading continues here. The right cursor key enters it in
    // T_KEYBOARD_vHandleKeys; ENDMOREINFO withdraws an offer that was not taken.
    char acName[20];
    if (!s_bToken(pcLine, s_u32CommandColumn(pcLine), acName, sizeof acName)) {
        s_vSetError(ERR_NO_CHAPTER);
        return;
    }
    s_vUpper(acName);
    // The chapter on top of the stack has this name already, as when a repeated passage offers it
    // again, so no second level is added.
    if (s_state.s32StackTop >= 0 && std::strcmp(acName, s_chptStack[s_state.s32StackTop].chapterName) == 0) {
        return;
    }
    // With the top at index 4 all five levels are in use.
    if (s_state.s32StackTop + 1 >= kChapters) {
        s_vSetError(ERR_NO_CHAPTER); // no room for one more chapter
        return;
    }
    const U32 u32Back = s_state.u32ReadOffset;
    U32 u32Resume = 0;
    // This pass from the start of the text only proves that an ENDMOREINFO exists. The loop below
    // relies on it: reading wraps from the end to the start, so without such a line it would not
    // end.
    if (!s_bSearch([](const char *pc) { return T_KEYBOARD_eGetCommand(pc) == END_MORE_INFO; }, &u32Resume)) {
        s_vSetError(ERR_NO_CHAPTER);
        return;
    }
    // Search again from where the offer began, so the end is the one after it.
    s_state.u32ReadOffset = u32Back;
    char acLine[kLineBytes];
    do {
        (void)T_KEYBOARD_eGetScriptLine(acLine, nullptr, nullptr);
    } while (T_KEYBOARD_eGetCommand(acLine) != END_MORE_INFO);
    u32Resume = s_state.u32ReadOffset;
    U32 u32Start = 0;
    const bool bFound = s_bSearch(
        [&acName](const char *pc) {
            // The head's name is compared as the script writes it with the upper-case name of the
            // offer, so a chapter that is to be offered needs its name in upper case. Both are cut
            // to 19 characters.
            char acWord[20];
            return T_KEYBOARD_eGetCommand(pc) == CHAPTER && s_bToken(pc, 8, acWord, sizeof acWord) &&
                   std::strcmp(acWord, acName) == 0;
        },
        &u32Start);
    if (!bFound) {
        s_vSetError(ERR_NO_CHAPTER);
        s_state.u32ReadOffset = u32Back;
        return;
    }
    // The current chapter is to go on behind ENDMOREINFO, so coming back from the offered chapter
    // does not run the rest of the offer again.
    s_chptStack[s_state.s32StackTop].chapterResume = u32Resume;
    s_state.s32StackTop++;
    CHAPTER_ITEM &item = s_chptStack[s_state.s32StackTop];
    std::snprintf(item.chapterName, sizeof item.chapterName, "%s", acName);
    // The line right after the head is passed over (kept as found).
    s_state.u32ReadOffset = u32Start;
    (void)T_KEYBOARD_eGetScriptLine(acLine, nullptr, nullptr);
    item.chapterStart = item.chapterResume = s_state.u32ReadOffset;
    s_state.bMoreInfo = TRUE;
    // All the searching moved the shared offset; putting it back lets the commands between
    // MOREINFO and ENDMOREINFO run while the offer stands.
    s_state.u32ReadOffset = u32Back;
}

void s_vEndMoreInfo()
{
    // A top above the active chapter means the user has not taken the offer, so its level is
    // removed. When both are equal there is nothing to withdraw, and the base level at 0 is kept.
    if (s_state.s32StackTop != s_state.s32ActiveChapter && s_state.s32StackTop > 0) {
        s_state.s32StackTop--;
        s_state.bMoreInfo = FALSE;
    }
    s_vRedraw();
}

void s_vSelectChapter(const char *pcLine)
{
    // Reads pairs behind column 14: "SELECTCHAPTER DEFAULT 1 ICE 2" stores 1 at index 1 and 2 at
    // index 2. nPending holds the index that waits for its number, and -1 when none does.
    int nPending = -1;
    const char *pc = std::strlen(pcLine) > 14 ? pcLine + 14 : "";
    while (*pc != '\0') {
        char acWord[16];
        const size_t uLength = std::strcspn(pc, " \t");
        std::snprintf(acWord, sizeof acWord, "%.*s", static_cast<int>(std::min<size_t>(uLength, 15)), pc);
        // Steps over the word and one blank. Two blanks in a row give an empty word, which the
        // test of acWord[0] below keeps from being stored as the number 0.
        pc += uLength + (pc[uLength] != '\0' ? 1 : 0);
        s_vUpper(acWord);
        char *pcEnd = nullptr;
        const long l = std::strtol(acWord, &pcEnd, 10);
        if (std::strcmp(acWord, "DEFAULT") == 0) {
            nPending = 1;
        } else if (std::strcmp(acWord, "ICE") == 0) {
            nPending = 2;
        } else if (nPending > 0 && acWord[0] != '\0' && *pcEnd == '\0' && l >= 0 && l < 100) {
            s_u32ChapterAssignment[nPending] = static_cast<U32>(l);
            nPending = -1;
        }
    }
    // Assignments stay until a restart clears them, so a line that leaves out a pair uses what an
    // earlier one set.
    const U32 u32Selection = s_u32ChapterAssignment[MODEL_bIceModel() != FALSE ? 2 : 1];
    if (u32Selection == 0) {
        s_vSetError(ERR_NO_CHAPTER);
        return;
    }
    U32 u32After = 0;
    const U32 u32Back = s_state.u32ReadOffset;
    if (!s_bSearch(
            [u32Selection](const char *pcText) {
                char acNumber[8];
                // Column 11 is the place behind SUBCHAPTER and one blank. The whole text is
                // searched, so the target may stand before or after this line.
                return T_KEYBOARD_eGetCommand(pcText) == SUB_CHAPTER && s_bToken(pcText, 11, acNumber, sizeof acNumber) &&
                       std::strtoul(acNumber, nullptr, 10) == u32Selection;
            },
            &u32After)) {
        s_vSetError(ERR_NO_CHAPTER);
        s_state.u32ReadOffset = u32Back;
        return;
    }
    // Continues behind the SUBCHAPTER line. When that line is reached by plain reading it does
    // nothing, as s_u32Perform has no case for it.
    s_state.u32ReadOffset = u32After;
}

void s_vPlaceExitNote()
{
    const FONT_DEF *pFont =
        U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
    // The note's frame is 34 wider than its text and the screen 800 wide, hence 766. For a text of
    // 200 the frame starts at 283 and ends at 517, leaving 283 free on both sides.
    const U32 w = G_STRING_u32GetWidth(pFont, Press_exit_to_leave_demo);
    s_state.exitBoxAnchor = {static_cast<S32>(static_cast<U32>(766 - w) / 2), 0};
}

// The step's command; the milliseconds to the next step.
U32 s_u32Perform(const char *pcLine)
{
    switch (T_KEYBOARD_eGetCommand(pcLine)) {
    case CHAPTER: s_vChapter(pcLine); break;
    case END_CHAPTER: s_vEndChapter(); break;
    case CHANGE_VIEW: s_vChangeView(pcLine); break;
    case CHANGE_KEY: s_vKey(pcLine); break;
    case WAIT: return s_u32Wait(pcLine);
    // A written setting gets 300 ms before the next command instead of the usual 100.
    case SET_DB_ITEM: s_vSet(pcLine); return 300;
    case PHOTO: s_vPhoto(pcLine); break;
    case SPLASH:
        (void)H_DATABASE_bUpdateValueU32(FCID("CVEW"), STARTUP_SPLASH_VIEW_PRIORITY, P_NORMAL);
        break;
    case EXIT_MESSAGE_BOX: s_vPlaceExitNote(); break;
    case BALLOON: s_vBalloon(pcLine); break;
    case NO_BALLOON:
        s_state.bBalloonActive = FALSE;
        s_vRedraw();
        break;
    case MORE_INFO: s_vMoreInfo(pcLine); break;
    case END_MORE_INFO: s_vEndMoreInfo(); break;
    case SELECT_CHAPTER: s_vSelectChapter(pcLine); break;
    // Unknown words, SUBCHAPTER and a lone ENDBALLOON are passed over without an error and cost
    // one ordinary step.
    default: break;
    }
    return kStepMs;
}

// The first tick after power-on or a restart comes here, with the script state locked. It only
// sets the demonstration up and arms the timer; the first script step or view follows on the next
// tick.
void s_vStartDemo()
{
    s_bTutorialStarted = TRUE;
    T_KEYBOARD_vSendResetMessages();
    const bool bScript = nCurrentLanguage() == LANGUAGE_ENGLISH;
    // The script is installed once; later restarts find the pointer set and reuse the text. The
    // size leaves out the array's terminator.
    if (s_pPOS_FileData == nullptr && bScript) {
        T_KEYBOARD_vUsePOSScript(kPosEnglishScript, sizeof kPosEnglishScript - 1);
        s_state.u32PreambleCount = 6; // at power-on; every restart makes it 7
    }
    if (bScript) {
        (void)U_KEYBOARD_bRegisterKeys(M_KEYB, 0xFFFE, KEY_CHANGE, FALSE, FALSE, CURSOR_4, REGISTER_POS_TUTORIAL);
        s_vClicks(FALSE);
        (void)H_DATABASE_bUpdateEverythingBoolean(FCID("SDBV"), TRUE, P_DEFAULT_SETTING, D_UNKNOWN, nullptr,
                                                  0xFFFFFFFF);
        H_DATABASE_vRegisterForData(FCID("SDBV"), M_KEYB, TRUE, FALSE, FALSE);
        static const MENU_TEXT s_pChoices[] = {Demo_Hidden, Demo_Visible};
        static const U32 s_au32Values[] = {0, 1};
        (void)U_MENU_bRegisterMainSelectorMenu(Demo_Balloons, Setup, MENU_PRIORITY_0, FCID("SDBV"), 2, s_pChoices,
                                               s_au32Values, M_ADVANCED);
        // This has to come after T_KEYBOARD_vUsePOSScript, whose restart hides the note and drops
        // the key registration made above.
        s_vPlaceExitNote();
    } else {
        // From here on the timer runs s_vViewCycleStep, and the draw function returns before it
        // takes the lock.
        s_bUseDefaultPOS = TRUE;
    }
    s_vRegisterLayer();
    SHELL_rStartupHooks().pfRegisterSplashScreen();
    s_vStartTimer(kStepMs);
    s_bInTutorial = TRUE;
}

void s_vViewCycleStep()
{
    // The state is fetched again on each step, so the cycle also ends by itself when the unit has
    // left the store demonstration.
    U32 u32State = 0;
    if (H_DATABASE_bFetchU32(FCID("CCST"), &u32State, nullptr, nullptr) == FALSE ||
        u32State != STATE_POINT_OF_SALE) {
        s_vReleaseTimer();
        s_bPOSMode = FALSE;
        (void)U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
        s_vRedraw();
        return;
    }
    // T_KEYBOARD_vPOSKeysTouched set this flag and moved the next step 180 s away, so this is the
    // return after the user has left the unit alone. Settings are put back and the cycle starts at
    // row 0, 2 ms later.
    if (s_bPOSKeyPressDetected != FALSE) {
        s_vStartTimer(2);
        s_bPOSKeyPressDetected = FALSE;
        s_vClicks(FALSE);
        T_KEYBOARD_vSendResetMessages();
        s_u32POSScriptIndex = 0;
        s_vRegisterLayer();
        s_vRedraw();
        return;
    }
    const POS_SCRIPT_ITEM &row = s_scriptItems[s_u32POSScriptIndex.load()];
    if (row.changeView != static_cast<LAYER_ID>(-2)) {
        (void)H_DATABASE_bUpdateValueU32(FCID("CVEW"), static_cast<U32>(row.changeView), P_NORMAL);
    }
    s_vStartTimer(row.delayToNextState);
    // The remainder keeps the index within 0 to 3, so the row can be read without a range check.
    s_u32POSScriptIndex = (s_u32POSScriptIndex.load() + 1) % 4;
}

} // namespace

// ---- The script engine.

const POS_SCRIPT_STATE *T_KEYBOARD_pPOSScriptState(void)
{
    // This is the live state, not a copy, and no lock is taken: values read on another task may
    // change during a step.
    return &s_state;
}

const char *T_KEYBOARD_pcPOSErrorText(ERROR_CODE eError)
{
    // The cast turns a negative code into a large number, so one comparison covers both ends of
    // the table.
    return static_cast<U32>(eError) < std::size(s_apcErrors) ? s_apcErrors[eError] : "";
}

void T_KEYBOARD_vUsePOSScript(const char *pcText, U32 u32Size)
{
    // The text is not copied, so it has to stay in place as long as the demonstration may read it.
    // A null text gets size 0, with which T_KEYBOARD_u32ProcessPOSScript makes no script step.
    s_pPOS_FileData = pcText;
    s_POS_FileSize = pcText != nullptr ? u32Size : 0;
    T_KEYBOARD_vRestartTutorial();
    // Set after the restart because the restart clears both flags; in the other order the next
    // tick would run s_vStartDemo again.
    s_bTutorialStarted = TRUE;
    s_bInTutorial = TRUE;
}

char *T_KEYBOARD_psTrim(char *psIn)
{
    if (psIn == nullptr) {
        return nullptr;
    }
    // Works in place and cuts at the first // wherever it stands, then removes trailing white
    // space: "SONAR  // note" becomes "SONAR". Leading blanks stay.
    if (char *pcComment = std::strstr(psIn, "//")) {
        *pcComment = '\0';
    }
    size_t uLength = std::strlen(psIn);
    while (uLength > 0 && std::isspace(static_cast<unsigned char>(psIn[uLength - 1]))) {
        psIn[--uLength] = '\0';
    }
    return psIn;
}

SCRIPT_LINE T_KEYBOARD_eGetScriptLine(char *pcLine, U32 *pu32LineOffset, const U32 *pu32Goto)
{
    // Reads one line at the shared offset and moves the offset behind it. The buffer has to hold
    // kLineBytes, since up to 99 characters and a terminator are written.
    std::memset(pcLine, 0, std::min<U32>(s_u32LongestLine, kLineBytes));
    pcLine[0] = '\0';
    if (pu32Goto != nullptr) {
        s_state.u32ReadOffset = std::min(*pu32Goto, s_POS_FileSize);
    }
    const char *pc = s_pPOS_FileData;
    U32 u32 = s_state.u32ReadOffset;
    const U32 u32End = s_POS_FileSize;
    // strchr also matches the terminator of its list, so a zero byte in the text would pass for
    // white space without the second test. Indentation and empty lines before the command are
    // skipped here.
    while (u32 < u32End && std::strchr(" \t\n\v\f\r", pc[u32]) != nullptr && pc[u32] != '\0') {
        ++u32;
    }
    // VALID_LINE says only that the line is no comment. It can be empty, for example when nothing
    // but blanks is left; T_KEYBOARD_eGetCommand then returns BAD_COMMAND and the step does
    // nothing.
    SCRIPT_LINE eResult = VALID_LINE;
    if (u32 + 1 < u32End && pc[u32] == '/' && pc[u32 + 1] == '/') {
        while (u32 < u32End && pc[u32] != '\n') {
            ++u32;
        }
        // Passes the '\n' and, where the text has it, a '\r' behind it. The line buffer stays
        // empty for a comment.
        u32 += u32 < u32End ? 1 : 0;
        u32 += (u32 < u32End && pc[u32] == '\r') ? 1 : 0;
        eResult = COMMENT_LINE;
    } else {
        if (pu32LineOffset != nullptr) {
            *pu32LineOffset = u32;
        }
        U32 u32Copied = 0;
        while (u32 < u32End && pc[u32] != '\r' && pc[u32] != '\n') {
            // A line longer than the buffer is cut, never written past it.
            if (u32Copied < kLineBytes - 1) {
                pcLine[u32Copied++] = pc[u32];
            }
            ++u32;
        }
        pcLine[u32Copied] = '\0';
        // Takes the whole run of line ends, so files with '\n', "\r\n" or empty lines read the
        // same.
        while (u32 < u32End && (pc[u32] == '\r' || pc[u32] == '\n')) {
            ++u32;
        }
        while (u32Copied > 0 && std::isspace(static_cast<unsigned char>(pcLine[u32Copied - 1]))) {
            pcLine[--u32Copied] = '\0';
        }
        s_u32LongestLine = std::max(s_u32LongestLine, u32Copied + 1);
    }
    // Offset 0 doubles as the sign that the text has ended: the last line is still returned as
    // valid, and the searches and s_vBalloon recognise the end by the 0. Without further action
    // the script starts over from the top.
    s_state.u32ReadOffset = u32 >= u32End ? 0 : u32;
    return eResult;
}

POS_COMMAND T_KEYBOARD_eGetCommand(const char *pcLine)
{
    char acWord[16];
    // The longest command word has 14 letters, so a word cut to 15 cannot turn into a known one.
    // Letter case does not matter.
    const size_t uLength = std::min<size_t>(std::strcspn(pcLine, " \t"), 15);
    std::memcpy(acWord, pcLine, uLength);
    acWord[uLength] = '\0';
    s_vUpper(acWord);
    const struct {
        const char *pcWord;
        POS_COMMAND eCommand;
    } words[] = {
        {"CHAPTER", CHAPTER},     {"ENDCHAPTER", END_CHAPTER},       {"VIEW", CHANGE_VIEW},
        {"KEY", CHANGE_KEY},      {"WAIT", WAIT},                    {"SET", SET_DB_ITEM},
        {"PHOTO", PHOTO},         {"SPLASH", SPLASH},                {"EXITMESSAGEBOX", EXIT_MESSAGE_BOX},
        {"BALLOON", BALLOON},     {"ENDBALLOON", END_BALLOON},       {"NOBALLOON", NO_BALLOON},
        {"MOREINFO", MORE_INFO},  {"ENDMOREINFO", END_MORE_INFO},    {"SELECTCHAPTER", SELECT_CHAPTER},
        {"SUBCHAPTER", SUB_CHAPTER},
    };
    for (const auto &w : words) {
        if (std::strcmp(acWord, w.pcWord) == 0) {
            return w.eCommand;
        }
    }
    return BAD_COMMAND;
}

void T_KEYBOARD_vRestartTutorial(void)
{
    // Clears the progress but keeps the script text, and does not touch the timer. Callers hold
    // the lock when the drawing may run, and start the timer afterwards if the demonstration is to
    // come back; the next tick then runs s_vStartDemo.
    s_state.eError = NO_ERROR;
    s_bTutorialStarted = FALSE;
    s_bInTutorial = FALSE;
    s_bPOSKeyPressDetected = FALSE;
    s_state.bBalloonActive = FALSE;
    s_state.bMoreInfo = FALSE;
    s_state.u32PreambleCount = 7;
    s_state.u32ReadOffset = 0;
    s_state.s32StackTop = -1;
    s_state.s32ActiveChapter = -1;
    s_state.exitBoxAnchor = {-1, -1};
    s_vFreePhoto();
    std::memset(s_u32ChapterAssignment, 0, sizeof s_u32ChapterAssignment);
    (void)U_KEYBOARD_bUnregisterKeys(M_KEYB, 0xFFFE);
    (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CDSM"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    SHELL_rStartupHooks().pfUnRegisterSplashScreen();
}

U32 T_KEYBOARD_u32ProcessPOSScript(void)
{
    // Makes one step and returns the milliseconds to the next, or POS_NO_STEP when there is none
    // to come.
    BOOLEAN bBalloons = FALSE;
    if (H_DATABASE_bFetchBoolean(FCID("SDBV"), &bBalloons, nullptr, nullptr) != FALSE && bBalloons != FALSE) {
        (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CDSM"), TRUE, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    }
    // Before the script begins, each preamble step taps the view key and waits 10 s: 60 s in all
    // at power-on with a count of 6, and 70 s after a restart with 7.
    if (s_state.u32PreambleCount > 0) {
        s_state.u32PreambleCount--;
        s_vKey("key VIEW");
        return 10000;
    }
    if (s_state.eError != NO_ERROR || s_pPOS_FileData == nullptr || s_POS_FileSize == 0) {
        return POS_NO_STEP;
    }
    // A text of comments alone would never give a command: one pass at most.
    SCRIPT_LINE eLine = COMMENT_LINE;
    // Comment lines are passed within the same step, so they add no waiting time to the
    // demonstration.
    for (U32 u32Guard = 0; u32Guard <= s_POS_FileSize && eLine != VALID_LINE; ++u32Guard) {
        eLine = T_KEYBOARD_eGetScriptLine(s_aTextLine, nullptr, nullptr);
    }
    if (eLine != VALID_LINE) {
        return POS_NO_STEP;
    }
    const U32 u32Next = s_u32Perform(s_aTextLine);
    // An error raised by the command itself stops the script at once, whatever delay the command
    // returned.
    return s_state.eError != NO_ERROR ? POS_NO_STEP : u32Next;
}

// ---- Entry points of the keyboard task.

void T_KEYBOARD_vPOSRunSystem(SYSTEM_STATE eState)
{
    if (eState != STATE_POINT_OF_SALE) {
        return;
    }
    s_bPOSMode = TRUE;
    s_vClicks(FALSE);
    H_DATABASE_vRegisterForData(FCID("CSD0"), M_KEYB, TRUE, FALSE, FALSE);
    H_DATABASE_vRegisterForData(FCID("CSD1"), M_KEYB, TRUE, FALSE, FALSE);
    // Only a demonstration not yet set up is given its first tick here; one already running keeps
    // the timer it has.
    if (s_bTutorialStarted == FALSE) {
        s_state.exitBoxAnchor = {-1, -1};
        s_vStartTimer(kStepMs);
    }
    if (s_bInTutorial == FALSE || s_bUseDefaultPOS.load() != FALSE) {
        s_vRegisterLayer();
        s_vRedraw();
    }
}

void T_KEYBOARD_vPOSStateChanged(U32 u32State)
{
    if (u32State == STATE_POINT_OF_SALE) {
        s_bPOSMode = TRUE;
        s_vClicks(FALSE);
        // After 2 ms the timer takes up the demonstration. Leaving the state released the timer
        // but kept the script position, so a script goes on where it stood.
        s_vStartTimer(2);
        s_vRegisterLayer();
        s_vRedraw();
        return;
    }
    s_bPOSMode = FALSE;
    s_vClicks(TRUE);
    (void)U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
    s_vReleaseTimer();
}

void T_KEYBOARD_vPOSTimer(void)
{
    if (s_bPOSMode.load() == FALSE) {
        return;
    }
    BOOLEAN bIceSetting = FALSE;
    (void)H_DATABASE_bFetchBoolean(FCID("SICE"), &bIceSetting, nullptr, nullptr);
    // A step runs only when the SICE setting agrees with the model. When they differ the tick ends
    // here and the timer is not started again.
    if ((MODEL_bIceModel() != FALSE) != (bIceSetting != FALSE)) {
        return;
    }
    // The lock spans the whole step, so the drawing does not meet a half-written balloon or a
    // picture being exchanged.
    s_vLock();
    if (s_bTutorialStarted == FALSE) {
        s_vStartDemo();
    } else if (s_bUseDefaultPOS.load() == FALSE) {
        const U32 u32Next = T_KEYBOARD_u32ProcessPOSScript();
        // Without a next step the timer is left unarmed: the error notice stays until a restart,
        // by the exit key or a card, starts it again.
        if (u32Next != POS_NO_STEP) {
            s_vStartTimer(u32Next);
        }
    } else {
        s_vViewCycleStep();
    }
    s_vUnlock();
    // A user's key switches the clicks on; each step switches them off again, so the taps the
    // script plays stay silent.
    s_vClicks(FALSE);
}

void T_KEYBOARD_vPOSKeysTouched(void)
{
    // While a script runs, keys are dealt with by T_KEYBOARD_vHandleKeys. This function serves the
    // view cycle and the pause after the exit key.
    if (s_bPOSMode.load() == FALSE || (s_bInTutorial != FALSE && s_bUseDefaultPOS.load() == FALSE)) {
        return;
    }
    if (s_bPOSKeyPressDetected == FALSE) {
        s_bPOSKeyPressDetected = TRUE;
        s_vClicks(TRUE);
        (void)H_DATABASE_bUpdateValueU32(FCID("SCPP"), 0, P_NORMAL);
    }
    // Started again on each touch, so the 180 s count from the last key and not from the first.
    s_vStartTimer(kIdleWaitMs);
    (void)U_VIEW_bUnRegisterLayer(POS_MESSAGE_LAYER);
    s_vRedraw();
}

void T_KEYBOARD_vPOSNewData(FOURCHARID fcid, U32 u32Value)
{
    if (fcid == FCID("CCST")) {
        T_KEYBOARD_vPOSStateChanged(u32Value);
    } else if (fcid == FCID("SDBV") && u32Value == 0) {
        (void)H_DATABASE_bUpdateEverythingBoolean(FCID("CDSM"), FALSE, P_NORMAL, D_UNKNOWN, nullptr, 0xFFFFFFFF);
    } else if ((fcid == FCID("CSD0") || fcid == FCID("CSD1")) && s_bPOSMode.load() != FALSE) {
        // The subscription outlasts the store demonstration: a card put in
        // during normal use restarts nothing.
        const char *pcFile = fcid == FCID("CSD0") ? "/mnt/mmc0/POSDemo.txt" : "/mnt/mmc1/POSDemo.txt";
        s_vLock();
        // The file only triggers the restart. Its contents are not read, and the demonstration
        // goes on with the text already in use.
        if (s_bFileOpens(pcFile)) {
            log_me("POS: %s: the demonstration restarts", pcFile);
            T_KEYBOARD_vRestartTutorial();
            s_vStartTimer(kStepMs);
        }
        s_vUnlock();
    }
}

void T_KEYBOARD_vHandleKeys(const MSG_KEY_CHANGE *pKey)
{
    if (s_bInTutorial == FALSE) {
        return;
    }
    // Exit ends the script and hands the unit to the user. The demonstration begins again after
    // 180 s, and since the restart cleared s_bInTutorial, further keys push that time out through
    // T_KEYBOARD_vPOSKeysTouched.
    if (pKey->key == KEYBIT_EXIT) {
        s_vClicks(TRUE);
        if (pKey->state == KEY_DOWN) {
            s_vLock();
            T_KEYBOARD_vRestartTutorial();
            s_vStartTimer(kIdleWaitMs);
            s_vUnlock();
            (void)L_SEMA_Signal(SEMA_KEYCLICK_GOOD);
        }
    } else if (pKey->key == KEYBIT_CURSOR && pKey->cursor == CURSOR_EAST && pKey->state == KEY_DOWN) {
        s_vClicks(TRUE);
        s_vLock();
        const bool bOffer = s_state.bMoreInfo != FALSE;
        // Takes the open offer: the active index moves up to the chapter s_vMoreInfo prepared and
        // reading jumps to its start. The timer is left alone, so a running WAIT finishes first.
        if (bOffer && s_state.s32ActiveChapter < s_state.s32StackTop) {
            T_KEYBOARD_vSendResetMessages();
            s_state.s32ActiveChapter++;
            s_state.u32ReadOffset = s_chptStack[s_state.s32ActiveChapter].chapterStart;
        }
        s_vUnlock();
        (void)L_SEMA_Signal(bOffer ? SEMA_KEYCLICK_GOOD : SEMA_KEYCLICK_BAD);
    } else if (pKey->state == KEY_DOWN) {
        s_vClicks(TRUE);
        (void)L_SEMA_Signal(SEMA_KEYCLICK_BAD);
    } else {
        s_vClicks(FALSE);
    }
}

BOOLEAN T_KEYBOARD_bPOSScriptRuns(void)
{
    return s_bInTutorial;
}

// ---- Drawing (view task).

namespace {

const FONT_DEF *s_pFont17(bool bBold)
{
    if (U_WSTRING_bIsUnicodeLanguage()) {
        // Unicode languages have one face here, so the wish for bold is ignored.
        return arialuni_size17_font_def_ptr;
    }
    return bBold ? myriad_pro_bold_size17_font_def_ptr : myriad_pro_size17_font_def_ptr;
}

COLOR s_col(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

void s_vBox(BITMAP *pBitmap, S32 x, S32 y, U32 w, U32 h, U32 u32Colour)
{
    POINT pt{x, y};
    G_BOX_vDrawFilled(pBitmap, s_col(u32Colour), &pt, w, h);
}

void s_vDrawExitNote(BITMAP *pBitmap)
{
    const S32 x = s_state.exitBoxAnchor.x;
    const S32 y = s_state.exitBoxAnchor.y;
    const G_TEXT text(Press_exit_to_leave_demo);
    // The frame adds up to w + 34: a bar of 2 and a line of 1 on the left, the fill of w + 28,
    // then a line of 1 and a bar of 2 on the right. s_vPlaceExitNote centres with the same 34.
    const U32 w = G_STRING_u32GetWidth(s_pFont17(true), text);
    s_vBox(pBitmap, x, y, 2, 37, 32);
    s_vBox(pBitmap, x + 2, y, 1, 35, 236);
    s_vBox(pBitmap, x, y + 35, w + 34, 2, 32);
    s_vBox(pBitmap, x + 2, y + 34, w + 30, 1, 236);
    s_vBox(pBitmap, x + static_cast<S32>(w) + 32, y, 2, 37, 32);
    s_vBox(pBitmap, x + static_cast<S32>(w) + 31, y, 1, 34, 239);
    POINT pt{x + 3, y};
    G_BOX_vDrawFilledAlpha(pBitmap, s_col(238), &pt, w + 28, 34, 63);
    // Centred on the screen and not measured from the anchor; it agrees with the frame because
    // (766 - w) / 2 + 17 equals (800 - w) / 2.
    POINT at{static_cast<S32>((800 - w) / 2), y + 10};
    G_STRING_vPut(pBitmap, s_col(35), &at, s_pFont17(true), text);
}

void s_vDrawBalloon(BITMAP *pBitmap)
{
    // Each text line takes 34, with 20 to spare and at least 43: three lines give 122, and none
    // gives 43 instead of 20.
    const S32 h = std::max<S32>(static_cast<S32>(s_state.u32BalloonLines) * 34 + 20, 43);
    const POINT anchor = s_state.balloonAnchor;
    // The script's title is 8-bit text whatever the language.
    const G_STRING_IN_FORM title(s_state.acBalloonTitle);
    U_DIALOG_vDrawBorderAndTitle(pBitmap, &anchor, title.text(), static_cast<JUSTIFICATION>(3),
                                 static_cast<S32>(s_state.u32BalloonWidth) + 36, h + 55, h, FALSE);
    S32 x = anchor.x + 18;
    // y grows upwards, so the first line is the highest and each new one subtracts 34. With three
    // lines they stand 97, 63 and 29 above the anchor.
    S32 y = anchor.y + 34 * static_cast<S32>(s_state.u32BalloonLines) - 5;
    const FONT_DEF *pFont = s_pFont17(false);
    for (const char *pc = s_state.acBalloonText; *pc != '\0' && *pc != '\r'; ++pc) {
        if (*pc == '\n') {
            y -= 34;
            x = anchor.x + 18;
        } else if (*pc == '[') {
            // Annotations stand in square brackets: BU draws a bullet, HS moves right and VS moves
            // down by the number behind the letters, so [HS20] adds 20 to x. One that is not
            // closed ends the text.
            const char *pcEnd = std::strchr(pc, ']');
            if (pcEnd == nullptr) {
                break;
            }
            const char c0 = static_cast<char>(std::toupper(static_cast<unsigned char>(pc[1])));
            const char c1 = static_cast<char>(std::toupper(static_cast<unsigned char>(pc[2])));
            const S32 s32Number = std::atoi(pc + 3);
            if (c0 == 'B' && c1 == 'U') {
                POINT centre{x + 5, y + 9};
                G_CIRCLE_vDrawFilled(pBitmap, s_col(35), &centre, 5);
                x = centre.x + 15;
            } else if (c0 == 'H' && c1 == 'S') {
                x += s32Number;
            } else if (c0 == 'V' && c1 == 'S') {
                // Starts a new line at anchor.x + 10 unless the text already stands there, so a
                // second VS directly after the first adds only its own distance.
                if (x != anchor.x + 10) {
                    x = anchor.x + 10;
                    y -= 34;
                }
                y -= s32Number;
            }
            pc = pcEnd;
            // Blanks behind the bracket are dropped, so spacing after an annotation comes from the
            // annotation alone. The loop stops on the last blank because the for loop steps once
            // more.
            while (pc[1] == ' ' || pc[1] == '\t') {
                ++pc;
            }
        } else {
            // The script is 8-bit text whatever the language.
            const char ac[2] = {*pc, '\0'};
            POINT pt{x, y};
            G_STRING_vPutNarrow(pBitmap, s_col(35), &pt, pFont, ac);
            // The position is read back from pt after each character, so proportional letters
            // follow one another at their own widths.
            x = pt.x;
        }
    }
    if (s_state.bMoreInfo != FALSE) {
        POINT pt{anchor.x + 18, anchor.y + 8};
        G_STRING_vPut(pBitmap, s_col(35), &pt, pFont, Press_for_more_information);
    }
}

} // namespace

void T_KEYBOARD_vDrawPOSMessage(BITMAP *pBitmap, WINDOW_SPECIFICATION *)
{
    if (s_bUseDefaultPOS.load() != FALSE) {
        return; // the view cycle's rows carry no message
    }
    if (!s_bLockForDrawing()) {
        return;
    }
    if (s_state.eError != NO_ERROR) {
        // The notices are 8-bit English whatever the language.
        const G_STRING_IN_FORM error(s_apcErrors[s_state.eError]);
        U_DIALOG_vDrawDialog(pBitmap, error.text(), s_pFont17(true), nullptr, nullptr, JUSTIFICATION_CENTER,
                             JUSTIFICATION_SCREEN_CENTER);
    } else {
        // The picture is copied first so that the balloon lies on top of it.
        if (s_state.bShowImage != FALSE && s_pPhotoImage != nullptr) {
            G_BMP_vCopyRegion(s_pPhotoImage, pBitmap, 0, 0, 800);
        }
        if (s_state.bBalloonActive != FALSE) {
            s_vDrawBalloon(pBitmap);
        }
    }
    // Drawn after an error as well, since the exit key still works then and is the user's way out.
    if (s_state.exitBoxAnchor.x >= 0 && s_state.exitBoxAnchor.y >= 0) {
        s_vDrawExitNote(pBitmap);
    }
    s_vUnlock();
}
