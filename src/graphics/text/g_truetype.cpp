// Outline-font text: FreeType with its cache manager, character-map cache and
// small-bitmap cache, over the three built-in faces.
//
// Every string is walked once per call (s_nWalk): each character is mapped
// to a glyph, kerned against the glyph before and handed, with its bitmap,
// to the caller's step (measuring sums, drawing blends). Small glyphs are
// kept, with a copy of their bitmap, once looked up (s_aKept). The walk and every
// FreeType call run under RES_TRUETYPE_FONT: FreeType's library, faces and
// caches are not thread-safe, and a small bitmap handed out by the cache is
// valid only until the next cache call.
#include "g_truetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_MODULE_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "g_fontdata.h"
#include "g_fontlock.h"
#include "g_image.h"
#include "h_memory.h"
#include "linuxsvc.h"
#include "model.h"
#include "u_wstring.h"

const FONT_DEF MyriadPro_Regular_OVcoding = {{.pu8TTFdata = g_au8FontRegular}, 0, 0, 0, g_au8FontRegular_size, 0};
const FONT_DEF MyriadPro_Bold_OVcoding = {{.pu8TTFdata = g_au8FontBold}, 0, 0, 0, g_au8FontBold_size, 0};
const FONT_DEF ARIALUNI = {{.pu8TTFdata = g_au8FontUnicode}, 0, 0, 0, g_au8FontUnicode_size, 0};

FONT_DEF myriad_pro_fonts[2][G_TRUETYPE_SIZES];
FONT_DEF arialuni_fonts[1][G_TRUETYPE_SIZES];

