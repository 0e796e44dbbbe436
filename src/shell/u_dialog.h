// Dialog drawing and word wrap: every framed dialog, notice banner and text
// block of the user interface, drawn into a layer's bitmap by the layer's
// draw function. Positions are lower-left corners, y grows upward. Texts are
// 8-bit, or 16-bit big-endian in the Unicode languages.
#pragma once

#include "g_fonts.h"
#include "g_types.h"
#include "types.h"

// Most lines a wrap produces; callers own arrays of this many lines.
inline constexpr U16 U_DIALOG_MAX_LINES = 20;

// One wrapped line: a view into the caller's text, not a copy.
typedef struct tag_LINEOFTEXT {
    const char *pcStartOfText;   // first byte of the line in the caller's text
    U8 u8NumberOfCharsInLine;    // bytes in the line (a 16-bit character counts 2)
    U16 u16WidthOfLine;          // pixels, as the wrap recorded it
    BOOLEAN bIndent;             // drawn indented (lines after the first, when asked)
} LINEOFTEXT;

typedef enum tag_JUSTIFICATION : S32 {
    JUSTIFICATION_NOT_USED = 0,
    JUSTIFICATION_LEFT = 1,
    JUSTIFICATION_RIGHT = 2,
    JUSTIFICATION_CENTER = 3,
    JUSTIFICATION_TOP = 4,
    JUSTIFICATION_BOTTOM = 5,
    JUSTIFICATION_SCREEN_CENTER = 6,
    JUSTIFICATION_BT_SCAN_SPECIAL = 7,
} JUSTIFICATION;

typedef enum tag_INFO_ICON_TYPE : S32 {
    ICON_NULL = 0,
    ICON_INCOMING_PHONE_CALL = 1,
    ICON_MISSED_PHONE_CALL = 2,
    ICON_NORMAL_MESSAGE = 3,
    ICON_ATTACTMENT_MESSAGE = 4,
    NUMBER_OF_ICONS = 5,
} INFO_ICON_TYPE;

// Word wrap: the number of lines (0 to 20) written into pLinesOfTextArray
// (which holds at least 20).
U16 U_DIALOG_u16ExtractTextIntoLines(const char *pChar, LINEOFTEXT *pLinesOfTextArray, const FONT_DEF *pFont,
                                     U16 u16WidthInPixels, BOOLEAN bLeftJustifyIndent);
// Width of the widest space-separated word of an 8-bit text.
U32 U_DIALOG_u32GetMaxWordLength(const char *pString, const FONT_DEF *pFont);

// The dialog frame; bTrailer 1 adds the choice bar.
void U_DIALOG_vDrawBorderAndTitle(BITMAP *pBitmap, const POINT *pptAnchor, const char *sTemp,
                                  JUSTIFICATION eTitleJustification, S32 nBoxWidth, S32 nBoxHeight,
                                  S32 nMessageHeight, BOOLEAN bTrailer);

void U_DIALOG_vDrawDialog(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont, const ICON *pLeftHandIcon,
                          const ICON *pRightHandIcon, JUSTIFICATION TextJustification,
                          JUSTIFICATION BoxJustification);
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString, const FONT_DEF *pFont,
                                     const char *pLeftString, const char *pRightString,
                                     JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                     BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride);
void U_DIALOG_vDraw2SentenceDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString,
                                              const char *pString2, const FONT_DEF *pFont, const char *pLeftString,
                                              const char *pRightString, JUSTIFICATION eTextJustification,
                                              JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                              BOOLEAN YesOption);
void U_DIALOG_vDrawTwoInstructionDialogWithIconAndConfirm(BITMAP *pBitmap, const char *pTitle, const ICON *pIcon,
                                                          const char *pString1, const char *pString2,
                                                          const FONT_DEF *pFont, const char *pLeftString,
                                                          const char *pRightString, JUSTIFICATION eTextJustification,
                                                          JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                                          BOOLEAN YesOption, U32 u32Width, U32 u32Height);
void U_DIALOG_vDrawDialogWithFixedImage(BITMAP *pBitmap, const char *pTitle, const char *const *pString,
                                        U32 u32NumberOfInputLines, const FONT_DEF *pFont, const char *pLeftString,
                                        const char *pRightString, JUSTIFICATION eTextJustification,
                                        JUSTIFICATION eBoxJustification, BOOLEAN NoOption, BOOLEAN YesOption,
                                        BOOLEAN bTrailer, U32 u32WidthOverride, const ICON *pIcon);
void U_DIALOG_vDrawLocalDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString,
                                          const FONT_DEF *pFont, const char *pLeftString, const char *pRightString,
                                          JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                          BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer,
                                          U32 u32WidthOverride, S32 s32ClipLeft, S32 s32ClipRight,
                                          const ICON *pStatementIcon, const ICON *pLeftIcon,
                                          const ICON *pRightIcon);
void U_DIALOG_vDraw2SentenceLocalDialogWithConfirm(BITMAP *pBitmap, const char *pTitle, const char *pString,
                                                   const char *pString2, const FONT_DEF *pFont,
                                                   const char *pLeftString, const char *pRightString,
                                                   JUSTIFICATION eTextJustification,
                                                   JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                                   BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride,
                                                   S32 s32ClipLeft);
void U_DIALOG_vDrawTextMsgPopup(BITMAP *pBitmap, const char *pTitle, const LINEOFTEXT *pLineText, U8 u8TotalLine,
                                const FONT_DEF *pFont, U32 u32UpDownArrow, U32 u32TotalMsgs, U8 u8Attachment);
void U_DIALOG_vDrawDialogAlarm(BITMAP *pBitmap, const char *pString);
void U_DIALOG_vDrawDialogGenericNotification(BITMAP *pBitmap, const char *pString);
void U_DIALOG_vDrawDialogGenericNotificationWithIcon(BITMAP *pBitmap, const char *pString, INFO_ICON_TYPE eIcon);
// A block of wrapped text without a frame; returns its height.
U32 U_DIALOG_u32DrawMessageBlock(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                 U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                 JUSTIFICATION BoxJustification, const POINT *ppointAnchor, U32 u32BoxWidth,
                                 COLOR colorBackground, COLOR colorForeground);
void U_DIALOG_vDrawMessageBlockOutlined(BITMAP *pBitmap, const char *pString, const FONT_DEF *pFont,
                                        U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                        JUSTIFICATION BoxJustification, const POINT *ppointAnchor,
                                        U32 u32BoxWidth, COLOR colorBackground, COLOR colorForeground,
                                        COLOR colorOutline);
