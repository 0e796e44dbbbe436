// The production-test screen's drawing helpers, the store of the test
// parameters in the NVRAM task's sonar data block, and the loader that turns
// an older stored parameter block into the current form.
#pragma once

#include "g_types.h"
#include "h_nvram.h"
#include "t_inlinetest.h"

// A status box with the text in the middle of the screen.
void U_INLINETEST_vDrawStatusMessage(BITMAP *pBitmap, const char *pStatusMessage);
// The key prompt as a status box, the last key text near the bottom of the
// screen and the previous one above it.
void U_INLINETEST_vDrawKeyMessage(BITMAP *pBitmap, const char *pKeyMessage, const char *pLastKeyAction,
                                  const char *pPrevKeyAction);
// An outlined line of the sonar test on data line 1-8 (eighths from the top).
void U_INLINETEST_vDrawSonarData(BITMAP *pBitmap, const char *pKeyMessage, U32 u32DataLine);
// Stores the block through the NVRAM task; FALSE when it is not registered
// or reports failure.
BOOLEAN U_INLINETEST_bWriteSonarData(SONAR_DATA_BLOCK *pSonar);
// Fills the parameters from the stored block, converting a V1 or V2 block
// (and storing the converted one).
void U_INLINETEST_vLoadTestParametersUserTest(V3_TEST_PARAMETERS *v3TestParams);
// The conversion itself, on a block in hand.
void U_INLINETEST_vConvertTestParameters(const SONAR_DATA_BLOCK *pBlock, V3_TEST_PARAMETERS *v3TestParams);