namespace {

using g_text::FontLock;

// The faces, by descriptor number; a descriptor's address is its cache face
// identifier.
enum FACE_NUMBER { FACE_BOLD = 0, FACE_REGULAR = 1, FACE_UNICODE = 2, FACES = 3 };

typedef struct tag_FontFaceDescriptor {
    const U8 *pData; // the font file
    S32 nSize;       // its length in bytes
    FT_Face face;    // opened on the first cache lookup, then kept for the life of the process
} FontFaceDescriptor;

// How the caches find one face at one size.
typedef struct tag_FontInfo {
    FTC_ScalerRec scaler;       // face, pixel size (width = height), pixel flag 1
    FTC_ImageTypeRec imageType; // face, pixel size, load flags: render
} FontInfo;

// Pixel size of nominal size n: floor(15n / 11).
constexpr S32 s_s32Height(U32 n)
{
    return S32(15 * n / 11);
}
static_assert(s_s32Height(17) == 23 && s_s32Height(21) == 28 && s_s32Height(161) == 219);

// The tables below are written by G_TRUETYPE_bInit only (under the font
// lock), before any text is drawn, and read-only afterwards; the widths of
// "0" alone are written later, each once, under the lock.
FontFaceDescriptor s_FontFaceDesciptor[FACES];
FontInfo s_FontInfo[FACES][G_TRUETYPE_SIZES];
// Width of "0" per row (0 bold, 1 regular, 2 Unicode) and size, measured at
// its first use under the font lock (-1 until then): measuring all 486 at
// the start would hint "0" at every size, most never drawn.
S32 s_as32ZeroWidths[FACES][G_TRUETYPE_SIZES];
int s_nFaces = 0; // faces set up: 2 on a domestic model, else 3

FT_Library s_FontLibrary = nullptr;
FTC_Manager s_ftc_Manager = nullptr;
FTC_SBitCache s_sbits_cache = nullptr;
FTC_CMapCache s_cmap_cache = nullptr;
bool s_bReady = false;        // the caches exist
bool s_bInitDone = false;     // G_TRUETYPE_bInit ran
BOOLEAN s_bInitResult = FALSE;

// Written without the font lock by the menu task (language change) and the
// message-box layer; read by every drawing task.
std::atomic<int> s_nCharmap{0};
std::atomic<BOOLEAN> s_bASCII{FALSE};

// Cache limits: the domestic unit has two small faces; with the Unicode face
// the caches stay small beside its data.
constexpr FT_UInt DOMESTIC_MAX_FACES = 2, DOMESTIC_MAX_SIZES = 4;
constexpr FT_ULong DOMESTIC_MAX_BYTES = 0x40000;
constexpr FT_UInt INTL_MAX_FACES = 3, INTL_MAX_SIZES = 1;
constexpr FT_ULong INTL_MAX_BYTES = 0x8000;

// Rotated text: the glyphs' baseline sits this many rows above the bottom
// of the picture that is turned.
constexpr S32 ROTATE_BASELINE = 32;

// ---- FreeType's memory: the application allocator ----------------------

// A request the allocator cannot serve would end the process; FreeType
// handles a null answer as an out-of-memory error instead.
void *ft_alloc(FT_Memory, long size)
{
    if (size <= 0 || static_cast<unsigned long>(size) > H_MEMORY_MAX_BLOCK) {
        return nullptr;
    }
    return H_MEMORY_pvMalloc(U32(size));
}

void ft_free(FT_Memory, void *block)
{
    H_MEMORY_vFree(block);
}

void *ft_realloc(FT_Memory, long, long new_size, void *block)
{
    if (new_size <= 0 || static_cast<unsigned long>(new_size) > H_MEMORY_MAX_BLOCK) {
        return nullptr;
    }
    return H_MEMORY_pvRealloc(block, U32(new_size));
}

FT_Memory s_NewMemory()
{
    FT_Memory memory = static_cast<FT_Memory>(H_MEMORY_pvMalloc(sizeof(struct FT_MemoryRec_)));
    memory->user = nullptr;
    memory->alloc = ft_alloc;
    memory->free = ft_free;
    memory->realloc = ft_realloc;
    return memory;
}

void s_DoneMemory(FT_Memory memory)
{
    H_MEMORY_vFree(memory);
}

// ---- Faces -------------------------------------------------------------

int s_nFaceNumber(FTC_FaceID face_id)
{
    for (int f = 0; f < s_nFaces; ++f) {
        if (face_id == static_cast<FTC_FaceID>(&s_FontFaceDesciptor[f])) {
            return f;
        }
    }
    return -1;
}

// Called by the cache manager when it needs a face.
FT_Error G_TRUETYPE_FaceRequester(FTC_FaceID face_id, FT_Library library, FT_Pointer, FT_Face *aface)
{
    const int f = s_nFaceNumber(face_id);
    if (f < 0) {
        log_me("Unknown face id: %p", face_id);
        return 1;
    }
    FontFaceDescriptor &desc = s_FontFaceDesciptor[f];
    if (desc.face == nullptr) {
        const FT_Error error = FT_New_Memory_Face(library, desc.pData, desc.nSize, 0, &desc.face);
        if (error != 0) {
            desc.face = nullptr;
            return error;
        }
    }
    *aface = desc.face;
    // The 8-bit faces open on their Unicode map already (ASCII mode reads
    // it); the Unicode face has several and must use the full one.
    if (f == FACE_UNICODE) {
        return FT_Select_Charmap(desc.face, FT_ENCODING_UNICODE);
    }
    return 0;
}

// ---- One font at one size ----------------------------------------------

struct FONT_CTX {
    const FontInfo *pInfo; // the font's face and size
    int nFace;             // its descriptor number
    FT_Face face;          // the opened face, its size active
    U32 u32Size;           // nominal size n
    bool bAscii;           // 8-bit codes through the Unicode map (ASCII mode when opened)
};

// Under the font lock: the font's face at its size. FALSE for a null font, a
// record that is no table entry (or a table entry not set up), or a size
// FreeType cannot make.
bool s_bOpenFont(const FONT_DEF *pFont, FONT_CTX &ctx)
{
    if (!s_bReady || pFont == nullptr) {
        return false;
    }
    const auto uFirst = reinterpret_cast<std::uintptr_t>(&s_FontInfo[0][0]);
    const auto uInfo = reinterpret_cast<std::uintptr_t>(pFont->pu8TTFdata);
    if (uInfo < uFirst || uInfo >= uFirst + sizeof(s_FontInfo) || (uInfo - uFirst) % sizeof(FontInfo) != 0) {
        return false;
    }
    const std::size_t uIndex = (uInfo - uFirst) / sizeof(FontInfo);
    ctx.nFace = int(uIndex / G_TRUETYPE_SIZES);
    if (ctx.nFace >= s_nFaces) {
        return false;
    }
    ctx.pInfo = &s_FontInfo[ctx.nFace][uIndex % G_TRUETYPE_SIZES];
    FT_Size size = nullptr;
    if (FTC_Manager_LookupSize(s_ftc_Manager, const_cast<FTC_Scaler>(&ctx.pInfo->scaler), &size) != 0 ||
        size == nullptr) {
        return false;
    }
    ctx.face = size->face;
    ctx.u32Size = pFont->u32Height;
    ctx.bAscii = s_bASCII.load(std::memory_order_relaxed) != FALSE;
    return true;
}

// A glyph's coverage bitmap: w x h bytes, rows top first, pitch bytes apart;
// top is the distance from the baseline up to the top row.
struct GLYPH {
    S32 w;
    S32 h;
    S32 top;
    S32 pitch;
    const U8 *pu8Coverage; // null for a glyph without pixels
    bool bPadded = false;  // every row readable in words of 8 bytes, 0 past w
};

// The face's Unicode map, as a map number (the 8-bit character maps are 0 .. 2).
constexpr U8 MAP_UNICODE = 3;

// Glyph index of one character in a map: MAP_UNICODE, the font's own
// face's Unicode map, or a character map by index, in the map cache.
FT_UInt s_uGlyphIndex(const FONT_CTX &ctx, U32 u32Code, U8 u8Map)
{
    if (u8Map == MAP_UNICODE) {
        return FT_Get_Char_Index(ctx.face, u32Code);
    }
    return FTC_CMapCache_Lookup(s_cmap_cache, ctx.pInfo->scaler.face_id, u8Map, u32Code);
}

// The glyph's bitmap from the small-bitmap cache. The cache keeps only
// glyphs whose sizes fit its byte fields (roughly below 128 pixels); it
// marks larger ones with width 255 and no pixels. Those, which the large
// nominal sizes need, are rendered on the spot instead.
bool s_bGlyphImage(const FONT_CTX &ctx, FT_UInt uGlyph, GLYPH &glyph)
{
    FTC_SBit sbit = nullptr;
    if (FTC_SBitCache_Lookup(s_sbits_cache, const_cast<FTC_ImageType>(&ctx.pInfo->imageType), uGlyph, &sbit,
                             nullptr) != 0 ||
        sbit == nullptr) {
        return false;
    }
    if (sbit->buffer == nullptr && sbit->width == 255) {
        FT_Size size = nullptr;
        if (FTC_Manager_LookupSize(s_ftc_Manager, const_cast<FTC_Scaler>(&ctx.pInfo->scaler), &size) != 0 ||
            FT_Load_Glyph(size->face, uGlyph, FT_LOAD_RENDER) != 0) {
            return false;
        }
        const FT_GlyphSlot slot = size->face->glyph;
        const bool bGray = slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY && slot->bitmap.pitch > 0;
        glyph = {S32(slot->bitmap.width), S32(slot->bitmap.rows), S32(slot->bitmap_top), S32(slot->bitmap.pitch),
                 bGray ? slot->bitmap.buffer : nullptr};
        return true;
    }
    const bool bGray = sbit->format == FT_PIXEL_MODE_GRAY && sbit->pitch > 0;
    glyph = {S32(sbit->width), S32(sbit->height), S32(sbit->top), S32(sbit->pitch), bGray ? sbit->buffer : nullptr};
    return true;
}

// ---- Glyphs kept as drawn ------------------------------------------------

// Names on the chart are drawn by the thousand in every frame with the same
// few small glyphs, and looking each one up in FreeType's caches (character
// map, then small bitmap) cost more than copying its pixels. A glyph of a
// small size is therefore kept once looked up: its index and a copy of its
// coverage, rows padded with zeros to whole words. What is kept follows from
// the constant font data alone (a character's glyph in one face, size and
// character map never changes), so entries are only ever replaced, by
// another glyph of the same slot. Under the font lock.
constexpr S32 KEPT_W = 24;      // widest glyph kept, and the pitch of a copy
constexpr S32 KEPT_H = 28;      // tallest glyph kept
constexpr U32 KEPT_SLOTS = 64;  // a power of 2
static_assert(KEPT_W % 8 == 0, "rows of a copy are read in words of 8 bytes");

struct KEPT_GLYPH {
    const FontInfo *pInfo = nullptr; // font (face and size); null: slot free
    U32 u32Code = 0;                 // character code as read from the text
    U8 u8Map = 0;                    // map it was read through (MAP_UNICODE or 0 .. 2)
    bool bImage = false;             // the glyph has a bitmap (else it advances nothing)
    FT_UInt uGlyph = 0;              // 0: no glyph for the character
    GLYPH glyph{};                   // its metrics, pu8Coverage on au8Coverage (or null)
    alignas(8) U8 au8Coverage[KEPT_H][KEPT_W]; // rows top first, 0 past the glyph's width
};
KEPT_GLYPH s_aKept[KEPT_SLOTS];

// The slot of a character: of the two slots of its set, the one that holds
// it, else the one used less lately (which is then taken for it).
U8 s_au8LastUsed[KEPT_SLOTS / 2];

KEPT_GLYPH &s_Slot(const FontInfo *pInfo, U32 u32Code, U8 u8Map, bool &bKept)
{
    const U64 u64Key = (U64(reinterpret_cast<std::uintptr_t>(pInfo) / sizeof(FontInfo)) << 20) ^
                       (U64(u32Code) << 2) ^ u8Map;
    const U32 u32Set = U32((u64Key * 0x9E3779B97F4A7C15ull) >> 59);
    static_assert(KEPT_SLOTS == 64, "32 sets of two: the set is the top 5 bits of the hash");
    for (U32 w = 0; w < 2; ++w) {
        KEPT_GLYPH &slot = s_aKept[2 * u32Set + w];
        if (slot.pInfo == pInfo && slot.u32Code == u32Code && slot.u8Map == u8Map) {
            s_au8LastUsed[u32Set] = U8(w);
            bKept = true;
            return slot;
        }
    }
    bKept = false;
    const U32 w = 1u - s_au8LastUsed[u32Set];
    s_au8LastUsed[u32Set] = U8(w);
    return s_aKept[2 * u32Set + w];
}

// Keeps a looked-up glyph when it fits a slot; FALSE (nothing kept) for a
// glyph too large, or whose bitmap could not be had.
bool s_bKeep(KEPT_GLYPH &slot, const FONT_CTX &ctx, U32 u32Code, U8 u8Map, FT_UInt uGlyph, bool bImage,
             const GLYPH &glyph)
{
    if (uGlyph != 0 && (!bImage || glyph.w < 0 || glyph.h < 0 || glyph.w > KEPT_W || glyph.h > KEPT_H)) {
        return false;
    }
    slot.pInfo = ctx.pInfo;
    slot.u32Code = u32Code;
    slot.u8Map = u8Map;
    slot.bImage = bImage;
    slot.uGlyph = uGlyph;
    slot.glyph = glyph;
    slot.glyph.pitch = KEPT_W;
    slot.glyph.bPadded = true;
    if (bImage && glyph.pu8Coverage != nullptr) {
        for (S32 r = 0; r < glyph.h; ++r) {
            std::memcpy(slot.au8Coverage[r], glyph.pu8Coverage + r * glyph.pitch, size_t(glyph.w));
            std::memset(slot.au8Coverage[r] + glyph.w, 0, size_t(KEPT_W - glyph.w));
        }
        slot.glyph.pu8Coverage = &slot.au8Coverage[0][0];
    }
    return true;
}

// Walks the text (16-bit big-endian or 8-bit) and calls step(penX, glyph)
// for every glyph with a bitmap, the pen measured from the text's start;
// a step that returns false ends the walk. Returns the pen at the end.
template <typename STEP>
S32 s_nWalk(const FONT_CTX &ctx, const char *pText, bool bUnicode, STEP &&step)
{
    const U8 *p = reinterpret_cast<const U8 *>(pText);
    const S32 s32Space = S32(ctx.u32Size / 2);
    const S32 s32Gap = S32(ctx.u32Size / 64 + 1);
    const bool bKerning = FT_HAS_KERNING(ctx.face);
    S32 s32Pen = 0;
    FT_UInt uPrevious = 0;
    for (;;) {
        U32 u32Code;
        if (bUnicode) {
            u32Code = U32(p[0]) << 8 | p[1];
            if (u32Code == 0) {
                break;
            }
            p += 2;
        } else {
            u32Code = *p++;
            if (u32Code == 0) {
                break;
            }
        }
        if (u32Code == 0x20 || (bUnicode && u32Code == 0x3000)) {
            s32Pen += s32Space;
            uPrevious = 0;
            continue;
        }
        const U8 u8Map = (bUnicode || ctx.bAscii) ? MAP_UNICODE : U8(s_nCharmap.load(std::memory_order_relaxed));
        bool bKept;
        KEPT_GLYPH &slot = s_Slot(ctx.pInfo, u32Code, u8Map, bKept);
        const FT_UInt uGlyph = bKept ? slot.uGlyph : s_uGlyphIndex(ctx, u32Code, u8Map);
        if (uGlyph == 0) {
            if (!bKept) {
                s_bKeep(slot, ctx, u32Code, u8Map, 0, false, GLYPH{});
            }
            uPrevious = 0;
            continue;
        }
        if (uPrevious != 0 && bKerning) {
            FT_Vector delta;
            if (FT_Get_Kerning(ctx.face, uPrevious, uGlyph, FT_KERNING_UNFITTED, &delta) == 0) {
                s32Pen += S32(delta.x >> 6); // floor, also for negative kerning
            }
        }
        GLYPH glyph;
        bool bImage;
        if (bKept) {
            glyph = slot.glyph;
            bImage = slot.bImage;
        } else {
            bImage = s_bGlyphImage(ctx, uGlyph, glyph);
            if (s_bKeep(slot, ctx, u32Code, u8Map, uGlyph, bImage, glyph)) {
                glyph = slot.glyph;
            }
        }
        if (bImage) {
            if (!step(s32Pen, glyph)) {
                break;
            }
            s32Pen += glyph.w + s32Gap;
        }
        uPrevious = uGlyph;
    }
    return s32Pen;
}

U32 s_u32Measure(const FONT_CTX &ctx, const char *pText, bool bUnicode)
{
    const S32 s32Width = s_nWalk(ctx, pText, bUnicode, [](S32, const GLYPH &) { return true; });
    return U32(std::max<S32>(s32Width, 0));
}

// ---- Drawing -------------------------------------------------------------

typedef U16 __attribute__((may_alias)) PIXEL16;

// The rectangle drawing may touch: the clip rectangle cut to the buffer.
struct CLIP {
    S32 left, right, bottom, top;
};

CLIP s_clipOf(const BITMAP *pBmp)
{
    CLIP clip{0, -1, 0, -1};
    if (pBmp->pBuffer == nullptr || pBmp->__u32PixelWidthOfBuffer == 0 || pBmp->__u32PixelHeightOfBuffer == 0) {
        return clip;
    }
    const S64 lowest = S64(pBmp->pixels_high_full_screen) - S64(pBmp->__u32PixelHeightOfBuffer);
    clip.left = S32(std::max<S64>(pBmp->s32ClipLeft, 0));
    clip.right = S32(std::min<S64>(pBmp->s32ClipRight, S64(pBmp->__u32PixelWidthOfBuffer) - 1));
    clip.bottom = S32(std::max<S64>(pBmp->s32ClipBottom, lowest));
    clip.top = S32(std::min<S64>(pBmp->s32ClipTop, S64(pBmp->pixels_high_full_screen) - 1));
    return clip;
}

// Eight pixels and eight coverage values in 16-bit lanes: the compiler maps
// them onto the vector unit (NEON on the board, SSE on the PC).
typedef U16 LANES16 __attribute__((vector_size(16)));
typedef U16 __attribute__((vector_size(16), may_alias, aligned(2))) PIXELS8;
typedef U8 __attribute__((vector_size(8), may_alias, aligned(1))) COVERAGE8;
typedef U64 __attribute__((may_alias, aligned(1))) COVERAGE_WORD;
typedef U8 BYTES16 __attribute__((vector_size(16)));
typedef U64 WORDS2 __attribute__((vector_size(16)));

// Eight coverage bytes (the first pixel in the lowest byte) in 16-bit lanes:
// the word in the low half of a vector, its bytes interleaved with zeros
// (one unpack; a plain conversion of an 8-byte vector takes several moves
// and shuffles).
inline LANES16 s_vCoverageLanes(U64 u64Cover)
{
    const BYTES16 b = BYTES16(WORDS2{u64Cover, 0});
    return LANES16(__builtin_shufflevector(b, BYTES16{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6, 22, 7, 23));
}

// x / 255 (a channel's weighted sum, at most 255 x 63). The compiler makes
// the division by the constant a multiply and a shift, also on 16-bit lanes,
// which is shorter than adding and shifting by hand.
template <typename T>
inline T s_Div255(T x)
{
    return x / 255;
}

// One channel blend, a * text + (255 - a) * old, over 255; it gives the old
// pixel for a = 0 and the text colour for a = 255 without a branch.
template <typename T>
inline T s_Blend(T a, T old, T r, T g, T b)
{
    const T na = 255 - a;
    const T r5 = s_Div255(a * r + na * (old >> 11));
    const T g6 = s_Div255(a * g + na * ((old >> 5) & 0x3F));
    const T b5 = s_Div255(a * b + na * (old & 0x1F));
    return (r5 << 11) | (g6 << 5) | b5;
}

// Blends the glyph with its bottom row at y = s32Bottom and its left column
// at x = s32Left, inside the clip. Full coverage writes the colour; partial
// coverage a weighs each channel as (a * text + (255 - a) * old) / 255.
// Rows go eight pixels at a time: most of a CJK glyph's pixels are partly
// covered, and one pixel at a time the blend cost more than FreeType's own
// rendering. Eight empty pixels are skipped, eight full ones written.
void s_vBlendGlyph(const BITMAP *pBmp, const CLIP &clip, S64 s64Left, S64 s64Bottom, const GLYPH &glyph,
                   COLOR colorText)
{
    if (glyph.pu8Coverage == nullptr || glyph.w <= 0 || glyph.h <= 0) {
        return;
    }
    const S64 s64Top = s64Bottom + glyph.h - 1;
    const S64 c0 = std::max<S64>(0, clip.left - s64Left);
    const S64 c1 = std::min<S64>(glyph.w - 1, clip.right - s64Left);
    const S64 r0 = std::max<S64>(0, s64Top - clip.top);
    const S64 r1 = std::min<S64>(glyph.h - 1, s64Top - clip.bottom);
    if (c0 > c1 || r0 > r1) {
        return;
    }
    const U32 u32R = colorText >> 11;
    const U32 u32G = (colorText >> 5) & 0x3F;
    const U32 u32B = colorText & 0x1F;
    const LANES16 vR = LANES16{} + U16(u32R);
    const LANES16 vG = LANES16{} + U16(u32G);
    const LANES16 vB = LANES16{} + U16(u32B);
    const LANES16 vText = LANES16{} + U16(colorText);
    PIXEL16 *const pBase = reinterpret_cast<PIXEL16 *>(pBmp->pBuffer);
    const S64 s64Stride = S64(pBmp->__u32PixelWidthOfBuffer);
    for (S64 r = r0; r <= r1; ++r) {
        const U8 *pSrc = glyph.pu8Coverage + r * glyph.pitch;
        const S64 row = S64(pBmp->pixels_high_full_screen) - 1 - (s64Top - r);
        PIXEL16 *pDst = pBase + row * s64Stride + s64Left;
        S64 c = c0;
        for (; c + 8 <= c1 + 1; c += 8) {
            const U64 u64Cover = *reinterpret_cast<const COVERAGE_WORD *>(pSrc + c);
            if (u64Cover == 0) {
                continue;
            }
            if (u64Cover == ~U64(0)) {
                *reinterpret_cast<PIXELS8 *>(pDst + c) = vText;
                continue;
            }
            const LANES16 a = s_vCoverageLanes(u64Cover);
            const LANES16 old = *reinterpret_cast<const PIXELS8 *>(pDst + c);
            *reinterpret_cast<PIXELS8 *>(pDst + c) = s_Blend(a, old, vR, vG, vB);
        }
        for (; c <= c1; ++c) {
            const U32 a = pSrc[c];
            if (a != 0) {
                pDst[c] = PIXEL16(s_Blend<U32>(a, pDst[c], u32R, u32G, u32B));
            }
        }
    }
}

// Draws text; bMove leaves the anchor's x at the end of the text. The move
// is a per-call choice, so a size-and-style call (which must not move the
// anchor) never affects the anchors of other tasks drawing at the same time.
void s_vPut(BITMAP *pBmp, const char *pText, POINT *pAnchor, COLOR colorText, const FONT_DEF *pFont, bool bMove)
{
    if (pBmp == nullptr || pText == nullptr || pAnchor == nullptr) {
        return;
    }
    if (pAnchor->x < pBmp->s32ClipLeft || pAnchor->x > pBmp->s32ClipRight) {
        return;
    }
    FontLock lock;
    FONT_CTX ctx;
    if (!s_bOpenFont(pFont, ctx)) {
        return;
    }
    const S64 s64Start = pAnchor->x;
    if (s64Start >= pBmp->pixels_wide) {
        return;
    }
    const bool bUnicode = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const CLIP clip = s_clipOf(pBmp);
    const S64 s64Baseline = pAnchor->y;
    const S32 s32End = s_nWalk(ctx, pText, bUnicode, [&](S32 s32Pen, const GLYPH &glyph) {
        s_vBlendGlyph(pBmp, clip, s64Start + s32Pen, s64Baseline + glyph.top - glyph.h, glyph, colorText);
        return true;
    });
    if (bMove) {
        pAnchor->x = PIXEL(std::clamp<S64>(s64Start + s32End, INT32_MIN, INT32_MAX));
    }
}

// ---- Outlined text from one glyph run ------------------------------------

// Outlined text is the text drawn five times: in the outline colour moved by
// each diagonal, then in the text colour on the anchor. Walking the string
// five times (character maps, kerning, cache look-ups) cost more than the
// blending, so the run is walked once into a coverage mask and the five
// passes are stamped from it pixel by pixel, in the same order and with the
// same blend, which gives the same pixels. The mask lives under the font
// lock; it is all zero between calls.
constexpr S32 RUN_MASK_W = 512;      // columns: the run plus two zero columns each side
constexpr S32 RUN_MASK_H = 64;       // rows, top first
constexpr S32 RUN_MASK_BASELINE = 44; // mask row of the baseline's buffer row
constexpr S32 RUN_MASK_LEFT = 2;     // mask column of the text's start
U8 s_au8RunMask[RUN_MASK_H][RUN_MASK_W];

struct OUTLINE_PASS {
    S32 dx, dy; // move of the anchor (y up)
    bool bText; // text colour (else outline colour)
};
constexpr OUTLINE_PASS s_aOutlinePasses[5] = {
    {-1, -1, false}, {+1, +1, false}, {-1, +1, false}, {+1, -1, false}, {0, 0, true}};

// The used part of the mask, in mask rows and columns (inclusive).
struct RUN_BOX {
    S32 r0 = RUN_MASK_H, r1 = -1, c0 = RUN_MASK_W, c1 = -1;
};

void s_vClearRunMask(const RUN_BOX &box)
{
    for (S32 r = box.r0; r <= box.r1; ++r) {
        std::memset(&s_au8RunMask[r][box.c0], 0, size_t(box.c1 - box.c0 + 1));
    }
}

// Coverage bytes of eight mask pixels, one per byte, the first pixel in the
// lowest byte.
constexpr U64 ALL_COVERED = ~U64(0);
constexpr U64 HIGH_BITS = 0x8080808080808080ull;
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "coverage words are read first pixel lowest");

// The high bit of every byte of the word that is not 0.
inline U64 s_u64Inked(U64 u64)
{
    constexpr U64 LOW7 = 0x7F7F7F7F7F7F7F7Full;
    return (((u64 & LOW7) + LOW7) | u64) & HIGH_BITS;
}

// ORs eight coverage bytes into the mask at pDst; FALSE when a pixel both
// cover is not 0 in both. A pixel only one covers, or neither, combines by
// OR. The mask's margins (two columns right of the run, and the rows below)
// let the word reach past the glyph's last column.
inline bool s_bOrEight(U8 *pDst, U64 u64Src)
{
    if (u64Src == 0) {
        return true;
    }
    U64 u64Dst;
    std::memcpy(&u64Dst, pDst, 8);
    const bool bOk = (s_u64Inked(u64Src) & s_u64Inked(u64Dst)) == 0;
    u64Dst |= u64Src;
    std::memcpy(pDst, &u64Dst, 8);
    return bOk;
}

// Walks the text into the mask. FALSE (mask left all zero) when a glyph
// falls outside the mask or two glyphs cover the same pixel: blended one
// after the other those give other pixels than their combined coverage.
bool s_bFillRunMask(const FONT_CTX &ctx, const char *pText, bool bUnicode, RUN_BOX &box, S32 &s32End)
{
    bool bOk = true;
    s32End = s_nWalk(ctx, pText, bUnicode, [&](S32 s32Pen, const GLYPH &glyph) {
        if (glyph.pu8Coverage == nullptr || glyph.w <= 0 || glyph.h <= 0) {
            return true;
        }
        const S32 r0 = RUN_MASK_BASELINE - glyph.top;
        const S32 c0 = RUN_MASK_LEFT + s32Pen;
        if (r0 < 2 || r0 + glyph.h + 2 > RUN_MASK_H || c0 < 2 || c0 + glyph.w + 2 > RUN_MASK_W) {
            bOk = false;
            return false;
        }
        for (S32 r = 0; r < glyph.h && bOk; ++r) {
            const U8 *pSrc = glyph.pu8Coverage + r * glyph.pitch;
            U8 *pDst = &s_au8RunMask[r0 + r][c0];
            // A kept glyph's rows are zero past its last column up to a
            // whole word.
            const S32 s32Words = glyph.bPadded ? glyph.w + 7 : glyph.w;
            S32 c = 0;
            for (; c + 8 <= s32Words; c += 8) {
                U64 u64Src;
                std::memcpy(&u64Src, pSrc + c, 8);
                bOk = s_bOrEight(pDst + c, u64Src) && bOk;
            }
            if (c < glyph.w) {
                // The last pixels of the row as one word, zero past the end
                // of the row: from the eight bytes that end the row when it
                // has as many, else byte by byte (the bitmap may end there).
                U64 u64Src = 0;
                if (glyph.w >= 8) {
                    std::memcpy(&u64Src, pSrc + glyph.w - 8, 8);
                    u64Src >>= 8 * (c - (glyph.w - 8));
                } else {
                    for (S32 i = glyph.w - 1; i >= 0; --i) {
                        u64Src = (u64Src << 8) | pSrc[i];
                    }
                }
                bOk = s_bOrEight(pDst + c, u64Src) && bOk;
            }
        }
        box = {std::min(box.r0, r0), std::max(box.r1, r0 + glyph.h - 1), std::min(box.c0, c0),
               std::max(box.c1, c0 + glyph.w - 1)};
        return bOk;
    });
    if (!bOk && box.r1 >= 0) {
        s_vClearRunMask(box);
    }
    return bOk;
}

// The colour of one pass in 16-bit lanes, channel by channel.
struct PASS_COLOUR {
    LANES16 r, g, b;
    COLOR color;
};

// Eight pixels as channels: the passes are blended on the channels and
// packed once at the end, rather than unpacked and packed again per pass.
struct CHANNELS8 {
    LANES16 r, g, b;
};

// One pass over eight pixels of coverage u64Cover: the blend of s_Blend,
// channel by channel (coverage 0 keeps a pixel and 255 gives the colour,
// both exactly, so the eight need no selection).
inline void s_vBlendPass(CHANNELS8 &v, U64 u64Cover, const PASS_COLOUR &c)
{
    const LANES16 a = s_vCoverageLanes(u64Cover);
    const LANES16 na = 255 - a;
    v.r = s_Div255(a * c.r + na * v.r);
    v.g = s_Div255(a * c.g + na * v.g);
    v.b = s_Div255(a * c.b + na * v.b);
}

// Eight pixels under the passes whose coverage words are au64Cover (the
// mask at these pixels, one word per active pass). A pass that covers none
// of the eight is skipped and one that covers all eight fully sets their
// colour. (Looking for the last fully covering pass first, to start from it
// without reading the old pixels, cost more than it saved: eight pixels of a
// name seldom have one.)
inline LANES16 s_vStampEight(const PIXEL16 *pDst, const U64 au64Cover[5], const PASS_COLOUR acol[5], int nPasses)
{
    const LANES16 old = *reinterpret_cast<const PIXELS8 *>(pDst);
    CHANNELS8 v = {old >> 11, (old >> 5) & 0x3F, old & 0x1F};
    for (int i = 0; i < nPasses; ++i) {
        if (au64Cover[i] == 0) {
            continue;
        }
        if (au64Cover[i] == ALL_COVERED) {
            v = {acol[i].r, acol[i].g, acol[i].b};
            continue;
        }
        s_vBlendPass(v, au64Cover[i], acol[i]);
    }
    return (v.r << 11) | (v.g << 5) | v.b;
}

// Stamps one row from column col on, eight pixels at a time; pass i reads
// its coverage at apSrc[i] + column.
inline void s_vStampRow8(PIXEL16 *pDst, const U8 *const apSrc[5], S64 col, S64 s64N, const PASS_COLOUR acol[5],
                         int nPasses)
{
    // A group no pass covers is skipped.
    U64 au64Cover[5];
    for (; col + 8 <= s64N; col += 8) {
        U64 u64Any = 0;
        for (int i = 0; i < nPasses; ++i) {
            au64Cover[i] = *reinterpret_cast<const COVERAGE_WORD *>(apSrc[i] + col);
            u64Any |= au64Cover[i];
        }
        if (u64Any != 0) {
            *reinterpret_cast<PIXELS8 *>(pDst + col) = s_vStampEight(pDst + col, au64Cover, acol, nPasses);
        }
    }
    if (col == s64N) {
        return;
    }
    if (s64N >= 8) {
        // The last pixels: the eight that end the row, with the coverage
        // of those already stamped taken as 0, so they keep what the
        // group before wrote.
        const S64 s64Back = 8 - (s64N - col);
        const U64 u64Keep = ALL_COVERED << (8 * s64Back);
        U64 u64Any = 0;
        for (int i = 0; i < nPasses; ++i) {
            au64Cover[i] = *reinterpret_cast<const COVERAGE_WORD *>(apSrc[i] + s64N - 8) & u64Keep;
            u64Any |= au64Cover[i];
        }
        if (u64Any != 0) {
            *reinterpret_cast<PIXELS8 *>(pDst + s64N - 8) = s_vStampEight(pDst + s64N - 8, au64Cover, acol, nPasses);
        }
        return;
    }
    for (; col < s64N; ++col) {
        U32 u32Pixel = pDst[col];
        bool bTouched = false;
        for (int i = 0; i < nPasses; ++i) {
            const U32 a = apSrc[i][col];
            if (a == 255) {
                u32Pixel = acol[i].color;
                bTouched = true;
            } else if (a != 0) {
                const U32 c = acol[i].color;
                u32Pixel = s_Blend<U32>(a, u32Pixel, c >> 11, (c >> 5) & 0x3F, c & 0x1F);
                bTouched = true;
            }
        }
        if (bTouched) {
            pDst[col] = PIXEL16(u32Pixel);
        }
    }
}

// The rows of a stamp: the buffer at its first row and column, and the mask
// of each active pass at the same place.
struct STAMP_ROWS {
    PIXEL16 *pDst;
    S64 s64Stride;
    const U8 *apSrc[5];
    S64 s64Rows, s64N;
    PASS_COLOUR acol[5];
    int nPasses;
};

void s_vStampRows8(const STAMP_ROWS &rows)
{
    const U8 *apSrc[5];
    for (S64 r = 0; r < rows.s64Rows; ++r) {
        for (int i = 0; i < rows.nPasses; ++i) {
            apSrc[i] = rows.apSrc[i] + r * RUN_MASK_W;
        }
        s_vStampRow8(rows.pDst + r * rows.s64Stride, apSrc, 0, rows.s64N, rows.acol, rows.nPasses);
    }
}

#if defined(__x86_64__)
// On PCs whose processor has AVX2 the stamp goes sixteen pixels at a time in
// 256-bit lanes; the build itself targets every x86-64, so this body alone
// is compiled for AVX2 and chosen at run time. Its blends are those of the
// eight-pixel body lane for lane, so both give the same pixels.
typedef U16 WIDE16 __attribute__((vector_size(32)));
typedef U16 __attribute__((vector_size(32), may_alias, aligned(2))) PIXELS16;
typedef U8 __attribute__((vector_size(16), may_alias, aligned(1))) COVERAGE16;

struct CHANNELS16 {
    WIDE16 r, g, b;
};

struct WIDE_COLOUR {
    WIDE16 r, g, b;
};

__attribute__((target("avx2"), always_inline)) inline WIDE16 s_vStampSixteen(const PIXEL16 *pDst, const BYTES16 avCover[5],
                                                                 const WIDE_COLOUR acol[5], int nPasses)
{
    const WIDE16 old = *reinterpret_cast<const PIXELS16 *>(pDst);
    CHANNELS16 v = {old >> 11, (old >> 5) & 0x3F, old & 0x1F};
    for (int i = 0; i < nPasses; ++i) {
        const WORDS2 w = WORDS2(avCover[i]);
        if ((w[0] | w[1]) == 0) {
            continue;
        }
        if ((w[0] & w[1]) == ALL_COVERED) {
            v = {acol[i].r, acol[i].g, acol[i].b};
            continue;
        }
        const WIDE16 a = __builtin_convertvector(avCover[i], WIDE16);
        const WIDE16 na = 255 - a;
        // The division of s_Div255, written out: a template instance would
        // take these lanes outside the AVX2 body.
        v.r = (a * acol[i].r + na * v.r) / 255;
        v.g = (a * acol[i].g + na * v.g) / 255;
        v.b = (a * acol[i].b + na * v.b) / 255;
    }
    return (v.r << 11) | (v.g << 5) | v.b;
}

__attribute__((target("avx2"))) void s_vStampRows16(const STAMP_ROWS &rows)
{
    WIDE_COLOUR acol[5];
    for (int i = 0; i < rows.nPasses; ++i) {
        const COLOR c = rows.acol[i].color;
        acol[i] = {WIDE16{} + U16(c >> 11), WIDE16{} + U16((c >> 5) & 0x3F), WIDE16{} + U16(c & 0x1F)};
    }
    const S64 s64N = rows.s64N;
    const U8 *apSrc[5];
    BYTES16 avCover[5];
    for (S64 r = 0; r < rows.s64Rows; ++r) {
        for (int i = 0; i < rows.nPasses; ++i) {
            apSrc[i] = rows.apSrc[i] + r * RUN_MASK_W;
        }
        PIXEL16 *const pDst = rows.pDst + r * rows.s64Stride;
        S64 col = 0;
        for (; col + 16 <= s64N; col += 16) {
            BYTES16 vAny = {};
            for (int i = 0; i < rows.nPasses; ++i) {
                avCover[i] = *reinterpret_cast<const COVERAGE16 *>(apSrc[i] + col);
                vAny |= avCover[i];
            }
            const WORDS2 w = WORDS2(vAny);
            if ((w[0] | w[1]) != 0) {
                *reinterpret_cast<PIXELS16 *>(pDst + col) = s_vStampSixteen(pDst + col, avCover, acol, rows.nPasses);
            }
        }
        if (col == s64N) {
            continue;
        }
        if (s64N < 16) {
            s_vStampRow8(pDst, apSrc, col, s64N, rows.acol, rows.nPasses);
            continue;
        }
        // The last pixels: the sixteen that end the row, those already
        // stamped with coverage 0 so they keep what the group before wrote.
        BYTES16 vKeep;
        for (int k = 0; k < 16; ++k) {
            vKeep[k] = k < 16 - (s64N - col) ? 0 : 0xFF;
        }
        BYTES16 vAny = {};
        for (int i = 0; i < rows.nPasses; ++i) {
            avCover[i] = *reinterpret_cast<const COVERAGE16 *>(apSrc[i] + s64N - 16) & vKeep;
            vAny |= avCover[i];
        }
        const WORDS2 w = WORDS2(vAny);
        if ((w[0] | w[1]) != 0) {
            *reinterpret_cast<PIXELS16 *>(pDst + s64N - 16) =
                s_vStampSixteen(pDst + s64N - 16, avCover, acol, rows.nPasses);
        }
    }
}

// The wide body when the processor has AVX2 and it is not turned off.
// (Set up before constructors run, so the feature table is read first.)
bool s_bHasAvx2()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}
std::atomic<bool> s_bWideStamp{s_bHasAvx2()};
#endif

