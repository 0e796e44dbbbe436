// The production-test screen (drawn on the view task under RES_INLINETEST)
// and the stored test parameters.
#include "u_inlinetest.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "color.h"
#include "g_bmp.h"
#include "g_box.h"
#include "g_string.h"
#include "h_database.h"
#include "h_memory.h"
#include "item_priority.h"
#include "l_mbox.h"
#include "linuxsvc.h"
#include "t_inlinetest_internal.h"
#include "t_nvram.h"
#include "t_startup.h"
#include "u_dialog.h"
#include "u_fonts.h"
#include "u_wstring.h"

// Writes in this file whose result is cast away ((void)): test-mode keys written at P_TESTMODE: only P_HIGHEST
// outranks them, and its value is meant to stand.

namespace {

constexpr COLOR s_colDisplayTest[4] = {0x001F, 0x07E0, 0xF800, 0x0000}; // blue, green, red, black
// Working block of the parameter loader: the stored block is read into it, converted from it and,
// if it was an older layout, overwritten with the current form and stored again.
SONAR_DATA_BLOCK SDBSonar;

// Asked for at each draw, so a change of language picks the other font on the next one.
const FONT_DEF *s_pFont()
{
    return U_WSTRING_bIsUnicodeLanguage() ? arialuni_size17_font_def_ptr : myriad_pro_bold_size17_font_def_ptr;
}

COLOR s_color(U32 u32Index)
{
    return gCOLOR_pcolColorTable[u32Index];
}

// Indexed directly by eCurrentKey, so the order must follow the key enumeration: a press prompt at
// each even index, its release at the next odd one. Each text must end in one full stop, because
// the draw code cuts off the last character before sending it.
const char *const s_apcKeyPrompts[16] = {
    "Press VIEW Key.",          "Release VIEW Key.",          "Press MENU Key.",
    "Release MENU Key.",        "Press EXIT Key.",            "Release EXIT Key.",
    "Press POWER Key.",         "Release POWER Key.",         "Press Cursor North Key.",
    "Release Cursor North Key.", "Press Cursor South Key.",   "Release Cursor South Key.",
    "Press Cursor East Key.",   "Release Cursor East Key.",   "Press Cursor West Key.",
    "Release Cursor West Key.",
};

// Looks up the NVRAM task's mailbox, sends the command with pBlock as its data block and waits on
// SEMA_TEST_PARAMS for the reply. FALSE means the mailbox key was not found, the send did not
// succeed, or the task left bSuccess at FALSE. The caller owns both the message and the block, and
// both must stay valid for the whole call.
BOOLEAN s_bNvram(MSG_SONAR_DATA *pMsg, CMD_ID eCmd, SONAR_DATA_BLOCK *pBlock)
{
    U32 u32Mbox = 0;
    if (H_DATABASE_bFetchU32(FCID("TNVR"), &u32Mbox, nullptr, nullptr) == FALSE) {
        return FALSE;
    }
    // Clearing the message makes bSuccess start as FALSE, so only an answer that sets it can
    // report success.
    std::memset(pMsg, 0, sizeof *pMsg);
    pMsg->Header.Cmd = eCmd;
    pMsg->pSonarData = pBlock;
    if (L_MBOX_SendWait(static_cast<MBOX>(u32Mbox), pMsg, NORMAL_PRIORITY, SEMA_TEST_PARAMS) != lsSUCCESS) {
        return FALSE;
    }
    return pMsg->bSuccess;
}

// Builds the value byte by byte, lowest byte first, so the offset needs no alignment: 0A 00 00 00
// reads as 10.
U32 s_u32At(const U8 *pu8, U32 u32Offset)
{
    return static_cast<U32>(pu8[u32Offset]) | static_cast<U32>(pu8[u32Offset + 1]) << 8 |
           static_cast<U32>(pu8[u32Offset + 2]) << 16 | static_cast<U32>(pu8[u32Offset + 3]) << 24;
}

S16 s_s16Float(const U8 *pu8, U32 u32Offset)
{
    const U32 u32 = s_u32At(pu8, u32Offset);
    float f = 0;
    std::memcpy(&f, &u32, sizeof f);
    return static_cast<S16>(static_cast<S32>(f));
}

} // namespace

