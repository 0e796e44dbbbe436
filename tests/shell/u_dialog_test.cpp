// Word wrap and dialogs drawn into a full-screen bitmap, checked at the
// coordinates of their layout rules. Colour-table entries get distinct values
// so that every pixel tells which entry painted it.
#include <gtest/gtest.h>

#include <string>

#include "g_buffers.h"
#include "g_fonts.h"
#include "g_string.h"
#include "g_pixel.h"
#include "g_truetype.h"
#include "h_database.h"
#include "sheet_png.h"
#include "shell_nav_hooks.h"
#include "test_text.h"
#include "color.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_wstring.h"

namespace {

// Stores the language code first and then refreshes the string code's current language, so both
// agree before a text is made. The tests take FALSE as the result of a database write that
// succeeded.
void s_vSetLanguage(U32 u32Language)
{
    EXPECT_FALSE(H_DATABASE_bUpdateValueU32(FCID("SLNG"), u32Language, P_NORMAL));
    U_WSTRING_vUpdateCurrentLanguage();
}

// Gives each test a cleared full-screen bitmap, the English language and recognisable colour-table
// entries. The database outlives a single test, so the language and ICAC are reset here and not
// left to the tests that change them.
class DialogTest : public testing::Test {
protected:
    void SetUp() override
    {
        s_vSetLanguage(LANGUAGE_ENGLISH);
        // Entry 32 becomes 0x1020 and entry 242 becomes 0x10F2. None of these values equals 0, the
        // cleared background, or 0xFFFF, the white of the text, so a probe can tell all three
        // apart.
        for (U32 u32Entry : {32U, 35U, 236U, 237U, 238U, 239U, 240U, 241U, 242U}) {
            gCOLOR_pcolColorTable[u32Entry] = static_cast<COLOR>(0x1000 + u32Entry);
        }
        // The bitmap has to exist before the clear that follows, which writes through m_pBitmap.
        m_pBitmap = G_BUFFERS_pCreateFullScreenBitmap();
        G_BMP_vSetBlack();
        // The alarm banner test leaves this value set; removing it keeps the result of a test
        // independent of the order in which the cases run.
        H_DATABASE_vDeleteEntry(FCID("ICAC"));
    }
    void TearDown() override
    {
        G_BUFFERS_vFreeFullScreenBitmap(m_pBitmap);
        // Some tests end in Chinese or in Unicode English, and the stored language would otherwise
        // stay in force after them.
        s_vSetLanguage(LANGUAGE_ENGLISH);
    }
    // Clears 800 x 480 pixels of 16 bits as one run, which relies on rows that follow each other
    // without padding. Tests that draw several cases into the bitmap call it again before each
    // case.
    void G_BMP_vSetBlack()
    {
        auto *pu16 = reinterpret_cast<U16 *>(m_pBitmap->pBuffer);
        std::fill(pu16, pu16 + 800 * 480, static_cast<U16>(0));
    }
    // The pixel at logical (x, y): buffer rows run top first.
    COLOR At(S32 x, S32 y) const { return G_PIXEL_colorGetPhysicalPixel(m_pBitmap, x, 479 - y); }
    // Must stay the same formula as in SetUp, and holds only for the entries listed there.
    static COLOR Entry(U32 u32Entry) { return static_cast<COLOR>(0x1000 + u32Entry); }
    BITMAP *m_pBitmap = nullptr;
};

const FONT_DEF *Font17() { return myriad_pro_bold_size17_font_def_ptr; }

// Measures 8-bit text, which is why the Unicode wrap test switches to English around its call.
U32 Width(const char *pc) { return G_STRING_u32GetWidthNarrow(Font17(), pc); }

// A text of the test in the current language's form: 8-bit in English, made
// 16-bit by WideText in a Unicode language.
G_TEXT Text(const char *pc) { return G_TEXT::InForm(pc); }
// The Unicode tests compare line starts with text.data(), so lines point into the caller's string;
// it must outlive them.
G_TEXT Text(const std::string &s) { return G_TEXT::InForm(s.c_str()); }

// A line is a start pointer and a count into the wrapped text, with no terminator of its own, so
// the count has to bound the copy. In 16-bit text the count is in bytes, not characters.
std::string Line(const LINEOFTEXT &line)
{
    return std::string(line.pcStartOfText, line.u8NumberOfCharsInLine);
}

TEST_F(DialogTest, BreakMarkersWorkAtTheEndOfAWordOnly)
{
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    // The marker is the two characters backslash and n, not a newline. It belongs to neither line:
    // the space before it stays at the end of the first line and the space after it opens the
    // second.
    ASSERT_EQ(2, U_DIALOG_u16ExtractTextIntoLines(Text("Hello \\n World"), aLines, Font17(), 500, FALSE));
    EXPECT_EQ("Hello ", Line(aLines[0]));
    EXPECT_EQ(" World", Line(aLines[1]));
    // The stored width counts the trailing space but is one column less than the string's measured
    // width.
    EXPECT_EQ(Width("Hello ") - 1, aLines[0].u16WidthOfLine);

    // Here the marker stands inside a word, so it is kept as ordinary text and does not break the
    // line.
    ASSERT_EQ(1, U_DIALOG_u16ExtractTextIntoLines(Text("ab\\ncd"), aLines, Font17(), 500, FALSE));
    EXPECT_EQ("ab\\ncd", Line(aLines[0]));
    EXPECT_EQ(0, U_DIALOG_u16ExtractTextIntoLines(Text(""), aLines, Font17(), 500, FALSE));
}

TEST_F(DialogTest, WordsMoveToTheNextLineAndIndentsFollowTheFirst)
{
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    // Two spare columns let "alpha beta" fit while leaving far too little room for "gamma".
    const U16 u16Width = static_cast<U16>(Width("alpha beta") + 2);
    ASSERT_EQ(2, U_DIALOG_u16ExtractTextIntoLines(Text("alpha beta gamma"), aLines, Font17(), u16Width, TRUE));
    EXPECT_EQ("alpha beta", Line(aLines[0]));
    EXPECT_EQ("gamma", Line(aLines[1])); // the space before it is skipped
    // The last argument asks for indents. The first line never gets one; the line that continues
    // the text does.
    EXPECT_EQ(FALSE, aLines[0].bIndent);
    EXPECT_EQ(TRUE, aLines[1].bIndent);
}

// A word with no place to break is cut by width. If W were 16 wide, the limit would be 56: three
// take 48 and fit, four take 64 and do not, and the cut falls one short of three. Ten characters
// therefore give five lines of two.
TEST_F(DialogTest, AWordWiderThanTheLineIsCutOneCharacterShortOfWhatFits)
{
    const U32 w = G_FONTS_u32GetWidth(Font17(), 'W');
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    // Three W fit, a fourth would pass the width: pieces of two.
    const U16 n = U_DIALOG_u16ExtractTextIntoLines(Text("WWWWWWWWWW"), aLines, Font17(),
                                                   static_cast<U16>(3 * w + w / 2), FALSE);
    // Stops the test on a wrong count, because the loop below reads that many entries.
    ASSERT_EQ(5, n);
    for (U16 i = 0; i < n; ++i) {
        EXPECT_EQ("WW", Line(aLines[i])) << i;
    }
}

// The width holds one "word" but not two, so sixty words would need sixty lines.
TEST_F(DialogTest, ATextOfManyLinesIsCutAtTwenty)
{
    std::string text;
    for (int i = 0; i < 60; ++i) {
        text += "word ";
    }
    // The spare entry lies behind the lines that may be filled. It starts out null, so a write
    // past the last line shows up in the final check.
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES + 1] = {};
    EXPECT_EQ(20, U_DIALOG_u16ExtractTextIntoLines(Text(text), aLines, Font17(), static_cast<U16>(Width("word") + 4),
                                                   FALSE));
    EXPECT_EQ(nullptr, aLines[20].pcStartOfText);
}