// Stamps the active passes from the mask onto the buffer, the anchor's
// start column at x and its baseline at buffer row s64BaseRow.
void s_vStampRun(const BITMAP *pBmp, const CLIP &clip, S64 x, S64 s64BaseRow, const RUN_BOX &box,
                 const bool abActive[5], COLOR colorText, COLOR colorOutline)
{
    // Every pass lies within the used box grown by one pixel; the mask keeps
    // two zero rows and columns around the box, so every read of a pass moved
    // by one more pixel stays inside the mask.
    const S64 s64H = S64(pBmp->pixels_high_full_screen);
    const S64 row0 = std::max<S64>(s64BaseRow + box.r0 - 1 - RUN_MASK_BASELINE, s64H - 1 - clip.top);
    const S64 row1 = std::min<S64>(s64BaseRow + box.r1 + 1 - RUN_MASK_BASELINE, s64H - 1 - clip.bottom);
    const S64 col0 = std::max<S64>(x + box.c0 - 1 - RUN_MASK_LEFT, clip.left);
    const S64 col1 = std::min<S64>(x + box.c1 + 1 - RUN_MASK_LEFT, clip.right);
    if (row0 > row1 || col0 > col1) {
        return;
    }
    STAMP_ROWS rows;
    rows.nPasses = 0;
    for (int p = 0; p < 5; ++p) {
        if (abActive[p]) {
            const COLOR c = s_aOutlinePasses[p].bText ? colorText : colorOutline;
            const OUTLINE_PASS &pass = s_aOutlinePasses[p];
            // Pass p reads the mask at (row - its baseline row, col - its start).
            rows.apSrc[rows.nPasses] = &s_au8RunMask[row0 - s64BaseRow + pass.dy + RUN_MASK_BASELINE]
                                                    [col0 - x - pass.dx + RUN_MASK_LEFT];
            rows.acol[rows.nPasses++] = {LANES16{} + U16(c >> 11), LANES16{} + U16((c >> 5) & 0x3F),
                                         LANES16{} + U16(c & 0x1F), c};
        }
    }
    rows.s64Stride = S64(pBmp->__u32PixelWidthOfBuffer);
    rows.pDst = reinterpret_cast<PIXEL16 *>(pBmp->pBuffer) + row0 * rows.s64Stride + col0;
    rows.s64Rows = row1 - row0 + 1;
    rows.s64N = col1 - col0 + 1;
#if defined(__x86_64__)
    if (s_bWideStamp.load(std::memory_order_relaxed)) {
        s_vStampRows16(rows);
        return;
    }
#endif
    s_vStampRows8(rows);
}

