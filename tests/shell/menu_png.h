// Screen pictures of the menu tests compared with reviewed PNGs kept in
// tests/shell/pictures/. A pixel matches when each of its red, green and
// blue differs by at most kChannelTolerance (8-bit values); a picture
// matches when at most kPixelTolerancePerMille of its pixels do not (room
// for small font-rasteriser differences, none for a moved or missing panel).
//
// Regenerate the pictures (then review them by eye before committing):
//     CORVEL_UPDATE_PICTURES=1 build/test/tests/shell/menu_draw_test
// A mismatch writes the drawn picture beside the test as <name>.actual.png.
#pragma once

#include <string>

#include "g_types.h"

inline constexpr int kChannelTolerance = 24;
inline constexpr int kPixelTolerancePerMille = 5;

// Empty when the bitmap matches the reviewed picture <name>.png (or was
// written as it, when regenerating); otherwise what differs.
std::string MenuPictureMismatch(const BITMAP &bmp, const std::string &sName);
