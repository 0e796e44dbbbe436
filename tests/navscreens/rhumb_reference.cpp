/*
 * Turns problems into lines of text for an external command and reads its answers back as rows of
 * three numbers. Metres converts both points of each leg to latitude and longitude, hands the
 * lines to Solve and keeps one number of each answer. Answers belong to their problems by position
 * alone, so a caller must compare the two counts before pairing them.
 */
#include "rhumb_reference.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

namespace rhumb_reference {

std::vector<std::array<double, 3>> Solve(const char *pcOptions, const std::vector<std::string> &vLines)
{
    std::vector<std::array<double, 3>> vAnswers;
    // popen gives one direction only: the problems go in through a file.
    char path[] = "/tmp/nav_rhumbXXXXXX";
    // mkstemp writes the chosen name over the X's in path, which the command line and unlink then
    // use.
    const int fd = mkstemp(path);
    if (fd < 0) {
        ADD_FAILURE() << "no temporary file for RhumbSolve";
        return vAnswers;
    }
    FILE *in = fdopen(fd, "w");
    for (const std::string &sLine : vLines) {
        std::fprintf(in, "%s\n", sLine.c_str());
    }
    std::fclose(in);
    const std::string command = std::string(CORVEL_RHUMBSOLVE) + " " + pcOptions + " < " + path;
    FILE *out = popen(command.c_str(), "r");
    if (out == nullptr) {
        ADD_FAILURE() << "cannot run " << command;
        unlink(path);
        return vAnswers;
    }
    std::array<double, 3> a{};
    while (vAnswers.size() < vLines.size() && std::fscanf(out, "%lf %lf %lf", &a[0], &a[1], &a[2]) == 3) {
        vAnswers.push_back(a);
    }
    pclose(out);
    unlink(path);
    return vAnswers;
}

std::vector<double> Metres(const std::vector<std::pair<POINT, POINT>> &vLegs)
{
    std::vector<std::string> vLines;
    for (const auto &leg : vLegs) {
        POSITION a{}, b{};
        (void)nv_MeterToDegr(&leg.first, &a);
        (void)nv_MeterToDegr(&leg.second, &b);
        char ac[128];
        std::snprintf(ac, sizeof ac, "%.15g %.15g %.15g %.15g", a.lat, a.lon, b.lat, b.lon);
        vLines.push_back(ac);
    }
    std::vector<double> vMetres;
    // In RhumbSolve's inverse mode an answer is azimuth, distance and area, so element 1 is the
    // metres.
    for (const auto &a : Solve("-i -p 9", vLines)) {
        vMetres.push_back(a[1]);
    }
    return vMetres;
}

} // namespace rhumb_reference
