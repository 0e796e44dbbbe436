// What the sonar windows use of the sonar processing: the sample store, the
// grey-scale tables and categorising, the resampler, the sharpening filter,
// the best depth and the fish lists. Until their bodies land, the weak ones
// in standin_sonarview_windows.cpp stand in.
#pragma once

#include "datadict.h" // s_grayscale.h names FOURCHARID without it
#include "s_filter.h"
#include "s_fishid.h"
#include "s_fresamp.h"
#include "s_grayscale.h"
#include "s_tsu.h"
#include "t_n_process.h"