// Outlined text in one walk; FALSE, with nothing drawn, when the run does
// not fit the mask and the caller must draw the five passes.
bool s_bPutOutlined(BITMAP *pBmp, const char *pText, POINT *pAnchor, COLOR colorText, COLOR colorOutline,
                    const FONT_DEF *pFont)
{
    // A pass whose start column lies outside the clip columns, or past the
    // bitmap, draws nothing (as a plain call would).
    bool abActive[5];
    bool bAny = false;
    for (int p = 0; p < 5; ++p) {
        const S64 s64X = S64(pAnchor->x) + s_aOutlinePasses[p].dx;
        abActive[p] = s64X >= pBmp->s32ClipLeft && s64X <= pBmp->s32ClipRight && s64X < pBmp->pixels_wide;
        bAny = bAny || abActive[p];
    }
    FONT_CTX ctx;
    if (!bAny || !s_bOpenFont(pFont, ctx)) {
        return true;
    }
    RUN_BOX box;
    S32 s32End = 0;
    if (!s_bFillRunMask(ctx, pText, U_WSTRING_bIsUnicodeLanguage() != FALSE, box, s32End)) {
        return false;
    }
    if (box.r1 >= 0) {
        const S64 s64BaseRow = S64(pBmp->pixels_high_full_screen) - S64(pAnchor->y);
        s_vStampRun(pBmp, s_clipOf(pBmp), pAnchor->x, s64BaseRow, box, abActive, colorText, colorOutline);
        s_vClearRunMask(box);
    }
    if (abActive[4]) {
        pAnchor->x = PIXEL(std::clamp<S64>(S64(pAnchor->x) + s32End, INT32_MIN, INT32_MAX));
    }
    return true;
}

