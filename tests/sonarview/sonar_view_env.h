// The sonar windows' test world: seven picture rings and five sample stores
// as the history task makes them, a 2-D and an imaging grey-scale table, and
// synthetic columns (a sloping bottom with a fish arch) written into a store.
#pragma once

#include <gtest/gtest.h>

#include "t_n_history.h"

namespace sonar_view_test {

// Makes the history task's shared records and the database what they are
// at the process start, whatever an earlier case left in them; binds the
// rings and stores to the windows and beams and empties them; the clock, the
// view-change answer and the transducer settle time become the test's.
void ResetWorld();

// Sets the current view (and pane) the way the view task publishes them.
void SetView(LAYER_ID eView, SPLIT_WINDOW_TYPE eSplit = SPLIT_FULL_WINDOW);

// Writes n synthetic columns of a beam into its store, as the column intake
// would; u32SamplesPerColumn samples at factor 1, the bottom at a depth that
// slopes between fTopMetres and fBottomMetres.
void AddStoreColumns(BEAM beam, U32 n, float fFromMetres, float fToMetres);

// Pixel (x, y) of a ring counted from its top-left corner.
COLOR RingPixel(const SONAR_HISTORY &h, U32 x, U32 row);

// The test clock (ms) behind the automatic range's decay.
extern U64 g_u64NowMs;
// How many view-change questions a rebuild asked, and after which number
// the answer turns TRUE (0: never).
extern U32 g_u32ViewQuestions;
extern U32 g_u32ViewChangeAfter;

} // namespace sonar_view_test