// The production test's texts are 8-bit in every language: each is widened
// where the language's texts are 16-bit.
void U_INLINETEST_vDrawStatusMessage(BITMAP *pBitmap, const char *pStatusMessage)
{
    const G_STRING_IN_FORM message(pStatusMessage);
    U_DIALOG_vDrawDialog(pBitmap, message.text(), s_pFont(), nullptr, nullptr, JUSTIFICATION_CENTER,
                         JUSTIFICATION_SCREEN_CENTER);
}

void U_INLINETEST_vDrawKeyMessage(BITMAP *pBitmap, const char *pKeyMessage, const char *pLastKeyAction,
                                  const char *pPrevKeyAction)
{
    U_INLINETEST_vDrawStatusMessage(pBitmap, pKeyMessage);
    // Y grows upwards here: the last key text starts at 28, near the bottom edge.
    POINT pt{2, 28};
    const G_STRING_IN_FORM last(pLastKeyAction);
    const G_STRING_IN_FORM previous(pPrevKeyAction);
    const U32 u32Height = U_DIALOG_u32DrawMessageBlock(pBitmap, last.text(), s_pFont(), 0, JUSTIFICATION_LEFT,
                                                       JUSTIFICATION_TOP, &pt, 800, s_color(35), s_color(32));
    // Moving up by the height just drawn puts the previous text directly above the last one,
    // however tall that block was.
    pt.y += static_cast<S32>(u32Height);
    (void)U_DIALOG_u32DrawMessageBlock(pBitmap, previous.text(), s_pFont(), 0, JUSTIFICATION_LEFT, JUSTIFICATION_TOP,
                                       &pt, 800, s_color(35), s_color(32));
}

void U_INLINETEST_vDrawSonarData(BITMAP *pBitmap, const char *pKeyMessage, U32 u32DataLine)
{
    const S32 s32Y = pBitmap->s32ClipTop - pBitmap->pixels_high * (static_cast<S32>(u32DataLine) - 1) / 8 - 2;
    POINT pt{0, s32Y};
    const G_STRING_IN_FORM message(pKeyMessage);
    const S32 s32Text = static_cast<S32>(G_STRING_u32GetWidth(s_pFont(), message.text())) + 8;
    // The box is as wide as its text plus 8, but stays 2 narrower than the bitmap.
    const S32 s32Width = std::min(s32Text, pBitmap->pixels_wide - 2);
    U_DIALOG_vDrawMessageBlockOutlined(pBitmap, message.text(), s_pFont(), 0, JUSTIFICATION_CENTER, JUSTIFICATION_TOP,
                                       &pt, static_cast<U32>(s32Width), s_color(35), s_color(32), s_color(32));
}

BOOLEAN U_INLINETEST_bWriteSonarData(SONAR_DATA_BLOCK *pSonar)
{
    // The message can live on the stack because the call waits for the reply before returning.
    MSG_SONAR_DATA msg;
    return s_bNvram(&msg, CMD_ID_WRITE_SONAR_DATA, pSonar);
}

