// The navigation math library: every module's calls.
#pragma once

#include "nv_appwd.h"
#include "nv_calc.h"
#include "nv_conv.h"
#include "nv_distn.h"
#include "nv_types.h"