// ---- Size and style ------------------------------------------------------

bool s_bIsDigitLike(U32 u32Char)
{
    return (u32Char >= '0' && u32Char <= '9') || u32Char == '/' || u32Char == '-';
}

// The table font of a nominal size and style in the current language form;
// null outside 1..161.
const FONT_DEF *s_pFontBySize(U32 u32Size, U32 u32FontStyle, bool bUnicode)
{
    if (u32Size < 1 || u32Size > G_TRUETYPE_MAX_SIZE) {
        return nullptr;
    }
    if (bUnicode) {
        return &arialuni_fonts[0][u32Size];
    }
    return &myriad_pro_fonts[u32FontStyle == G_TRUETYPE_STYLE_REGULAR ? FACE_REGULAR : FACE_BOLD][u32Size];
}

int s_nFixedRow(U32 u32FontStyle, bool bUnicode)
{
    if (bUnicode) {
        return FACE_UNICODE;
    }
    return u32FontStyle == G_TRUETYPE_STYLE_REGULAR ? FACE_REGULAR : FACE_BOLD;
}

U32 s_u32Width(const char *pText, const FONT_DEF *pFont, bool bUnicode, bool bAsciiAllowed = true);

// The fixed width of the digits of a row at a nominal size: the width of "0"
// at that size, the Unicode row's at the size its text is drawn at.
S32 s_s32FixedWidth(int nRow, U32 u32Size)
{
    const U32 u32Drawn = nRow == FACE_UNICODE ? std::min(u32Size, G_TRUETYPE_MAX_UNICODE_SIZE) : u32Size;
    if (nRow < 0 || nRow >= s_nFaces || u32Drawn < 1 || u32Drawn > G_TRUETYPE_MAX_SIZE) {
        return 0;
    }
    FontLock lock;
    S32 &s32Width = s_as32ZeroWidths[nRow][u32Drawn];
    if (s32Width < 0) {
        static const char s_acZero8[] = "0";
        static const char s_acZero16[] = {0, '0', 0, 0};
        const bool bUnicode = nRow == FACE_UNICODE;
        const FONT_DEF &font = bUnicode ? arialuni_fonts[0][u32Drawn] : myriad_pro_fonts[nRow][u32Drawn];
        s32Width = S32(s_u32Width(bUnicode ? s_acZero16 : s_acZero8, &font, bUnicode));
    }
    return s32Width;
}