// Fills p from a block in any of three layouts and leaves the block itself unchanged. Storing the
// result is the caller's work.
void U_INLINETEST_vConvertTestParameters(const SONAR_DATA_BLOCK *pBlock, V3_TEST_PARAMETERS *p)
{
    const auto *pu8 = reinterpret_cast<const U8 *>(pBlock);
    // The two older layouts begin with their beam count, so a first word above 9 marks the current
    // form, which needs unpacking but no conversion.
    if (s_u32At(pu8, 0) > 9) {
        T_INLINETEST_vGetParameters(pu8, p);
        return;
    }
    // The older layouts carry no version, so the position of the last non-zero byte tells them
    // apart: a block with nothing set from byte 301 on counts as V1. An all-zero block leaves
    // s32Last at -1 and is also taken as V1.
    S32 s32Last = -1;
    for (S32 i = sizeof(SONAR_DATA_BLOCK) - 1; i >= 0; --i) {
        if (pu8[i] != 0) {
            s32Last = i;
            break;
        }
    }
    const bool bV1 = s32Last < 301;
    // Array offsets, beam count and float offsets of the two layouts.
    const U32 u32Beams = bV1 ? 5 : 8;
    // Both layouts start their arrays at 12 and pack them back to back, one 32-bit value per beam.
    // Five beams take 20 bytes, so the V1 minimum depths start at 32; eight take 32 bytes, so
    // those of V2 start at 44.
    const U32 u32Freq = 12;
    const U32 u32MinDepth = bV1 ? 32 : 44;
    const U32 u32MaxDepth = bV1 ? 52 : 76;
    const U32 u32MinPeak = bV1 ? 72 : 108;
    const U32 u32MaxPeak = bV1 ? 92 : 140;
    const U32 u32Noise = bV1 ? 112 : 172;
    const U32 u32Floats = bV1 ? 252 : 396;
    std::memset(p, 0, sizeof *p);
    p->u32Version_X10 = 30;
    // Copied from the block as it stands; the number of rows filled below depends on the layout,
    // not on this count.
    p->u8NumberSonarBeams = static_cast<U8>(s_u32At(pu8, 0));
    p->s16MinSpeed = s_s16Float(pu8, u32Floats);
    p->s16MaxSpeed = s_s16Float(pu8, u32Floats + 4);
    p->s16MinTransducerTemp = s_s16Float(pu8, u32Floats + 8);
    p->s16MaxTransducerTemp = s_s16Float(pu8, u32Floats + 12);
    // The voltages sit at +24 and +28; the bytes from +16 to +23 are not carried over.
    p->s16MinVoltage = s_s16Float(pu8, u32Floats + 24);
    p->s16MaxVoltage = s_s16Float(pu8, u32Floats + 28);
    if (!bV1) {
        // These three are single bytes, unlike the 32-bit values around them.
        p->s16MaxCNOvalue = pu8[448];
        p->s16MinCNOvalue = pu8[449];
        p->s16SatelliteNo = pu8[450];
        p->s16MinPaddleWheelTemp = s_s16Float(pu8, 464);
        p->s16MaxPaddleWheelTemp = s_s16Float(pu8, 468);
    }
    // A V1 block names neither the carrier limits, the speed-sensor
    // temperatures, the bandwidth nor rows 5-7: those stay 0.
    const S16 s16Bandwidth = bV1 ? 0 : pu8[472];
    // Goes through all eight rows even for V1, because the receiver number depends only on the
    // row: 0 for rows 0-1, 2 for rows 2-4 and 1 for rows 5-7.
    for (U32 b = 0; b < 8; ++b) {
        V3_BEAM_DATA &row = p->aBeamData[b];
        row.s16RecieverNumber = b < 2 ? 0 : (b < 5 ? 2 : 1);
        row.s16Bandwidth = s16Bandwidth;
        // Must come after the two assignments above, which rows without stored beam data still
        // need.
        if (b >= u32Beams) {
            continue;
        }
        row.s16TransmitFrequency = static_cast<S16>(s_u32At(pu8, u32Freq + 4 * b));
        // For row 2 this reads offset 32 + 8 = 40 in V1 and 44 + 8 = 52 in V2; the 32-bit value is
        // then narrowed to 16 bits.
        row.s16MinDepth = static_cast<S16>(s_u32At(pu8, u32MinDepth + 4 * b));
        row.s16MaxDepth = static_cast<S16>(s_u32At(pu8, u32MaxDepth + 4 * b));
        row.s16MinSignalLevel = static_cast<S16>(s_u32At(pu8, u32MinPeak + 4 * b));
        row.s16MaxSignalLevel = static_cast<S16>(s_u32At(pu8, u32MaxPeak + 4 * b));
        row.s16NoiseFloor = static_cast<S16>(s_u32At(pu8, u32Noise + 4 * b));
    }
}