TEST_F(DialogTest, IdeographicTextBreaksBetweenAnyTwoCharacters)
{
    // Has to come before Text, which picks the form of a text by the current language.
    s_vSetLanguage(LANGUAGE_CHINESE_SIMPLIFIED);
    const std::string text = test_support::WideText(u"\u4e00\u4e8c\u4e09\u56db\u4e94\u516d");
    // One character, high byte first, then a 16-bit terminator. Its second byte is 0 as well, so a
    // single zero byte does not end such a text.
    const char acOne[4] = {'\x4e', '\x00', 0, 0};
    const U32 w = G_TRUETYPE_M_u32GetWidth(acOne, arialuni_size17_font_def_ptr);
    // A width of 0 would make the line limit below 0 too and leave the rest of the test without
    // meaning.
    ASSERT_GT(w, 0U);
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    // The limit is two and a half characters. Both characters that fit are taken, unlike the cut
    // inside a long Latin word, so six characters need at least three lines.
    const U16 n = U_DIALOG_u16ExtractTextIntoLines(Text(text), aLines, arialuni_size17_font_def_ptr,
                                                   static_cast<U16>(2 * w + w / 2), FALSE);
    ASSERT_GE(n, 3);
    EXPECT_EQ(4, aLines[0].u8NumberOfCharsInLine); // two characters, two bytes each
    EXPECT_EQ(text.data(), aLines[0].pcStartOfText);
    // The second line starts at the third character, four bytes in: with no space between them,
    // nothing is skipped at the break.
    EXPECT_EQ(text.data() + 4, aLines[1].pcStartOfText);
}

