// RGBA and RGB565 pictures. The pixel streams are constant data made at
// build time (the icon set) or pictures made by the caller; the readers take
// them as stored and walk exactly width x height positions. Every write
// passes the clip rectangle cut to the buffer.
#include "g_image.h"

#include <link.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "board.h"
#include "g_image_runs.h"
#include "g_raster.h"

using namespace g_raster;

namespace {

// One 4-byte word of the RGBA stream.
struct Rgba {
    U32 r;
    U32 g;
    U32 b;
    U32 a;
};

Rgba s_Read(const U8 *p) { return Rgba{p[0], p[1], p[2], p[3]}; }

// A word with R = 0x5A and A = 0 repeats the last real pixel G + 256 * B times.
bool s_bIsRun(const Rgba &w) { return w.r == 0x5A && w.a == 0; }
U32 s_u32RunLength(const Rgba &w) { return w.g + 256 * w.b; }

COLOR s_colorOpaque(const Rgba &p) { return COLOR(((p.r >> 3) << 11) | ((p.g >> 2) << 5) | (p.b >> 3)); }

COLOR s_colorBlend256(const Rgba &p, COLOR d)
{
    const U32 a = p.a;
    const U32 r = (a * (p.r >> 3) + (255 - a) * (d >> 11)) >> 8;
    const U32 g = (a * (p.g >> 2) + (255 - a) * ((d >> 5) & 0x3F)) >> 8;
    const U32 b = (a * (p.b >> 3) + (255 - a) * (d & 0x1F)) >> 8;
    return COLOR((r << 11) | (g << 5) | b);
}

COLOR s_colorBlend255(const Rgba &p, COLOR d)
{
    const U32 a = p.a;
    const U32 r = (a * (p.r >> 3) + (255 - a) * (d >> 11)) / 255;
    const U32 g = (a * (p.g >> 2) + (255 - a) * ((d >> 5) & 0x3F)) / 255;
    const U32 b = (a * (p.b >> 3) + (255 - a) * (d & 0x1F)) / 255;
    return COLOR((r << 11) | (g << 5) | b);
}

// The picture fields shared by IMAGE32 and ICON.
struct Picture {
    const U8 *data;
    S64 width;
    S64 height;
};

Picture s_Picture(const IMAGE32 *p) { return Picture{static_cast<const U8 *>(p->data), p->s32Width, p->s32Height}; }
Picture s_Picture(const ICON *p) { return Picture{static_cast<const U8 *>(p->pBitmap), p->nWidth, p->nHeight}; }

// Walks the RGBA stream of an upright picture: visit(row, column, pixel,
// bRepeated) for every position whose pixel is known, run words expanded up
// to the row end (bRepeated true for the positions a run word fills).
// bExpand(row, column) false makes a run word cover one position only.
// Before the first real pixel the last pixel counts as opaque black.
template <typename Visit, typename Expand>
void s_vWalkWords(const Picture &pic, Visit &&visit, Expand &&bExpand)
{
    if (pic.data == nullptr || pic.width <= 0 || pic.height <= 0) {
        return;
    }
    const U8 *p = pic.data;
    Rgba last{0, 0, 0, 255};
    for (S64 row = 0; row < pic.height; ++row) {
        S64 c = 0;
        while (c < pic.width) {
            const Rgba w = s_Read(p);
            p += 4;
            if (!s_bIsRun(w)) {
                last = w;
                visit(row, c, last, false);
                ++c;
                continue;
            }
            if (!bExpand(row, c)) {
                ++c;
                continue;
            }
            const S64 end = std::min<S64>(pic.width, c + s_u32RunLength(w));
            for (; c < end; ++c) {
                visit(row, c, last, true);
            }
        }
    }
}

// The walk for readers that treat repeated pixels like any other:
// visit(row, column, pixel).
template <typename Visit, typename Expand>
void s_vWalk(const Picture &pic, Visit &&visit, Expand &&bExpand)
{
    s_vWalkWords(pic, [&](S64 row, S64 c, const Rgba &px, bool) { visit(row, c, px); }, bExpand);
}

// bExpand of the readers that expand every run word.
constexpr auto s_bExpandAll = [](S64, S64) { return true; };

template <typename Visit>
void s_vWalk(const Picture &pic, Visit &&visit)
{
    s_vWalk(pic, visit, s_bExpandAll);
}

// The pixel behind a blend: read inside the clip rectangle, 0 outside.
COLOR s_colorUnder(const BITMAP *pDest, const Clip &clip, S64 x, S64 y)
{
    return clip.contains(x, y) ? COLOR(*pixelAt(pDest, x, y)) : COLOR(0);
}

// Per-pixel writer with the 255 rule (the icon and partial readers).
void s_vPut255(BITMAP *pDest, const Clip &clip, S64 x, S64 y, const Rgba &px)
{
    if (px.a == 0 || !clip.contains(x, y)) {
        return;
    }
    PIXEL16 *p = pixelAt(pDest, x, y);
    *p = (px.a == 255) ? s_colorOpaque(px) : s_colorBlend255(px, *p);
}

// The icon reader's walk for a picture wholly inside the clip window, its
// bottom row at pBottom, rows s64Stride pixels apart: the same pixels as
// s_vWalk with s_vPut255, but a run word repeating an invisible pixel (the
// space around a symbol) is passed over whole instead of position by
// position, and no position is tested against the clip.
void s_vPutIconInside(const Picture &pic, PIXEL16 *pBottom, S64 s64Stride)
{
    if (pic.data == nullptr || pic.width <= 0 || pic.height <= 0) {
        return;
    }
    auto put = [](PIXEL16 *p, const Rgba &px) {
        if (px.a != 0) {
            *p = (px.a == 255) ? s_colorOpaque(px) : s_colorBlend255(px, *p);
        }
    };
    const U8 *p = pic.data;
    Rgba last{0, 0, 0, 255};
    for (S64 row = 0; row < pic.height; ++row) {
        PIXEL16 *const pRow = pBottom - row * s64Stride;
        S64 c = 0;
        while (c < pic.width) {
            const Rgba w = s_Read(p);
            p += 4;
            if (!s_bIsRun(w)) {
                last = w;
                put(pRow + c, last);
                ++c;
                continue;
            }
            const S64 end = std::min<S64>(pic.width, c + s_u32RunLength(w));
            if (last.a == 0) {
                c = std::max(c, end);
                continue;
            }
            for (; c < end; ++c) {
                put(pRow + c, last);
            }
        }
    }
}

// Writer of the all-or-nothing readers: positions inside the logical size
// (checked unsigned, as negative positions must fail) and the 256 rule.
void s_vPut256(BITMAP *pDest, const Clip &clip, S64 x, S64 y, const Rgba &px)
{
    if (px.a == 0) {
        return;
    }
    if (U64(x) >= U64(U32(pDest->pixels_wide)) || U64(y) >= U64(U32(pDest->pixels_high)) ||
        !clip.contains(x, y)) {
        return;
    }
    PIXEL16 *p = pixelAt(pDest, x, y);
    *p = (px.a == 255) ? s_colorOpaque(px) : s_colorBlend256(px, *p);
}

// ---- Icon runs ------------------------------------------------------------
//
// Most pixels of an icon are fully transparent or fully opaque. The runs of
// a picture hold, row by row, its visible spans: opaque ones with their
// colours converted once, translucent ones with their alpha and converted
// channels, so a blit copies the first and blends only the second.

enum RUN_KIND : U16 { RUN_COPY = 0, RUN_BLEND = 1 };

struct IconSpan {
    U16 u16Col;   // first column
    U16 u16Len;   // pixels
    U16 u16Kind;  // RUN_COPY or RUN_BLEND
    U16 u16Pad;
    U32 u32First; // index of its first pixel in the colour or blend array
};

struct IconRuns {
    S64 width;
    S64 height;
    const U32 *pu32RowSpans; // height + 1 entries: row r's spans are [r] up to [r + 1]
    const IconSpan *pSpans;
    const U32 *pu32Blend;    // alpha << 24 | source channels as RGB565
    const PIXEL16 *pColours; // opaque pixels, RGB565
};

// Pictures above this size are left to the per-pixel form (the columns
// must fit the span fields; waypoint icons are 44 x 44).
constexpr S64 RUN_MAX_SIDE = 1024;

struct RunCounts {
    U32 u32Spans = 0;
    U32 u32Opaque = 0;
    U32 u32Blend = 0;
};

// Calls span(row, column, pixels, kind) for every visible span and pixel(row,
// column, rgba) for each of its pixels, in stream order; the same positions
// and pixels as the per-pixel walk.
template <typename Span, typename Pixel>
void s_vWalkSpans(const Picture &pic, Span &&span, Pixel &&pixel)
{
    S64 spanRow = -1, spanCol = 0, spanLen = 0;
    U16 spanKind = RUN_COPY;
    auto flush = [&] {
        if (spanLen > 0) {
            span(spanRow, spanCol, spanLen, spanKind);
        }
        spanLen = 0;
    };
    s_vWalk(pic, [&](S64 row, S64 c, const Rgba &px) {
        if (px.a == 0) {
            flush();
            return;
        }
        const U16 kind = (px.a == 255) ? RUN_COPY : RUN_BLEND;
        if (spanLen == 0 || row != spanRow || kind != spanKind || c != spanCol + spanLen) {
            flush();
            spanRow = row;
            spanCol = c;
            spanKind = kind;
        }
        ++spanLen;
        pixel(row, c, px);
    });
    flush();
}

// Storage of the runs: the record, row index, spans, blend words, colours.
struct RunLayout {
    U32 u32Rows, u32Spans, u32Blend, u32Colours, u32Bytes;
};

RunLayout s_Layout(const Picture &pic, const RunCounts &n)
{
    auto up = [](U32 u, U32 a) { return (u + a - 1) / a * a; };
    RunLayout l{};
    l.u32Rows = up(U32(sizeof(IconRuns)), 8);
    l.u32Spans = up(l.u32Rows + U32(pic.height + 1) * 4, 8);
    l.u32Blend = l.u32Spans + n.u32Spans * U32(sizeof(IconSpan));
    l.u32Colours = l.u32Blend + n.u32Blend * 4;
    l.u32Bytes = up(l.u32Colours + n.u32Opaque * 2, 8);
    return l;
}

RunCounts s_Count(const Picture &pic)
{
    RunCounts n;
    s_vWalkSpans(
        pic, [&](S64, S64, S64, U16) { ++n.u32Spans; },
        [&](S64, S64, const Rgba &px) { ++(px.a == 255 ? n.u32Opaque : n.u32Blend); });
    return n;
}

U32 s_u32RunBytes(const Picture &pic)
{
    if (pic.data == nullptr || pic.width <= 0 || pic.height <= 0 || pic.width > RUN_MAX_SIDE ||
        pic.height > RUN_MAX_SIDE) {
        return 0;
    }
    return s_Layout(pic, s_Count(pic)).u32Bytes;
}

// Builds the runs into pvStorage of s_u32RunBytes(pic) bytes.
const IconRuns *s_pBuildRuns(const Picture &pic, void *pvStorage)
{
    const RunLayout l = s_Layout(pic, s_Count(pic));
    U8 *const pu8 = static_cast<U8 *>(pvStorage);
    U32 *const pRows = reinterpret_cast<U32 *>(pu8 + l.u32Rows);
    IconSpan *const pSpans = reinterpret_cast<IconSpan *>(pu8 + l.u32Spans);
    U32 *const pBlend = reinterpret_cast<U32 *>(pu8 + l.u32Blend);
    PIXEL16 *const pColours = reinterpret_cast<PIXEL16 *>(pu8 + l.u32Colours);
    U32 nSpans = 0, nBlend = 0, nOpaque = 0;
    S64 nextRow = 0;
    auto rowsUpTo = [&](S64 row) {
        for (; nextRow <= row; ++nextRow) {
            pRows[nextRow] = nSpans;
        }
    };
    s_vWalkSpans(
        pic,
        [&](S64 row, S64 c, S64 len, U16 kind) {
            rowsUpTo(row);
            const U32 u32First = (kind == RUN_COPY ? nOpaque : nBlend) - U32(len);
            pSpans[nSpans++] = IconSpan{U16(c), U16(len), kind, 0, u32First};
        },
        [&](S64, S64, const Rgba &px) {
            if (px.a == 255) {
                pColours[nOpaque++] = s_colorOpaque(px);
            } else {
                pBlend[nBlend++] = (px.a << 24) | s_colorOpaque(px);
            }
        });
    rowsUpTo(pic.height);
    IconRuns *const pRuns = reinterpret_cast<IconRuns *>(pu8);
    *pRuns = IconRuns{pic.width, pic.height, pRows, pSpans, pBlend, pColours};
    return pRuns;
}

// Puts the runs with their lower-left pixel at (x0, y0), inside the clip:
// the same pixels as the per-pixel writer with the 255 rule.
void s_vPutRuns(BITMAP *pDest, const IconRuns &runs, S64 x0, S64 y0)
{
    const Clip clip = clipOf(pDest);
    if (clip.empty()) {
        return;
    }
    // Everything the loop reads is in locals: a store through the buffer
    // could otherwise be any field of the bitmap or of the runs and make
    // every span fetch them again.
    const S64 row0 = std::max<S64>(0, clip.bottom - y0);
    const S64 row1 = std::min<S64>(runs.height - 1, clip.top - y0);
    const S64 c0 = clip.left - x0;
    const S64 c1 = clip.right - x0;
    const U32 *const pRows = runs.pu32RowSpans;
    const IconSpan *const pSpans = runs.pSpans;
    const U32 *const pBlend = runs.pu32Blend;
    const PIXEL16 *const pColours = runs.pColours;
    for (S64 row = row0; row <= row1; ++row) {
        // The row's first pixel: spans are addressed from it by their buffer
        // column, which the clip keeps inside the row.
        PIXEL16 *const pLine = pixelAt(pDest, 0, y0 + row);
        for (U32 i = pRows[row]; i < pRows[row + 1]; ++i) {
            const IconSpan span = pSpans[i];
            const S64 a = std::max<S64>(span.u16Col, c0);
            const S64 b = std::min<S64>(S64(span.u16Col) + span.u16Len - 1, c1);
            if (a > b) {
                continue;
            }
            const S64 skip = a - span.u16Col;
            if (span.u16Kind == RUN_COPY) {
                std::memcpy(pLine + (x0 + a), pColours + span.u32First + skip, size_t(b - a + 1) * sizeof(PIXEL16));
                continue;
            }
            const U32 *pw = pBlend + span.u32First + skip;
            PIXEL16 *const pRow = pLine + (x0 + a);
            for (S64 c = 0; c <= b - a; ++c) {
                const U32 w = *pw++;
                const U32 al = w >> 24;
                const U32 na = 255 - al;
                const PIXEL16 d = pRow[c];
                const U32 r = (al * ((w >> 11) & 0x1F) + na * (d >> 11)) / 255;
                const U32 g = (al * ((w >> 5) & 0x3F) + na * ((d >> 5) & 0x3F)) / 255;
                const U32 bl = (al * (w & 0x1F) + na * (d & 0x1F)) / 255;
                pRow[c] = PIXEL16((r << 11) | (g << 5) | bl);
            }
        }
    }
}

// The runs of the built-in icons, derived at first use. Only icons that are
// constant data of the program are kept (their record and pixels can never
// change under the key), and only icon-sized ones: a large picture is drawn
// seldom and would take the room of many icons. A table entry is claimed
// once and never given back, so readers need no lock; a claimed entry whose
// runs are not yet published (or found no room) is drawn pixel by pixel.
// The storage holds the runs of every icon of the built-in set that
// qualifies (about 1.5 MB); only the part in use takes memory.
constexpr U32 RUN_SLOTS = 512;                  // icons kept
constexpr S64 RUN_MAX_KEPT_PIXELS = 64 * 64;    // largest icon kept
constexpr U32 RUN_ARENA_BYTES = 2 * 1024 * 1024; // storage of all runs

struct RunSlot {
    std::atomic<const ICON *> key{nullptr};
    std::atomic<const IconRuns *> runs{nullptr};
};
RunSlot s_aRunSlots[RUN_SLOTS];
alignas(16) U8 s_au8RunArena[RUN_ARENA_BYTES];
std::atomic<U32> s_u32RunArenaUsed{0};

// Address ranges of the program that never change once it runs: loaded
// segments without write access and the parts made read-only after
// relocation (where the records of constant pointer tables live).
struct ConstRanges {
    static constexpr int MAX = 64;
    std::uintptr_t lo[MAX];
    std::uintptr_t hi[MAX];
    int n = 0;
};

int s_nAddConstRanges(struct dl_phdr_info *pInfo, size_t, void *pv)
{
    ConstRanges &r = *static_cast<ConstRanges *>(pv);
    for (int i = 0; i < pInfo->dlpi_phnum; ++i) {
        const ElfW(Phdr) &ph = pInfo->dlpi_phdr[i];
        const bool bConst = (ph.p_type == PT_LOAD && (ph.p_flags & PF_W) == 0) || ph.p_type == PT_GNU_RELRO;
        if (bConst && r.n < ConstRanges::MAX) {
            r.lo[r.n] = pInfo->dlpi_addr + ph.p_vaddr;
            r.hi[r.n++] = pInfo->dlpi_addr + ph.p_vaddr + ph.p_memsz;
        }
    }
    return 0;
}

bool s_bIsConstant(const void *pv, std::size_t uBytes)
{
    static const ConstRanges s_Ranges = [] {
        ConstRanges r;
        dl_iterate_phdr(s_nAddConstRanges, &r);
        return r;
    }();
    const auto u = reinterpret_cast<std::uintptr_t>(pv);
    for (int i = 0; i < s_Ranges.n; ++i) {
        if (u >= s_Ranges.lo[i] && u <= s_Ranges.hi[i] && uBytes <= s_Ranges.hi[i] - u) {
            return true;
        }
    }
    return false;
}

// Room in the arena, or null when it is used up.
void *s_pvRunStorage(U32 u32Bytes)
{
    U32 u32Used = s_u32RunArenaUsed.load(std::memory_order_relaxed);
    do {
        if (u32Bytes > RUN_ARENA_BYTES - u32Used) {
            return nullptr;
        }
    } while (!s_u32RunArenaUsed.compare_exchange_weak(u32Used, u32Used + u32Bytes, std::memory_order_relaxed));
    return s_au8RunArena + u32Used;
}

// Whether the runs of an icon may be kept: its record and its pixels are
// constant data of the program.
bool s_bMayKeepRuns(const ICON *pIcon)
{
    return S64(pIcon->nWidth) * pIcon->nHeight <= RUN_MAX_KEPT_PIXELS && s_bIsConstant(pIcon, sizeof(ICON)) &&
           pIcon->pBitmap != nullptr && s_bIsConstant(pIcon->pBitmap, 4);
}

// Derives and publishes the runs of an icon in the slot it has claimed.
const IconRuns *s_pPublishRuns(RunSlot &slot, const ICON *pIcon)
{
    const Picture pic = s_Picture(pIcon);
    const U32 u32Bytes = s_u32RunBytes(pic);
    void *const pv = u32Bytes == 0 ? nullptr : s_pvRunStorage(u32Bytes);
    if (pv == nullptr) {
        return nullptr;
    }
    const IconRuns *pRuns = s_pBuildRuns(pic, pv);
    slot.runs.store(pRuns, std::memory_order_release);
    return pRuns;
}

// The runs of an icon drawn by runs, or null for the per-pixel form.
const IconRuns *s_pCachedRuns(const ICON *pIcon)
{
    const auto u = reinterpret_cast<std::uintptr_t>(pIcon);
    U32 h = U32((u >> 3) * 0x9E3779B97F4A7C15ull >> 40) % RUN_SLOTS;
    for (U32 n = 0; n < RUN_SLOTS; ++n, h = (h + 1) % RUN_SLOTS) {
        RunSlot &slot = s_aRunSlots[h];
        const ICON *pKey = slot.key.load(std::memory_order_acquire);
        if (pKey == pIcon) {
            return slot.runs.load(std::memory_order_acquire);
        }
        if (pKey != nullptr) {
            continue;
        }
        if (!s_bMayKeepRuns(pIcon)) {
            return nullptr;
        }
        // Claim the free slot; when another task claimed it first, go on
        // looking (it may have claimed it for this icon).
        if (slot.key.compare_exchange_strong(pKey, pIcon, std::memory_order_acq_rel)) {
            return s_pPublishRuns(slot, pIcon);
        }
        if (pKey == pIcon) {
            return slot.runs.load(std::memory_order_acquire);
        }
    }
    return nullptr;
}

// Whether the whole picture lies inside the clip rectangle.
bool s_bWhollyInside(const Clip &clip, const POINT &at, const Picture &pic)
{
    return !clip.empty() && at.x >= clip.left && S64(at.x) + pic.width - 1 <= clip.right &&
           at.y >= clip.bottom && S64(at.y) + pic.height - 1 <= clip.top;
}

// The all-or-nothing readers: a picture not wholly inside the clip rectangle
// draws nothing. bKeep(row, column) picks the positions drawn; a run word at
// a position it leaves out covers that position only.
template <typename Keep>
void s_vPutAllOrNothing(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft, Keep &&bKeep)
{
    if (pDest == nullptr || pImage == nullptr || pptLowerLeft == nullptr) {
        return;
    }
    const Clip clip = clipOf(pDest);
    const Picture pic = s_Picture(pImage);
    if (!s_bWhollyInside(clip, *pptLowerLeft, pic)) {
        return;
    }
    s_vWalk(
        pic,
        [&](S64 row, S64 c, const Rgba &px) {
            if (bKeep(row, c)) {
                s_vPut256(pDest, clip, pptLowerLeft->x + c, pptLowerLeft->y + row, px);
            }
        },
        bKeep);
}

// Rotated readers. bIcon selects the icon form: bounds of the screen and
// channel sums divided by 0xFF0000 instead of shifted.
void s_vPutRotated(BITMAP *pDest, const Picture &pic, const POINT *pptAnchor, const POINT *pptRotateCenter,
                   double dRotateAngle, bool bIcon)
{
    if (pDest == nullptr || pptAnchor == nullptr || pptRotateCenter == nullptr || pic.data == nullptr ||
        pic.width <= 0 || pic.height <= 0 || !std::isfinite(dRotateAngle)) {
        return;
    }
    const Clip clip = clipOf(pDest);
    if (clip.empty()) {
        return;
    }
    const double c = std::cos(dRotateAngle);
    const double s = std::sin(dRotateAngle);
    const double ax = pptAnchor->x;
    const double ay = pptAnchor->y;
    const double cx = pptRotateCenter->x;
    const double cy = pptRotateCenter->y;
    // Bounding box of the turned corners.
    const double corners[4][2] = {{-cx, -cy}, {pic.width - cx, -cy}, {-cx, pic.height - cy},
                                  {pic.width - cx, pic.height - cy}};
    double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
    for (const auto &k : corners) {
        const double x = ax + c * k[0] - s * k[1];
        const double y = ay + s * k[0] + c * k[1];
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    const double limitX = bIcon ? double(BOARD_PANEL_WIDTH) : double(std::max(pDest->pixels_wide, 0));
    const double limitY = bIcon ? double(BOARD_PANEL_HEIGHT) : double(std::max(pDest->pixels_high, 0));
    auto bound = [](double v, double limit) { return S64(std::clamp(v, 0.0, limit)); };
    const S64 x0 = bound(std::trunc(minX) - 1, limitX);
    const S64 x1 = bound(std::trunc(maxX) + 2, limitX);
    const S64 y0 = bound(std::trunc(minY) - 1, limitY);
    const S64 y1 = bound(std::trunc(maxY) + 2, limitY);

    const S64 cosF = std::clamp<S64>(S64(c * 65536.0), -65536, 65536);
    const S64 sinF = std::clamp<S64>(S64(s * 65536.0), -65536, 65536);
    const S64 iax = pptAnchor->x;
    const S64 iay = pptAnchor->y;
    const S64 icx = pptRotateCenter->x;
    const S64 icy = pptRotateCenter->y;
    const S64 w = pic.width;
    const S64 h = pic.height;
    for (S64 x = x0; x < x1; ++x) {
        for (S64 y = y0; y < y1; ++y) {
            const S64 sx = icx * 65536 + cosF * (x - iax) + sinF * (y - iay);
            const S64 sy = icy * 65536 + sinF * (iax - x) + cosF * (y - iay);
            if (sx < -65535 || sx > w * 65536 + 65535 || sy < -65535 || sy > h * 65536 + 65535) {
                continue;
            }
            const S64 nx1 = sx >> 16;
            const S64 ny1 = sy >> 16;
            const S64 wx = (nx1 * 65536 - sx + 65536) >> 8;
            const S64 wy = (ny1 * 65536 - sy + 65536) >> 8;
            const S64 neighbours[4][3] = {{nx1, ny1, wx * wy},
                                          {nx1, ny1 + 1, wx * (256 - wy)},
                                          {nx1 + 1, ny1, (256 - wx) * wy},
                                          {nx1 + 1, ny1 + 1, (256 - wx) * (256 - wy)}};
            U64 aSum = 0, rSum = 0, gSum = 0, bSum = 0;
            for (const auto &n : neighbours) {
                if (n[0] < 0 || n[0] >= w || n[1] < 0 || n[1] >= h) {
                    continue;
                }
                const Rgba px = s_Read(pic.data + 4 * (n[1] * w + n[0]));
                if (px.a == 0) {
                    continue;
                }
                const U64 wa = U64(n[2]) * px.a;
                aSum += wa;
                rSum += wa * px.r;
                gSum += wa * px.g;
                bSum += wa * px.b;
            }
            if (aSum <= 0x10000) {
                continue;
            }
            U64 r, g, b;
            if (aSum >= 0xFE0000) {
                if (bIcon) {
                    r = (rSum / 8) / 0xFF0000;
                    g = (gSum / 4) / 0xFF0000;
                    b = (bSum / 8) / 0xFF0000;
                } else {
                    r = rSum >> 27;
                    g = gSum >> 26;
                    b = bSum >> 27;
                }
            } else {
                const COLOR d = s_colorUnder(pDest, clip, x, y);
                const U64 k = 0x1000000 - aSum;
                if (bIcon) {
                    r = (rSum / 8 + U64(d >> 11) * k) / 0xFF0000;
                    g = (gSum / 4 + U64((d >> 5) & 0x3F) * k) / 0xFF0000;
                    b = (bSum / 8 + U64(d & 0x1F) * k) / 0xFF0000;
                } else {
                    r = (rSum / 8 + U64(d >> 11) * k) >> 24;
                    g = (gSum / 4 + U64((d >> 5) & 0x3F) * k) >> 24;
                    b = (bSum / 8 + U64(d & 0x1F) * k) >> 24;
                }
            }
            r = std::min<U64>(r, 31);
            g = std::min<U64>(g, 63);
            b = std::min<U64>(b, 31);
            if (clip.contains(x, y)) {
                *pixelAt(pDest, x, y) = COLOR((r << 11) | (g << 5) | b);
            }
        }
    }
}

// Fraction limited to 0..1 (NaN counts as 0).
float s_fFraction(float f) { return (f >= 0.0f) ? std::min(f, 1.0f) : 0.0f; }

} // namespace

void G_IMAGE32_vPut(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft)
{
    s_vPutAllOrNothing(pDest, pImage, pptLowerLeft, s_bExpandAll);
}

void G_IMAGE32_vPutBitmap(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft)
{
    s_vPutAllOrNothing(pDest, pImage, pptLowerLeft, s_bExpandAll);
}

void G_IMAGE32_vPutOld(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft)
{
    if (pDest == nullptr || pIcon == nullptr || pptLowerLeft == nullptr) {
        return;
    }
    const IconRuns *pRuns = s_pCachedRuns(pIcon);
    if (pRuns == nullptr) {
        G_IMAGE32_vPutOldPerPixel(pDest, pIcon, pptLowerLeft);
        return;
    }
    s_vPutRuns(pDest, *pRuns, pptLowerLeft->x, pptLowerLeft->y);
}

void G_IMAGE32_vPutOldPerPixel(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft)
{
    if (pDest == nullptr || pIcon == nullptr || pptLowerLeft == nullptr) {
        return;
    }
    const Clip clip = clipOf(pDest);
    if (clip.empty()) {
        return;
    }
    const Picture pic = s_Picture(pIcon);
    const S64 x0 = pptLowerLeft->x;
    const S64 y0 = pptLowerLeft->y;
    if (pic.width > 0 && pic.height > 0 && clip.contains(x0, y0) &&
        clip.contains(x0 + pic.width - 1, y0 + pic.height - 1)) {
        // Wholly inside the clip (the usual waypoint icon): the bottom row's
        // address once and no test per pixel; a store through the buffer
        // could otherwise be any field of the bitmap and make every pixel
        // fetch them again.
        s_vPutIconInside(pic, pixelAt(pDest, x0, y0), S64(pDest->__u32PixelWidthOfBuffer));
        return;
    }
    s_vWalk(pic, [&](S64 row, S64 c, const Rgba &px) {
        s_vPut255(pDest, clip, x0 + c, y0 + row, px);
    });
}

U32 G_IMAGE32_u32RunBytes(const ICON *pIcon)
{
    return pIcon == nullptr ? 0 : s_u32RunBytes(s_Picture(pIcon));
}

BOOLEAN G_IMAGE32_bPutOldByRuns(BITMAP *pDest, const ICON *pIcon, const POINT *pptLowerLeft, void *pvStorage,
                                U32 u32Bytes)
{
    if (pDest == nullptr || pIcon == nullptr || pptLowerLeft == nullptr || pvStorage == nullptr ||
        u32Bytes == 0 || u32Bytes != G_IMAGE32_u32RunBytes(pIcon)) {
        return FALSE;
    }
    const IconRuns *pRuns = s_pBuildRuns(s_Picture(pIcon), pvStorage);
    s_vPutRuns(pDest, *pRuns, pptLowerLeft->x, pptLowerLeft->y);
    return TRUE;
}

BOOLEAN G_IMAGE32_bHasRuns(const ICON *pIcon)
{
    return (pIcon != nullptr && s_pCachedRuns(pIcon) != nullptr) ? TRUE : FALSE;
}

void G_IMAGE32_vPutRotated(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptAnchor,
                           const POINT *pptRotateCenter, double dRotateAngle)
{
    if (pImage != nullptr) {
        s_vPutRotated(pDest, s_Picture(pImage), pptAnchor, pptRotateCenter, dRotateAngle, false);
    }
}

void G_IMAGE32_vPutRotatedOld(BITMAP *pDest, const ICON *pIcon, const POINT *pptAnchor,
                              const POINT *pptRotateCenter, double dRotateAngle)
{
    if (pIcon != nullptr) {
        s_vPutRotated(pDest, s_Picture(pIcon), pptAnchor, pptRotateCenter, dRotateAngle, true);
    }
}

void G_IMAGE32_vPut_Half(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft, U8 u8Top,
                         U8 u8Left)
{
    if (pImage == nullptr) {
        return;
    }
    // The row range comes from the width and the column range from the
    // height; the two agree for the square pictures this was made for.
    auto range = [](U8 u8Half, S64 size, S64 &lo, S64 &hi) {
        lo = 0;
        hi = INT64_MAX;
        if (u8Half == 1) {
            hi = size / 2;
        } else if (u8Half == 2) {
            lo = size / 2;
            hi = size;
        }
    };
    const Picture pic = s_Picture(pImage);
    S64 rowLo, rowHi, colLo, colHi;
    range(u8Top, pic.width, rowLo, rowHi);
    range(u8Left, pic.height, colLo, colHi);
    s_vPutAllOrNothing(pDest, pImage, pptLowerLeft,
                       [&](S64 row, S64 c) { return row >= rowLo && row <= rowHi && c >= colLo && c <= colHi; });
}

void G_IMAGE32_PART_vPutNew(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft,
                            float fwidthPercent, float fHightPercent)
{
    if (pDest == nullptr || pImage == nullptr || pptLowerLeft == nullptr) {
        return;
    }
    const Clip clip = clipOf(pDest);
    Picture pic = s_Picture(pImage);
    const S64 width = S64(double(pic.width) * s_fFraction(fwidthPercent));
    pic.height = S64(double(pic.height) * s_fFraction(fHightPercent));
    s_vWalk(pic, [&](S64 row, S64 c, const Rgba &px) {
        if (c < width) {
            s_vPut255(pDest, clip, pptLowerLeft->x + c, pptLowerLeft->y + row, px);
        }
    });
}

void G_IMAGE32_PART_vPut(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft,
                         const POINT *pptCenter, U32 u32RotatedAngle)
{
    if (pDest == nullptr || pImage == nullptr || pptLowerLeft == nullptr || pptCenter == nullptr) {
        return;
    }
    const Clip clip = clipOf(pDest);
    const double g = 1.0 / std::tan(double(u32RotatedAngle) * 0.017453);
    const bool bUpperHalfTurn = u32RotatedAngle >= 1 && u32RotatedAngle <= 180;
    const double cx = pptCenter->x;
    const double cy = pptCenter->y;
    // Whether a real pixel at (x, y) lies on the drawn side of the line. In
    // the second form the comparisons are made unsigned, so positions left
    // of or below 0 count as very large.
    auto side = [&](S64 x, S64 y) {
        if (bUpperHalfTurn) {
            return double(x) < cx && double(y) < cy - (cx - double(x)) * g;
        }
        return U32(x) <= U32(pptCenter->x) || double(U32(y)) >= cy + (double(x) - cx) * g;
    };
    // Pixels repeated by run words are drawn without the test.
    s_vWalkWords(
        s_Picture(pImage),
        [&](S64 row, S64 c, const Rgba &px, bool bRepeated) {
            const S64 x = pptLowerLeft->x + c;
            const S64 y = pptLowerLeft->y + row;
            if (bRepeated || side(x, y)) {
                s_vPut255(pDest, clip, x, y, px);
            }
        },
        s_bExpandAll);
}

void G_IMAGE32_vPutCondition(BITMAP *pDest, const IMAGE32 *pImage, const POINT *pptLowerLeft, U32 u32Radius,
                             float fStartAngle, float fEndAngle, POINT *archor, S32 direction)
{
    if (pDest == nullptr || pImage == nullptr || pptLowerLeft == nullptr || archor == nullptr ||
        !std::isfinite(fStartAngle) || !std::isfinite(fEndAngle)) {
        return;
    }
    enum ePARTSTATUS { EMPTY = 0, START = 1, FULL = 2, END = 3, SAME_LOW = 4, SAME_HIGH = 5 };
    ePARTSTATUS parts[4] = {EMPTY, EMPTY, EMPTY, EMPTY};
    auto quadrant = [](float fAngle) { return int(S64(std::trunc(fAngle)) / 90) & 3; };
    const int qStart = quadrant(fStartAngle);
    const int qEnd = quadrant(fEndAngle);
    if (qStart == qEnd) {
        parts[qStart] = (std::fmod(fStartAngle, 360.0f) < std::fmod(fEndAngle, 360.0f)) ? SAME_LOW : SAME_HIGH;
    } else {
        parts[qStart] = START;
        parts[qEnd] = END;
        for (int q = (qStart + 1) & 3; q != qEnd; q = (q + 1) & 3) {
            parts[q] = FULL;
        }
    }
    const double cx = archor->x;
    const double cy = archor->y;
    const double dir = (direction < 0) ? -1.0 : 1.0;
    const double endRad = double(fEndAngle) * 0.017453;
    const double ex = cx + std::cos(endRad) * u32Radius;
    const double ey = cy + dir * std::sin(endRad) * u32Radius;
    double ke;
    if (std::fabs(ex - cx) < 1e-9) {
        ke = dir * 10000.0;
    } else {
        ke = (ey - cy) / (ex - cx);
    }
    const double be = cy - ke * cx;
    const bool bEndOverCentre = std::fabs(ex - cx) <= 2.0;

    auto valid = [&](S64 x, S64 y) {
        if (bEndOverCentre && double(x) > cx) {
            return false;
        }
        const bool bRight = double(x) >= cx;
        const bool bUp = dir * (double(y) - cy) >= 0.0;
        const int q = bUp ? (bRight ? 0 : 1) : (bRight ? 3 : 2);
        switch (parts[q]) {
        case START:
        case FULL:
            return true;
        case END:
        case SAME_LOW:
        case SAME_HIGH: {
            const double t = dir * (be + double(x) * ke - double(y));
            return (q == 0 || q == 3) ? t <= 0.0 : t >= 0.0;
        }
        case EMPTY:
        default:
            return false;
        }
    };

    const Clip clip = clipOf(pDest);
    // bDrawn and bStopped hold for one row; each row starts afresh.
    S64 rowNow = -1;
    bool bDrawn = false;
    bool bStopped = false;
    s_vWalk(s_Picture(pImage), [&](S64 row, S64 col, const Rgba &px) {
        if (row != rowNow) {
            rowNow = row;
            bDrawn = false;
            bStopped = false;
        }
        const S64 x = pptLowerLeft->x + col;
        const S64 y = pptLowerLeft->y + row;
        if (bStopped) {
            return;
        }
        if (!valid(x, y)) {
            // Past the sector on this row: nothing further left of the
            // centre belongs to it.
            if (bDrawn && double(x) <= cx) {
                bStopped = true;
            }
            return;
        }
        if (U64(x) >= BOARD_PANEL_WIDTH || U64(y) >= BOARD_PANEL_HEIGHT || px.a == 0 || !clip.contains(x, y)) {
            return;
        }
        bDrawn = true;
        PIXEL16 *dst = pixelAt(pDest, x, y);
        *dst = (px.a == 255) ? s_colorOpaque(px) : s_colorBlend256(px, *dst);
    });
}

void G_IMAGE_vPut(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft)
{
    if (pImage == nullptr) {
        return;
    }
    G_IMAGE_PART_vPutNew(pDest, pImage, pptLowerLeft, 1.0f, 1.0f);
}

namespace {

// 16-bit pictures: bottom row first; with bRuns, 0xFFFF n repeats the last
// colour of the row (0 at each row start) n times, cut at the row end, and
// the next row starts after the run. Only the given fractions of each row
// and of the rows (from the first) are drawn.
void s_vPut16(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
              float fHightPercent, bool bRuns)
{
    if (pDest == nullptr || pImage == nullptr || pptLowerLeft == nullptr || pImage->data == nullptr) {
        return;
    }
    const S64 width = S64(double(pImage->s32Width) * s_fFraction(fwidthPercent));
    const S64 height = S64(double(pImage->s32Height) * s_fFraction(fHightPercent));
    const Clip clip = clipOf(pDest);
    const U16 *p = static_cast<const U16 *>(pImage->data);
    const S64 w = pImage->s32Width;
    for (S64 row = 0; row < height; ++row) {
        COLOR last = 0;
        auto put = [&](S64 c) {
            const S64 x = pptLowerLeft->x + c;
            const S64 y = pptLowerLeft->y + row;
            if (c < width && clip.contains(x, y)) {
                *pixelAt(pDest, x, y) = last;
            }
        };
        S64 c = 0;
        while (c < w) {
            const U16 word = *p++;
            if (bRuns && word == 0xFFFF) {
                const S64 end = std::min<S64>(w, c + *p++);
                for (; c < end; ++c) {
                    put(c);
                }
                continue;
            }
            last = word;
            put(c);
            ++c;
        }
    }
}

} // namespace

void G_IMAGE_PART_vPut(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
                       float fHightPercent)
{
    s_vPut16(pDest, pImage, pptLowerLeft, fwidthPercent, fHightPercent, false);
}

void G_IMAGE_PART_vPutNew(BITMAP *pDest, const IMAGE *pImage, const POINT *pptLowerLeft, float fwidthPercent,
                          float fHightPercent)
{
    s_vPut16(pDest, pImage, pptLowerLeft, fwidthPercent, fHightPercent, true);
}