void U_INLINETEST_vLoadTestParametersUserTest(V3_TEST_PARAMETERS *v3TestParams)
{
    MSG_SONAR_DATA msg;
    (void)s_bNvram(&msg, CMD_ID_READ_SONAR_DATA, &SDBSonar);
    // The same test as in the converter, so the block is written back exactly when an older layout
    // was converted. It has to be made before the block is overwritten below.
    const bool bCurrent = s_u32At(reinterpret_cast<const U8 *>(&SDBSonar), 0) > 9;
    U_INLINETEST_vConvertTestParameters(&SDBSonar, v3TestParams);
    if (bCurrent) {
        return;
    }
    // The old contents are no longer needed once v3TestParams is filled, so the same block takes
    // the current form.
    T_INLINETEST_vPutParameters(v3TestParams, reinterpret_cast<U8 *>(&SDBSonar));
    (void)s_bNvram(&msg, CMD_ID_WRITE_SONAR_DATA, &SDBSonar);
    (void)H_DATABASE_bUpdateEverythingU32(FCID("STTP"), 0x40020BF7, P_TESTMODE, D_UNKNOWN, nullptr, DB_TIMEOUT_NEVER);
}

// Draws the screen of the current test from the shared state, which it reads through a reference
// rather than a copy. The mutex is therefore held until the last draw call, and each case must
// leave by break: a return inside the switch would keep the mutex locked.
void T_INLINETEST_vDrawTestLayer(BITMAP *pBitmap, WINDOW_SPECIFICATION *psWindowSpec)
{
    L_MUTEX_LockWait(RES_INLINETEST);
    const INLINETEST_STATE &s = g_sInlineTest;
    G_BMP_vSet(pBitmap, s_color(35));
    const char *pcResult = s.eTestResult == PENDING ? "PENDING" : (s.eTestResult == PASS ? "PASS" : "FAIL");
    char ac[INLINETEST_TEXT_BYTES + 64];
    // Gives "Speed = Missing" while pending and, for example, "Speed = 12--PASS" afterwards. The
    // cast to int lets a value stored as 0xFFFFFFFE show as -2.
    auto reading = [&](const char *pcHead) {
        if (s.eTestResult == PENDING) {
            std::snprintf(ac, sizeof ac, "%sMissing", pcHead);
        } else {
            std::snprintf(ac, sizeof ac, "%s%d--%s", pcHead, static_cast<int>(s.u32DisplayValue), pcResult);
        }
    };
    switch (s.eCurrentTest) {
    case TESTING_KEYPAD:
        // A key past the last one has no prompt: the background stays blank and nothing is sent.
        if (s.eCurrentKey <= LAST_KEY) {
            const char *pcPrompt = s_apcKeyPrompts[s.eCurrentKey];
            U_INLINETEST_vDrawKeyMessage(pBitmap, pcPrompt, s.strLastKeyAction, s.strPrevKeyAction);
            std::string sLine(pcPrompt);
            sLine.pop_back(); // the station gets the prompt without its full stop
            // Runs on each draw in this state, so a redraw sends the prompt again.
            T_INLINETEST_vSendString(sLine.c_str());
        }
        break;
    case TESTING_DISPLAY:
        if (s.s32DisplaySplash != 0) {
            T_STARTUP_vDisplaySplashScreen(pBitmap, psWindowSpec);
        } else {
            // -1 selects from the test palette, any other value is the colour itself. The mask
            // keeps the index within the four entries: 5 & 3 = 1, green.
            const COLOR color = s.s32DisplayColor == -1 ? s_colDisplayTest[s.s32DisplayNextColor & 3]
                                                        : static_cast<COLOR>(s.s32DisplayColor);
            const POINT pt{0, 0};
            G_BOX_vDrawFilled(pBitmap, color, &pt, 800, 480);
        }
        break;
    case TESTING_BACK_LIGHT: U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Back Light "); break;
    case TESTING_BUZZER: U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Audio Press MENU if Good"); break;
    case TESTING_SONAR: {
        const U8 u8Row = s.u8CurrentBeam;
        // A row of 8 or more shows the frequency of row 0, which keeps the index inside the table;
        // the two text lookups still get the row number unchanged.
        std::snprintf(ac, sizeof ac, "%s %d %s %s", "Sonar Frequency   ",
                      s.testParams.aBeamData[u8Row < 8 ? u8Row : 0].s16TransmitFrequency,
                      T_INLINETEST_pcBeamFrequencyText(u8Row), T_INLINETEST_pcBeamSwitchText(u8Row));
        U_INLINETEST_vDrawSonarData(pBitmap, ac, 1);
        std::snprintf(ac, sizeof ac, "Depth   %d%s", s.sonar.u16Depth, s.sonar.bDepthPass ? "   PASS" : "   FAIL");
        U_INLINETEST_vDrawSonarData(pBitmap, ac, 5);
        std::snprintf(ac, sizeof ac, "Signal   %d%s", s.sonar.u16Signal, s.sonar.bSignalPass ? "   PASS" : "   FAIL");
        U_INLINETEST_vDrawSonarData(pBitmap, ac, 6);
        std::snprintf(ac, sizeof ac, "Noise   %d%s", s.sonar.u16Noise, s.sonar.bNoisePass ? "   PASS" : "   FAIL");
        U_INLINETEST_vDrawSonarData(pBitmap, ac, 7);
        break;
    }
    case TESTING_SPEED:
        reading("Speed = ");
        U_INLINETEST_vDrawStatusMessage(pBitmap, ac);
        break;
    case TESTING_TRANSDUCER_WATER_TEMPERATURE:
    case TESTING_SPEED_WATER_TEMPERATURE: {
        reading(s.eCurrentTest == TESTING_TRANSDUCER_WATER_TEMPERATURE ? "Water Temp. from Transducer = "
                                                                       : "Water Temp. from Speed Port = ");
        // Starting at 5 with a width of 790 leaves a margin of 5 on both sides of an 800-pixel
        // screen.
        const POINT pt{5, 240};
        const G_STRING_IN_FORM line(ac);
        U_DIALOG_vDrawMessageBlockOutlined(pBitmap, line.text(), s_pFont(), 3, JUSTIFICATION_CENTER,
                                           JUSTIFICATION_CENTER, &pt, 790, s_color(35), s_color(32),
                                           s_color(130));
        break;
    }
    case TESTING_BATTERY_VOLTAGE:
        // Does not use reading(), because a pending voltage shows the bare heading without
        // "Missing".
        if (s.eTestResult == PENDING) {
            std::snprintf(ac, sizeof ac, "Battery Voltage = ");
        } else {
            std::snprintf(ac, sizeof ac, "Battery Voltage = %d--%s", static_cast<int>(s.u32DisplayValue), pcResult);
        }
        U_INLINETEST_vDrawStatusMessage(pBitmap, ac);
        break;
    case TESTING_NAND_MAP:
    case TESTING_NAND_SIM:
    case TESTING_EXTERNAL_NMEA:
    case TEST_TRANSDUCER_ID:
    case TESTING_MFI:
    case TESTING_BLUETOOTH: {
        // Bluetooth is the final else, so a test added to the case labels above needs its own arm
        // here or it appears under the Bluetooth heading.
        const char *pcHead = s.eCurrentTest == TESTING_NAND_MAP        ? "NAND Map Test "
                             : s.eCurrentTest == TESTING_NAND_SIM      ? "NAND Simulator Test "
                             : s.eCurrentTest == TESTING_EXTERNAL_NMEA ? "External NMEA Test "
                             : s.eCurrentTest == TEST_TRANSDUCER_ID    ? "Transducer ID Test "
                             : s.eCurrentTest == TESTING_MFI           ? "MFI Chip Test "
                                                                       : "Bluetooth Test ";
        std::snprintf(ac, sizeof ac, "%s%s", pcHead, pcResult);
        U_INLINETEST_vDrawStatusMessage(pBitmap, ac);
        break;
    }
    case TESTING_FINISHED_PASS: U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Passed"); break;
    case TESTING_FINISHED_FAIL: U_INLINETEST_vDrawStatusMessage(pBitmap, "Testing Failed"); break;
    // Any other state shows the starting text held in the shared state.
    default: U_INLINETEST_vDrawStatusMessage(pBitmap, s.strStartingTest); break;
    }
    L_MUTEX_Unlock(RES_INLINETEST);
}