// One character of 8-bit or 16-bit text as its own string.
struct ONE_CHAR {
    char ac[4];
    ONE_CHAR(U32 u32Char, bool bUnicode)
    {
        if (bUnicode) {
            ac[0] = char(u32Char >> 8);
            ac[1] = char(u32Char & 0xFF);
        } else {
            ac[0] = char(u32Char);
            ac[1] = 0;
        }
        ac[2] = ac[3] = 0;
    }
};

// Calls step(character) for every character of the text in its form.
template <typename STEP>
void s_vForEachChar(const char *pText, bool bUnicode, STEP &&step)
{
    const U8 *p = reinterpret_cast<const U8 *>(pText);
    for (;;) {
        const U32 u32Char = bUnicode ? (U32(p[0]) << 8 | p[1]) : p[0];
        if (u32Char == 0) {
            return;
        }
        p += bUnicode ? 2 : 1;
        step(u32Char);
    }
}

// bAsciiAllowed FALSE reads 8-bit text through the 8-bit map even in ASCII
// mode (rotated text knows no ASCII mode).
U32 s_u32Width(const char *pText, const FONT_DEF *pFont, bool bUnicode, bool bAsciiAllowed)
{
    if (pText == nullptr) {
        return 0;
    }
    FontLock lock;
    FONT_CTX ctx;
    if (!s_bOpenFont(pFont, ctx)) {
        return 0;
    }
    ctx.bAscii = ctx.bAscii && bAsciiAllowed;
    return s_u32Measure(ctx, pText, bUnicode);
}