TEST_F(DialogTest, LatinUnicodeTextWrapsByWordsAndCountsTwoBytesACharacter)
{
    s_vSetLanguage(LANGUAGE_ENGLISH_UNICODE);
    const std::string text = test_support::WideText(u"alpha beta gamma");
    LINEOFTEXT aLines[U_DIALOG_MAX_LINES] = {};
    // The limit is measured in English, on the 8-bit form, and the Unicode language is restored
    // before the text is wrapped.
    s_vSetLanguage(LANGUAGE_ENGLISH);
    const U16 u16Width = static_cast<U16>(Width("alpha beta") + 2);
    s_vSetLanguage(LANGUAGE_ENGLISH_UNICODE);
    ASSERT_EQ(2, U_DIALOG_u16ExtractTextIntoLines(Text(text), aLines, Font17(), u16Width, FALSE));
    // "alpha beta" has ten characters of two bytes. The next line starts at byte 22 because the
    // skipped space takes two more.
    EXPECT_EQ(20, aLines[0].u8NumberOfCharsInLine);
    EXPECT_EQ(text.data() + 22, aLines[1].pcStartOfText);
}

TEST_F(DialogTest, FrameLayersItsBevelsFromTheAnchor)
{
    const POINT pt{100, 100};
    // The frame is 200 wide and 150 high from (100, 100), so its last column is 299 and its last
    // row 249.
    U_DIALOG_vDrawBorderAndTitle(m_pBitmap, &pt, G_TEXT(), JUSTIFICATION_CENTER, 200, 150, 100, FALSE);
    struct PROBE {
        S32 x, y;
        U32 u32Entry;
    };
    // Logical y grows upwards, so row 248 is just under the top edge and row 101 just above the
    // bottom one. Read along row 150 from the left, the layers are 32, 240, 241, 242, 32 and 236
    // before the fill of 237. The left and top edges share entry 240, the right and bottom ones
    // entry 242.
    for (const PROBE &p : {PROBE{100, 100, 32}, PROBE{299, 249, 32}, PROBE{101, 150, 240}, PROBE{150, 248, 240},
                           PROBE{150, 101, 242}, PROBE{298, 150, 242}, PROBE{102, 102, 241}, PROBE{104, 150, 241},
                           PROBE{105, 150, 242}, PROBE{106, 150, 32}, PROBE{107, 150, 236}, PROBE{150, 107, 239},
                           PROBE{150, 150, 237}}) {
        EXPECT_EQ(Entry(p.u32Entry), At(p.x, p.y)) << p.x << "," << p.y;
    }
}

TEST_F(DialogTest, DialogHeightsFollowTheChoiceAndLineRules)
{
    struct CASE {
        bool bChoice;
        S32 s32Height; // M + 16
    };
    // A dialog with choices is 96 rows high and one without is 128. Centred on 480 rows, they
    // start at rows 192 and 176.
    for (const CASE &c : {CASE{true, 96}, CASE{false, 128}}) {
        G_BMP_vSetBlack();
        if (c.bChoice) {
            U_DIALOG_vDrawDialogWithConfirm(m_pBitmap, G_TEXT(), Text("Hi"), Font17(), Text("No"), Text("Yes"),
                                            JUSTIFICATION_CENTER, JUSTIFICATION_CENTER, TRUE, TRUE, FALSE, 0);
        } else {
            U_DIALOG_vDrawDialog(m_pBitmap, Text("Hi"), Font17(), nullptr, nullptr, JUSTIFICATION_CENTER,
                                 JUSTIFICATION_CENTER);
        }
        const S32 Wb = static_cast<S32>(Width("Hi")) + 94;
        const S32 x0 = (800 - Wb) / 2;
        const S32 y0 = (480 - c.s32Height) / 2;
        EXPECT_EQ(Entry(32), At(x0, y0));
        EXPECT_EQ(Entry(32), At(x0 + Wb - 1, y0 + c.s32Height - 1));
        // One row above and one column to the left must not be outline, which pins the frame's
        // size and not just its presence.
        EXPECT_NE(Entry(32), At(x0, y0 + c.s32Height));
        EXPECT_NE(Entry(32), At(x0 - 1, y0));
    }
}

