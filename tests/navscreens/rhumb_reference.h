// GeographicLib's RhumbSolve (WGS 84) as the reference the window's
// distances are checked against. The program is found at configure time
// (CORVEL_RHUMBSOLVE; empty when it is not installed).
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "nv_conv.h"

#ifndef CORVEL_RHUMBSOLVE
#define CORVEL_RHUMBSOLVE ""
#endif

namespace rhumb_reference {

// Runs RhumbSolve with pcOptions over one problem per line and returns its
// answers, three numbers a line, in order. Fewer answers than lines (and a
// test failure) when the program cannot be run.
std::vector<std::array<double, 3>> Solve(const char *pcOptions, const std::vector<std::string> &vLines);

// The rhumb-line distance in metres of each leg between two chart points.
std::vector<double> Metres(const std::vector<std::pair<POINT, POINT>> &vLegs);

} // namespace rhumb_reference
