// Dialog drawing and word wrap: every framed dialog, notice banner and text
// block of the user interface, drawn into a layer's bitmap by the layer's
// draw function. Positions are lower-left corners, y grows upward. The texts
// are G_TEXTs, in the current language's form (8-bit, or 16-bit big-endian in
// the Unicode languages); a default G_TEXT is no text.
#pragma once

#include "g_fonts.h"
#include "g_string.h"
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
// (which holds at least 20). The lines view the text's own bytes: it must
// outlive them.
U16 U_DIALOG_u16ExtractTextIntoLines(G_TEXT text, LINEOFTEXT *pLinesOfTextArray, const FONT_DEF *pFont,
                                     U16 u16WidthInPixels, BOOLEAN bLeftJustifyIndent);
// Width of the widest space-separated word of an 8-bit text (the same in
// every language: it is measured glyph by glyph as 8-bit characters).
U32 U_DIALOG_u32GetMaxWordLength(const char *pString, const FONT_DEF *pFont);

// The dialog frame, with a title band when there is a title; bTrailer 1
// adds the choice bar.
void U_DIALOG_vDrawBorderAndTitle(BITMAP *pBitmap, const POINT *pptAnchor, G_TEXT title,
                                  JUSTIFICATION eTitleJustification, S32 nBoxWidth, S32 nBoxHeight,
                                  S32 nMessageHeight, BOOLEAN bTrailer);

void U_DIALOG_vDrawDialog(BITMAP *pBitmap, G_TEXT text, const FONT_DEF *pFont, const ICON *pLeftHandIcon,
                          const ICON *pRightHandIcon, JUSTIFICATION TextJustification,
                          JUSTIFICATION BoxJustification);
void U_DIALOG_vDrawDialogWithConfirm(BITMAP *pBitmap, G_TEXT title, G_TEXT text, const FONT_DEF *pFont,
                                     G_TEXT left, G_TEXT right,
                                     JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                     BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride);
void U_DIALOG_vDraw2SentenceDialogWithConfirm(BITMAP *pBitmap, G_TEXT title, G_TEXT text,
                                              G_TEXT text2, const FONT_DEF *pFont, G_TEXT left,
                                              G_TEXT right, JUSTIFICATION eTextJustification,
                                              JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                              BOOLEAN YesOption);
void U_DIALOG_vDrawTwoInstructionDialogWithIconAndConfirm(BITMAP *pBitmap, G_TEXT title, const ICON *pIcon,
                                                          G_TEXT text1, G_TEXT text2,
                                                          const FONT_DEF *pFont, G_TEXT left,
                                                          G_TEXT right, JUSTIFICATION eTextJustification,
                                                          JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                                          BOOLEAN YesOption, U32 u32Width, U32 u32Height);
// pLines: u32NumberOfInputLines texts, each wrapped on lines of its own.
void U_DIALOG_vDrawDialogWithFixedImage(BITMAP *pBitmap, G_TEXT title, const G_TEXT *pLines,
                                        U32 u32NumberOfInputLines, const FONT_DEF *pFont, G_TEXT left,
                                        G_TEXT right, JUSTIFICATION eTextJustification,
                                        JUSTIFICATION eBoxJustification, BOOLEAN NoOption, BOOLEAN YesOption,
                                        BOOLEAN bTrailer, U32 u32WidthOverride, const ICON *pIcon);
void U_DIALOG_vDrawLocalDialogWithConfirm(BITMAP *pBitmap, G_TEXT title, G_TEXT text,
                                          const FONT_DEF *pFont, G_TEXT left, G_TEXT right,
                                          JUSTIFICATION eTextJustification, JUSTIFICATION eBoxJustification,
                                          BOOLEAN NoOption, BOOLEAN YesOption, BOOLEAN bTrailer,
                                          U32 u32WidthOverride, S32 s32ClipLeft, S32 s32ClipRight,
                                          const ICON *pStatementIcon, const ICON *pLeftIcon,
                                          const ICON *pRightIcon);
void U_DIALOG_vDraw2SentenceLocalDialogWithConfirm(BITMAP *pBitmap, G_TEXT title, G_TEXT text,
                                                   G_TEXT text2, const FONT_DEF *pFont,
                                                   G_TEXT left, G_TEXT right,
                                                   JUSTIFICATION eTextJustification,
                                                   JUSTIFICATION eBoxJustification, BOOLEAN NoOption,
                                                   BOOLEAN YesOption, BOOLEAN bTrailer, U32 u32WidthOverride,
                                                   S32 s32ClipLeft);
void U_DIALOG_vDrawTextMsgPopup(BITMAP *pBitmap, G_TEXT title, const LINEOFTEXT *pLineText, U8 u8TotalLine,
                                const FONT_DEF *pFont, U32 u32UpDownArrow, U32 u32TotalMsgs, U8 u8Attachment);
void U_DIALOG_vDrawDialogAlarm(BITMAP *pBitmap, G_TEXT text);
void U_DIALOG_vDrawDialogGenericNotification(BITMAP *pBitmap, G_TEXT text);
void U_DIALOG_vDrawDialogGenericNotificationWithIcon(BITMAP *pBitmap, G_TEXT text, INFO_ICON_TYPE eIcon);
// A block of wrapped text without a frame; returns its height.
U32 U_DIALOG_u32DrawMessageBlock(BITMAP *pBitmap, G_TEXT text, const FONT_DEF *pFont,
                                 U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                 JUSTIFICATION BoxJustification, const POINT *ppointAnchor, U32 u32BoxWidth,
                                 COLOR colorBackground, COLOR colorForeground);
void U_DIALOG_vDrawMessageBlockOutlined(BITMAP *pBitmap, G_TEXT text, const FONT_DEF *pFont,
                                        U32 u32PixelsBetweenLines, JUSTIFICATION TextJustification,
                                        JUSTIFICATION BoxJustification, const POINT *ppointAnchor,
                                        U32 u32BoxWidth, COLOR colorBackground, COLOR colorForeground,
                                        COLOR colorOutline);