// The banner keeps under the bars at the top of the screen: the cursor bar
// (56 rows); in the instrument views the compass bar (85), with the cursor
// bar under it (143) but in the bird's-eye cursor's pane, which has no
// cursor bar (87).
TEST_F(DialogTest, AlarmBannerSitsUnderTheCursorBox)
{
    struct CASE {
        bool bCursor;
        bool bInstrument;
        bool bBirdsEyeCursor;
        S32 s32Bottom; // 480 - K - H - 1 with H = 80 for two lines
    };
    // Lambdas that convert to plain function pointers cannot capture, so the case under test
    // reaches the hooks through a static.
    static CASE s_now{};
    static constexpr SHELL_NAV_HOOKS s_hooks = {
        .pfnClearGoToMenu = nullptr,
        .pfnGoToWaypointInMenu = nullptr,
        .pfnIsMyInstrumentView = [](LAYER_ID) -> BOOLEAN { return s_now.bInstrument ? TRUE : FALSE; },
        .pfnIsMyBirdsEyeCursorView = [](LAYER_ID, SPLIT_WINDOW_TYPE) -> BOOLEAN {
            return s_now.bBirdsEyeCursor ? TRUE : FALSE;
        },
    };
    SHELL_vInstallNavHooks(&s_hooks);
    const std::string text = "Shallow water \\n alarm";
    // The space K taken by the bars is 0, 56, 0, 85, 143 and 87 in this order. For the second case
    // 480 - 56 - 80 - 1 gives 343. In the third the bird's-eye cursor's pane has no cursor bar, so
    // K is 0 although the cursor is on.
    for (const CASE &c : {CASE{false, false, false, 399}, CASE{true, false, false, 343},
                          CASE{true, false, true, 399}, CASE{false, true, false, 314},
                          CASE{true, true, false, 256}, CASE{true, true, true, 312}}) {
        SCOPED_TRACE(testing::Message() << "cursor " << c.bCursor << ", instrument " << c.bInstrument
                                        << ", bird's-eye cursor " << c.bBirdsEyeCursor);
        s_now = c;
        G_BMP_vSetBlack();
        EXPECT_FALSE(H_DATABASE_bUpdateEverythingU32(FCID("ICAC"), c.bCursor ? 1 : 0, P_NORMAL, D_UNKNOWN, nullptr,
                                                     DB_TIMEOUT_NEVER));
        U_DIALOG_vDrawDialogAlarm(m_pBitmap, Text(text));
        EXPECT_EQ(Entry(32), At(400, c.s32Bottom));
        EXPECT_EQ(Entry(241), At(400, c.s32Bottom + 78)); // body: rows 3 to I + 2 with I = 76
        EXPECT_EQ(Entry(240), At(400, c.s32Bottom + 79)); // rows I + 3 and I + 4
        EXPECT_EQ(0, At(400, c.s32Bottom + 81));
    }
    // The loop uses only EXPECT checks, so a failed case still gets here and the hooks do not stay
    // installed for later tests.
    SHELL_vInstallNavHooks(nullptr);
}

TEST_F(DialogTest, NotificationBannerIsAnchoredAtTheBottom)
{
    // The banner takes rows 0 to 34: row 34 is its top outline and row 35 is still background.
    U_DIALOG_vDrawDialogGenericNotification(m_pBitmap, Text("Simulating"));
    EXPECT_EQ(Entry(236), At(0, 10));
    EXPECT_EQ(Entry(236), At(400, 32));
    EXPECT_EQ(Entry(32), At(400, 34));
    EXPECT_EQ(Entry(238), At(799, 10));
    EXPECT_EQ(0, At(400, 35));
    // The text is drawn in white inside the message area.
    bool bWhite = false;
    for (S32 x = 300; x < 500 && !bWhite; ++x) {
        for (S32 y = 4; y < 30 && !bWhite; ++y) {
            bWhite = At(x, y) == 0xFFFF;
        }
    }
    EXPECT_TRUE(bWhite);
}