// The layout of numbers with fixed-width digits, one character at a time:
// the size in use is the full size, from the first '.' on 0.7 of it; a
// digit, '/' or '-' advances the fixed width of the size in use, a '.' half
// the fixed width of the reduced size, any other character its own width
// at the full size.
class FIXED_DIGITS {
public:
    FIXED_DIGITS(U32 u32Height, U32 u32FontStyle)
        : m_bUnicode(U_WSTRING_bIsUnicodeLanguage() != FALSE), m_nRow(s_nFixedRow(u32FontStyle, m_bUnicode)),
          m_u32Height(u32Height), m_u32Style(u32FontStyle), m_u32Reduced(U32(0.7 * double(u32Height))),
          m_u32InUse(u32Height)
    {
    }

    bool bUnicode() const { return m_bUnicode; }

    // Takes the next character: the size in use for it.
    U32 u32Take(U32 u32Char)
    {
        if (u32Char == '.') {
            m_u32InUse = m_u32Reduced;
        }
        return m_u32InUse;
    }

    // The advance of the character just taken; bOwnWidth counts a '.' with
    // its own width at the size in use instead.
    S64 s64Advance(U32 u32Char, const ONE_CHAR &one, bool bOwnWidth) const
    {
        if (u32Char == '.' && !bOwnWidth) {
            return s_s32FixedWidth(m_nRow, m_u32Reduced) / 2;
        }
        if (s_bIsDigitLike(u32Char)) {
            return s_s32FixedWidth(m_nRow, m_u32InUse);
        }
        const FONT_DEF *pFont = s_pFontBySize(u32Char == '.' ? m_u32InUse : m_u32Height, m_u32Style, m_bUnicode);
        return pFont ? s_u32Width(one.ac, pFont, m_bUnicode) : 0;
    }

private:
    bool m_bUnicode;
    int m_nRow;
    U32 m_u32Height;
    U32 m_u32Style;
    U32 m_u32Reduced;
    U32 m_u32InUse;
};

} // namespace

// ---- Set-up and modes ------------------------------------------------------

BOOLEAN G_TRUETYPE_bInit(void)
{
    FontLock lock;
    if (s_bInitDone) {
        return s_bInitResult;
    }
    s_bInitDone = true;

    s_nFaces = MODEL_bDomesticModel() ? 2 : 3;
    s_FontFaceDesciptor[FACE_BOLD] = {g_au8FontBold, S32(g_au8FontBold_size), nullptr};
    s_FontFaceDesciptor[FACE_REGULAR] = {g_au8FontRegular, S32(g_au8FontRegular_size), nullptr};
    s_FontFaceDesciptor[FACE_UNICODE] = {g_au8FontUnicode, S32(g_au8FontUnicode_size), nullptr};
    for (int f = 0; f < s_nFaces; ++f) {
        const FTC_FaceID faceId = static_cast<FTC_FaceID>(&s_FontFaceDesciptor[f]);
        for (U32 n = 0; n < G_TRUETYPE_SIZES; ++n) {
            const FT_UInt uPixels = FT_UInt(s_s32Height(n));
            FontInfo &info = s_FontInfo[f][n];
            info.scaler = {faceId, uPixels, uPixels, 1, 0, 0};
            info.imageType = {faceId, uPixels, uPixels, FT_LOAD_RENDER};
            FONT_DEF &font = (f == FACE_UNICODE) ? arialuni_fonts[0][n] : myriad_pro_fonts[f][n];
            font = FONT_DEF{};
            font.pu8TTFdata = &info;
            font.u32Height = n;
        }
    }

    // The library is FreeType's default module set over the application's
    // allocator (what FT_Init_FreeType builds over the C library's).
    const bool bDomestic = (s_nFaces == 2);
    FT_Memory memory = s_NewMemory();
    if (FT_New_Library(memory, &s_FontLibrary) != 0) {
        s_DoneMemory(memory);
        s_FontLibrary = nullptr;
        return s_bInitResult = FALSE;
    }
    FT_Add_Default_Modules(s_FontLibrary);
    if (FTC_Manager_New(s_FontLibrary, bDomestic ? DOMESTIC_MAX_FACES : INTL_MAX_FACES,
                        bDomestic ? DOMESTIC_MAX_SIZES : INTL_MAX_SIZES,
                        bDomestic ? DOMESTIC_MAX_BYTES : INTL_MAX_BYTES, G_TRUETYPE_FaceRequester, nullptr,
                        &s_ftc_Manager) != 0 ||
        FTC_SBitCache_New(s_ftc_Manager, &s_sbits_cache) != 0 ||
        FTC_CMapCache_New(s_ftc_Manager, &s_cmap_cache) != 0) {
        return s_bInitResult = FALSE;
    }
    s_bReady = true;

    // Metrics of every size, each size looked up once (the faces open here,
    // on their first lookup); the widths of "0" wait for their first use.
    for (int f = 0; f < s_nFaces; ++f) {
        const bool bUnicode = (f == FACE_UNICODE);
        for (U32 n = 0; n < G_TRUETYPE_SIZES; ++n) {
            FONT_DEF &font = bUnicode ? arialuni_fonts[0][n] : myriad_pro_fonts[f][n];
            FT_Size size = nullptr;
            if (FTC_Manager_LookupSize(s_ftc_Manager, &s_FontInfo[f][n].scaler, &size) == 0 && size != nullptr) {
                font.u32Ascender = U32(size->metrics.height / 64);
                font.u32Descender = U32(-(size->metrics.descender / 64));
                font.u32MaxWidth = U32(size->metrics.max_advance / 64);
            }
        }
    }
    std::fill(&s_as32ZeroWidths[0][0], &s_as32ZeroWidths[0][0] + FACES * G_TRUETYPE_SIZES, -1);
    return s_bInitResult = TRUE;
}

void G_TRUETYPE_vSelectFontSet(int nSelectSet)
{
    s_nCharmap.store((nSelectSet == 1 || nSelectSet == 2) ? nSelectSet : 0);
}

void G_TRUETYPE_vSetASCIIMode(BOOLEAN bASCII)
{
    s_bASCII.store(bASCII ? TRUE : FALSE);
}

// ---- With a FONT_DEF ---------------------------------------------------------

U32 G_TRUETYPE_M_u32GetWidth(const char *pText, const FONT_DEF *pFontPtr)
{
    return s_u32Width(pText, pFontPtr, U_WSTRING_bIsUnicodeLanguage() != FALSE);
}

U32 G_TRUETYPE_M_u32GetInkAbove(const char *pText, const FONT_DEF *pFontPtr)
{
    if (pText == nullptr) {
        return 0;
    }
    FontLock lock;
    FONT_CTX ctx;
    if (!s_bOpenFont(pFontPtr, ctx)) {
        return 0;
    }
    S32 s32Top = 0;
    (void)s_nWalk(ctx, pText, U_WSTRING_bIsUnicodeLanguage() != FALSE, [&](S32, const GLYPH &glyph) {
        s32Top = std::max(s32Top, glyph.top);
        return true;
    });
    return U32(s32Top);
}

void G_TRUETYPE_M_vPut(BITMAP *pBmp, const char *pText, POINT *pAnchor, COLOR colorText, const FONT_DEF *pFontPtr)
{
    s_vPut(pBmp, pText, pAnchor, colorText, pFontPtr, true);
}

BOOLEAN G_TRUETYPE_bSetWideBlends(BOOLEAN bWide)
{
#if defined(__x86_64__)
    s_bWideStamp.store(bWide != FALSE && s_bHasAvx2(), std::memory_order_relaxed);
    return s_bWideStamp.load(std::memory_order_relaxed) ? TRUE : FALSE;
#else
    (void)bWide;
    return FALSE;
#endif
}

