// Test fixture of the chart-drawing library: a context over a buffer of
// exactly its size (so AddressSanitizer sees any write beyond it), set up as
// the plotter sets up its contexts, with helpers to read what was drawn.
#pragma once

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "gp_gl.h"

typedef std::pair<int, int> PX; // (x, row), physical
typedef std::set<PX> PIXELS;

struct Canvas {
    std::vector<U32> words;
    GR_CONTEXT gc{};

    Canvas(SINT width, SINT height) : words(static_cast<size_t>((width + 1) / 2) * static_cast<size_t>(height), 0) {
        gr_InitGC(&gc, width, height, words.data());
        // What every caller does right after gr_InitGC.
        gr_SetPatternStatus(&gc, 0);
        gr_SetBitmapZoom(&gc, 1, 1);
        gr_SetBitmapDirection(&gc, 0);
        gr_SetColor(&gc, static_cast<SINT>(0x80000000u | 0xFFFFu));
    }

    SINT Width() const { return gc.pixdim.pw; }
    SINT Height() const { return gc.pixdim.ph; }
    U16 At(int x, int row) { return gf_GetPixel(&gc, x, row); }
    void Clear() { std::fill(words.begin(), words.end(), 0u); }

    // Every pixel that is not 0.
    PIXELS Lit() {
        PIXELS lit;
        for (int row = 0; row < Height(); ++row)
            for (int x = 0; x < Width(); ++x)
                if (At(x, row) != 0) lit.insert({x, row});
        return lit;
    }

    // Pixels of one colour.
    PIXELS Lit(U16 colour) {
        PIXELS lit;
        for (int row = 0; row < Height(); ++row)
            for (int x = 0; x < Width(); ++x)
                if (At(x, row) == colour) lit.insert({x, row});
        return lit;
    }

    // Physical clip rectangle set directly (inclusive).
    void SetClip(int xlo, int rowlo, int xhi, int rowhi) {
        gc.cliporig = PIXELPOS{xlo, rowlo};
        gc.cliplim = PIXELPOS{xhi, rowhi};
    }

    // A picture of a region for failure messages: '#' lit, '.' not.
    std::string Picture(int x0, int row0, int x1, int row1) {
        std::ostringstream s;
        for (int row = row0; row <= row1; ++row) {
            s << '\n';
            for (int x = x0; x <= x1; ++x) s << (At(x, row) ? '#' : '.');
        }
        return s.str();
    }
};

inline PIXELS Rect(int xlo, int rowlo, int xhi, int rowhi) {
    PIXELS p;
    for (int row = rowlo; row <= rowhi; ++row)
        for (int x = xlo; x <= xhi; ++x) p.insert({x, row});
    return p;
}

inline PIXELS Union(PIXELS a, const PIXELS &b) {
    a.insert(b.begin(), b.end());
    return a;
}

inline std::string Describe(const PIXELS &p) {
    std::ostringstream s;
    for (const PX &px : p) s << '(' << px.first << ',' << px.second << ')';
    return s.str();
}

// A direct colour for gr_SetColor.
inline SINT Direct(U16 colour) { return static_cast<SINT>(0x80000000u | colour); }
