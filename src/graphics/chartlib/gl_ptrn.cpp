// Chart-drawing library: the plotter's pattern block, registered by the
// navigation task when it starts.
#include "gp_gl.h"

namespace {

constexpr SINT kSide = 8;     // pixels across and rows of each pattern
constexpr SINT kBytes = 8;    // bytes per pattern: one per row
constexpr SINT kPatterns = 3; // patterns in the block

// Bits are read least significant first and the position advances before
// it is read, so the dashed line's pixels go off, on, on, off, off, on, on,
// off, ... from a line's first pixel. Nothing selects patterns 1 and 2; they
// are every bit set, so a line that did would draw solid, as a line does
// whose pattern is missing.
constexpr UCHAR kDash = 0xCC;
constexpr UCHAR kSolid = 0xFF;
const UCHAR s_aucPlotterPatterns[kPatterns * kBytes] = {
    kDash,  kDash,  kDash,  kDash,  kDash,  kDash,  kDash,  kDash,  // GL_PLOTTER_DASH
    kSolid, kSolid, kSolid, kSolid, kSolid, kSolid, kSolid, kSolid, // unused
    kSolid, kSolid, kSolid, kSolid, kSolid, kSolid, kSolid, kSolid, // unused
};
static_assert(sizeof s_aucPlotterPatterns == kPatterns * kBytes, "three patterns of eight bytes");
static_assert(GL_PLOTTER_PATTERNS < GL_PATTERN_TYPES, "the block's type lies in the pattern table");

} // namespace

UINT32 gr_InitPlotterPatterns(void) {
    return gr_InitPattern(s_aucPlotterPatterns, GL_PLOTTER_PATTERNS, kSide, kSide, kBytes);
}