TEST_F(DialogTest, MessageBlockHeightAndOverlongLinesStayInTheirBuffers)
{
    const POINT pt{10, 200};
    const U32 u32Pitch = G_FONTS_u32GetHeight(Font17()) + 3;
    // The limit holds "one" but not both words, so there are two lines. The height is the number
    // of lines times font height plus spacing, plus 2.
    EXPECT_EQ(2 * u32Pitch + 2, U_DIALOG_u32DrawMessageBlock(m_pBitmap, Text("one two"), Font17(), 3,
                                                             JUSTIFICATION_LEFT, JUSTIFICATION_BOTTOM, &pt,
                                                             Width("one") + 3, 0x0001, 0xFFFF));
    // A line of 400 narrow characters: longer than any line buffer.
    const std::string wide(400, 'i');
    // A limit of 4000 is far wider than the screen and keeps all 400 characters on one line, hence
    // a single pitch in the height.
    EXPECT_EQ(u32Pitch + 2, U_DIALOG_u32DrawMessageBlock(m_pBitmap, Text(wide), Font17(), 3, JUSTIFICATION_LEFT,
                                                         JUSTIFICATION_BOTTOM, &pt, 4000, 0x0001, 0xFFFF));
    // Nothing is compared here; the dialog only has to get through the same long line, this time
    // with a title.
    U_DIALOG_vDrawDialogWithConfirm(m_pBitmap, Text("Title"), Text(wide), Font17(), Text("No"), Text("Yes"),
                                    JUSTIFICATION_LEFT, JUSTIFICATION_CENTER, TRUE, TRUE, TRUE, 0);
}

TEST_F(DialogTest, NotificationWithIconShowsAShortenedPrefix)
{
    std::string text;
    for (int i = 0; i < 20; ++i) {
        text += "message ";
    }
    // The text is 160 characters long, yet the banner's top outline must stay at row 34, as for a
    // short notification.
    U_DIALOG_vDrawDialogGenericNotificationWithIcon(m_pBitmap, Text(text), ICON_NORMAL_MESSAGE);
    // The icon stands at the left of the one-line banner, the text after it.
    bool bIcon = false;
    for (S32 x = 9; x < 33 && !bIcon; ++x) {
        for (S32 y = 3; y < 27 && !bIcon; ++y) {
            const COLOR c = At(x, y);
            // Any colour other than the message area's fill and the cleared background counts as
            // part of the icon.
            bIcon = c != Entry(237) && c != 0;
        }
    }
    EXPECT_TRUE(bIcon);
    EXPECT_EQ(Entry(32), At(400, 34));
}

} // namespace

namespace {

// A sheet of dialogs for review by eye: dialog_sheet.png in the build tree's
// test folder (the pixel checks above are the test; the sheet is the picture).
TEST_F(DialogTest, ReviewSheet)
{
    // Replaces the marker colours with the standard palette, so that the picture shows the colours
    // of the screen. SetUp puts the markers back for the next test.
    COLOR_vSetStandardPalette();
    U_DIALOG_vDrawDialogWithConfirm(m_pBitmap, Text("Confirm"), Text("Delete all waypoints? This cannot be undone."),
                                    Font17(), Text("No"), Text("Yes"), JUSTIFICATION_CENTER, JUSTIFICATION_CENTER,
                                    TRUE, TRUE, TRUE, 0);
    U_DIALOG_vDrawDialogAlarm(m_pBitmap, Text("Shallow water alarm"));
    U_DIALOG_vDrawDialogGenericNotificationWithIcon(m_pBitmap,
                                                    Text("A message from a phone, long enough to be cut short "
                                                         "with an ellipsis at the end of the banner line"),
                                                    ICON_NORMAL_MESSAGE);
    const POINT pt{20, 300};
    U_DIALOG_vDrawMessageBlockOutlined(m_pBitmap, Text("Simulator \\n running"), Font17(), 2, JUSTIFICATION_CENTER,
                                       JUSTIFICATION_TOP, &pt, 150, 0x0000, 0xFFFF, 0xFFE0);
    EXPECT_TRUE(test_support::WritePng(reinterpret_cast<const U16 *>(m_pBitmap->pBuffer), 800, 480, 800,
                                       std::string(VIEW_SHEET_DIR) + "/dialog_sheet.png"));
}

} // namespace