BOOLEAN G_TRUETYPE_M_bPutOutlined(BITMAP *pBmp, const char *pText, POINT *pAnchor, COLOR colorText,
                                  COLOR colorOutline, const FONT_DEF *pFontPtr)
{
    if (pBmp == nullptr || pText == nullptr || pAnchor == nullptr) {
        return TRUE;
    }
    FontLock lock;
    return s_bPutOutlined(pBmp, pText, pAnchor, colorText, colorOutline, pFontPtr) ? TRUE : FALSE;
}

void G_TRUETYPE_M_vPutRotated(BITMAP *pBmp, const char *pText, const POINT *pptAnchor, COLOR colorText,
                              const FONT_DEF *pFontPtr, const POINT *pptRotateCenter, double dRotateAngle)
{
    if (pBmp == nullptr || pText == nullptr || pptAnchor == nullptr || pptRotateCenter == nullptr ||
        pFontPtr == nullptr) {
        return;
    }
    FontLock lock;
    // The picture is as wide as the text in the bold face (the widest) of
    // the same size, with room to spare for the turn.
    const U32 u32Size = pFontPtr->u32Height;
    const bool bUnicodeLanguage = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const FONT_DEF *pWide = s_pFontBySize(u32Size, G_TRUETYPE_STYLE_BOLD, bUnicodeLanguage);
    const U32 u32Width = (pWide ? s_u32Width(pText, pWide, false, false) : 0) + 32;

    FONT_CTX ctx;
    if (!s_bOpenFont(pFontPtr, ctx)) {
        return;
    }
    ctx.bAscii = false;
    // Glyphs of the layout, which stops at a glyph taller than the bitmap.
    const S32 s32StopTop = pBmp->pixels_high;
    auto layout = [&](auto &&paint) {
        s_nWalk(ctx, pText, false, [&](S32 s32Pen, const GLYPH &glyph) {
            if (glyph.top >= s32StopTop) {
                return false;
            }
            paint(s32Pen, glyph);
            return true;
        });
    };
    // Tall glyphs (accented capitals) reach above the usual n + 2 rows over
    // the baseline: the picture grows upward to hold them, which leaves the
    // baseline and the turning point where they are.
    S32 s32Height = S32(u32Size) + 34;
    layout([&](S32, const GLYPH &glyph) { s32Height = std::max(s32Height, ROTATE_BASELINE + glyph.top); });
    const std::size_t uBytes = std::size_t(u32Width) * std::size_t(s32Height) * 4;
    if (uBytes > H_MEMORY_MAX_BLOCK) {
        log_me("rotated text too large: %u x %d", u32Width, s32Height);
        return;
    }
    U8 *pu8Rgba = static_cast<U8 *>(H_MEMORY_pvMalloc(U32(uBytes)));
    std::memset(pu8Rgba, 0, uBytes);
    const U8 u8Red = U8((colorText >> 11) << 3);
    const U8 u8Green = U8(((colorText >> 5) & 0x3F) << 2);
    const U8 u8Blue = U8((colorText & 0x1F) << 3);
    layout([&](S32 s32Pen, const GLYPH &glyph) {
        if (glyph.pu8Coverage == nullptr) {
            return;
        }
        for (S32 r = 0; r < glyph.h; ++r) {
            const S32 y = ROTATE_BASELINE + glyph.top - 1 - r; // rows counted from the bottom
            if (y < 0 || y >= s32Height) {
                continue; // deep descenders of the largest sizes
            }
            for (S32 c = 0; c < glyph.w; ++c) {
                const S32 x = s32Pen + c;
                const U8 a = glyph.pu8Coverage[r * glyph.pitch + c];
                if (a == 0 || x < 0 || x >= S32(u32Width)) {
                    continue;
                }
                U8 *pPixel = pu8Rgba + (std::size_t(y) * u32Width + std::size_t(x)) * 4;
                pPixel[0] = u8Red;
                pPixel[1] = u8Green;
                pPixel[2] = u8Blue;
                pPixel[3] = a;
            }
        }
    });
    const IMAGE32 image = {pu8Rgba, nullptr, S32(u32Width), s32Height, 0};
    const POINT ptCenter = {pptRotateCenter->x, pptRotateCenter->y + ROTATE_BASELINE};
    G_IMAGE32_vPutRotated(pBmp, &image, pptAnchor, &ptCenter, dRotateAngle);
    H_MEMORY_vFree(pu8Rgba);
}

// ---- By size and style ---------------------------------------------------------

U32 G_TRUETYPE_u32GetWidth(G_TEXT text, U32 u32Size, U32 u32FontStyle)
{
    const char *const pText = text.pc();
    const bool bUnicode = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    const FONT_DEF *pFont = s_pFontBySize(u32Size, u32FontStyle, bUnicode);
    return pFont ? s_u32Width(pText, pFont, bUnicode) : 0;
}

void G_TRUETYPE_vPut(BITMAP *pBmp, G_TEXT text, const POINT *pAnchor, COLOR colorText, U32 u32Height,
                     U32 u32FontStyle)
{
    const char *const pText = text.pc();
    if (pAnchor == nullptr) {
        return;
    }
    const bool bUnicode = U_WSTRING_bIsUnicodeLanguage() != FALSE;
    if (bUnicode && u32Height > G_TRUETYPE_MAX_UNICODE_SIZE) {
        u32Height = G_TRUETYPE_MAX_UNICODE_SIZE;
    }
    POINT ptPen = *pAnchor;
    s_vPut(pBmp, pText, &ptPen, colorText, s_pFontBySize(u32Height, u32FontStyle, bUnicode), false);
}

void G_TRUETYPE_vPutRotated(BITMAP *pBmp, G_TEXT text, const POINT *pptAnchor, const POINT *pptRotateCenter,
                            double dRotateAngle, COLOR colorText, U32 u32Height, U32 u32FontStyle)
{
    const char *const pText = text.pc();
    const FONT_DEF *pFont = s_pFontBySize(u32Height, u32FontStyle, U_WSTRING_bIsUnicodeLanguage() != FALSE);
    G_TRUETYPE_M_vPutRotated(pBmp, pText, pptAnchor, colorText, pFont, pptRotateCenter, dRotateAngle);
}

void G_TRUETYPE_vPutNumWidthFixed(BITMAP *pBmp, G_TEXT text, const POINT *pAnchor, COLOR colorText,
                                  U32 u32Height, U32 u32FontStyle)
{
    const char *const pText = text.pc();
    if (pBmp == nullptr || pText == nullptr || pAnchor == nullptr) {
        return;
    }
    FontLock lock; // one string, one lock, as every text call
    FIXED_DIGITS layout(u32Height, u32FontStyle);
    const bool bUnicode = layout.bUnicode();
    S64 s64Pen = pAnchor->x;
    s_vForEachChar(pText, bUnicode, [&](U32 u32Char) {
        U32 u32Drawn = layout.u32Take(u32Char);
        if (bUnicode && u32Drawn > G_TRUETYPE_MAX_UNICODE_SIZE) {
            u32Drawn = G_TRUETYPE_MAX_UNICODE_SIZE;
        }
        const ONE_CHAR one(u32Char, bUnicode);
        POINT ptPen = {PIXEL(std::clamp<S64>(s64Pen, INT32_MIN, INT32_MAX)), pAnchor->y};
        s_vPut(pBmp, one.ac, &ptPen, colorText, s_pFontBySize(u32Drawn, u32FontStyle, bUnicode), false);
        s64Pen += layout.s64Advance(u32Char, one, false);
    });
}

U32 G_TRUETYPE_u32GetWidthNumWidthFixed(G_TEXT text, U32 u32Height, U32 u32FontStyle)
{
    const char *const pText = text.pc();
    if (pText == nullptr) {
        return 0;
    }
    FontLock lock;
    FIXED_DIGITS layout(u32Height, u32FontStyle);
    U32 u32Previous = 0;
    S64 s64Width = 0;
    s_vForEachChar(pText, layout.bUnicode(), [&](U32 u32Char) {
        layout.u32Take(u32Char);
        // A full stop in words, not a decimal point, is measured as it is.
        const bool bWordStop = u32Char == '.' && u32Previous != 0 && !s_bIsDigitLike(u32Previous);
        s64Width += layout.s64Advance(u32Char, ONE_CHAR(u32Char, layout.bUnicode()), bWordStop);
        u32Previous = u32Char;
    });
    return U32(std::clamp<S64>(s64Width, 0, UINT32_MAX));
}
