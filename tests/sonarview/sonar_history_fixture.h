// What the history tests share: a fake accumulator per beam (the process
// task's column hand-out is wrapped to read it), the pictures set up as the
// task does, and window 0 laid out by hand.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "shell_test_support.h"
#include "t_n_history_internal.h"

namespace history_test {

// What the next hand-out of a beam returns.
struct FAKE_BEAM {
    ACCUMULATOR_STATUS eStatus = ACCUMULATOR_HAD_NO_DATA;
    std::vector<U8> vSamples;       // amplitudes by 26 us sample
    float fDepthMetres = 0.0f;      // bottom of the column
    U32 u32SmoothedDepth = 0;       // bottom in samples
    BOOLEAN bNoise = FALSE;
};
extern FAKE_BEAM g_aFake[5];
extern U32 g_u32Clears;             // calls of the accumulators' clear
extern U32 g_u32VerifyCalls;        // window layouts asked for by renderers

// A water column with a bottom: weak scatter above, a strong bottom echo
// from the depth down, fading below; fish echoes where asked.
std::vector<U8> Column(float fDepthMetres, float fFishMetres = 0.0f);

// Fresh records, store and rings; palette 1; every fake beam without data;
// window 0 shows the blended picture over 0 to fLowerMetres (manual range,
// so the intake's automatic range stays out of the way).
void FreshPictures(float fLowerMetres = 20.0f);
// The 2-D grey table of the tests: amplitude a in colour-table entry a / 8.
void UseTestGreyTable();
// Window w shows picture Beam over 0 to fLowerMetres.
void LayOutWindow(U32 w, BEAM Beam, float fLowerMetres);
// 820 columns of a bottom rolling between 8 and 14 m with a fish arch at 5 m
// in the middle, handed to the intake for each beam in turn; with
// bSmoothed the hand-out also carries the bottom in samples.
void SineBottomColumns(std::initializer_list<BEAM> beams, BOOLEAN bSmoothed = FALSE);
// Fresh pictures over 0-20 m with the rolling bottom of SineBottomColumns on
// both beams: blended in window 0, or with two windows each beam in its own
// (the low frequency in window 1, 200 kHz in window 0).
void SineScene(U32 u32Windows = 1);
// The whole screen as one pane of a view; s32Left moves its left edge.
WINDOW_SPECIFICATION FullScreenSpec(LAYER_ID eLayer, S32 s32Left = 0);

// Runs body on a task thread of its own, so that the kernel's mutexes see
// another owner than the test's thread; the result of L_TASK_Start. One
// such task at a time: the body must have returned before the next start
// (a start waits for the previous task's thread to end).
S32 RunAsTask(std::function<void()> body);

// The sonar cursor on at a point of the window a renderer gave it, with the
// depth it reads out; Off() ends it again.
struct CursorOn {
    CursorOn(POINT at, float fDepthMetres);
    ~CursorOn();
    CursorOn(const CursorOn &) = delete;
    CursorOn &operator=(const CursorOn &) = delete;
};

// A screen page cleared to a colour-table entry, freed at the end.
struct Screen {
    explicit Screen(U32 u32Colour = 35);
    ~Screen();
    Screen(const Screen &) = delete;
    Screen &operator=(const Screen &) = delete;
    BITMAP *p;
};

// A setting's change as the view task hears of it.
inline void Notice(const char (&acKey)[5], U32 u32Value)
{
    MESSAGE_NEW_DATA msg{};
    msg.FourCharId = shell_test::Fcid(acKey);
    msg.dbValue.u32Val = u32Value;
    T_N_HISTORY_vHandleNewData(&msg);
}

} // namespace history_test
