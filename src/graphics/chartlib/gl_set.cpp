// Chart-drawing library: the module tables and the context's settings
// (colour and palette, raster operation, drawing tool, pen size, patterns,
// bitmap attributes, fonts, printing direction).
#include "gf_raster.h"
#include "gp_gl.h"
#include "h_platform.h"

const COLOR *gl_pucPalette = nullptr;
PTTRNINFO PatternInfo[GL_PATTERN_TYPES];
const FONT *FontsRack[GL_FONTS];

namespace {
// Library colour index n is colour-table entry 148 + n.
constexpr U32 kPaletteBase = 148;
static_assert(kPaletteBase + GL_PALETTE_ENTRIES == 256, "the palette window ends with the colour table");
} // namespace

const COLOR *gf_raster::Palette() {
    return gl_pucPalette != nullptr ? gl_pucPalette : gCOLOR_pcolColorTable + kPaletteBase;
}

UINT32 gr_SetColor(GRCONTEXTPTR gc, SINT colour) {
    if (colour < 0) {
        gc->colour = static_cast<U32>(colour) & 0x7FFFFFFFu; // a direct colour
        return GL_OK;
    }
    // The palette is a window into the 256-entry colour table from entry
    // 148: an index past the table's end would read beyond it.
    if (static_cast<U32>(colour) >= GL_PALETTE_ENTRIES) return GL_BAD_INDEX;
    gc->colour = gf_raster::Palette()[colour];
    return GL_OK;
}

UINT32 gr_SetColorPalette(const COLOR *palette) {
    gl_pucPalette = palette;
    return GL_OK;
}

UINT32 gr_SetPaletteEntry(GRCONTEXTPTR /*gc*/, SINT /*index*/, GL_COLOUR /*colour*/) { return GL_OK; }

UINT32 gr_SetDrawingTool(GRCONTEXTPTR gc, DRAWING_TOOL tool) {
    gc->DrTool = tool;
    // Overlapping brush squares would cancel out under XOR: a warning only.
    return (tool == BRUSH && gc->mode == GL_MODE_XOR) ? GL_BRUSH_WITH_XOR : GL_OK;
}

UINT32 gr_SetPixelSize(GRCONTEXTPTR gc, SINT size) {
    if (size <= 0) return GL_BAD_PIXEL_SIZE;
    gc->PixelSize = size;
    return GL_OK;
}

UINT32 gr_SetGMode(GRCONTEXTPTR gc, UCHAR mode) {
    gc->mode = mode;
    return (mode == GL_MODE_XOR && gc->DrTool == BRUSH) ? GL_XOR_WITH_BRUSH : GL_OK;
}

UINT32 gr_SetVideoGraphMode(GRCONTEXTPTR gc) {
    gc->status = GC_PHYSICAL;
    return GL_OK;
}

UINT32 gr_ResetVideoGraphMode(GRCONTEXTPTR gc) {
    gc->status = GC_VIRTUAL;
    return GL_OK;
}

UINT32 gr_SetPrintingDirection(GRCONTEXTPTR gc, SINT degrees) {
    if (degrees < 0 || degrees >= 360) return GL_BAD_DIRECTION;
    gc->PrintDir = degrees;
    return GL_OK;
}

UINT32 gr_InitPattern(const UCHAR *data, PTTRNTYPE type, SINT width, SINT height, SINT size) {
    if (type >= GL_PATTERN_TYPES) return GL_BAD_INDEX;
    PatternInfo[type] = PTTRNINFO{data, width, height, size};
    return GL_OK;
}

UINT32 gr_SetPatternType(GRCONTEXTPTR gc, PTTRNTYPE type) {
    if (type >= GL_PATTERN_TYPES) return GL_BAD_INDEX;
    PATTERNATTRIB &p = gc->ptrnattrib;
    p.type = type;
    p.index = 0;
    p.ptr = PatternInfo[type].ptr;
    gf_raster::ClearPatternPosition(gc);
    p.zx = 1;
    p.zy = 1;
    return GL_OK;
}

UINT32 gr_SetPatternIndex(GRCONTEXTPTR gc, PTTRNTABLENDX index) {
    PATTERNATTRIB &p = gc->ptrnattrib;
    p.index = index;
    if (p.type < GL_PATTERN_TYPES && PatternInfo[p.type].ptr != nullptr && PatternInfo[p.type].size > 0)
        p.ptr = PatternInfo[p.type].ptr + static_cast<S64>(index) * PatternInfo[p.type].size;
    else
        p.ptr = nullptr; // nothing registered: lines draw solid
    gf_raster::ClearPatternPosition(gc);
    p.zx = 1;
    p.zy = 1;
    return GL_OK;
}

UINT32 gr_SetPatternStatus(GRCONTEXTPTR gc, SINT status) {
    gc->ptrnattrib.status = static_cast<BOOL>(status);
    gf_raster::ClearPatternPosition(gc);
    return GL_OK;
}

UINT32 gr_SetPatternZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy) {
    gc->ptrnattrib.zx = zx;
    gc->ptrnattrib.zy = zy;
    gc->ptrnattrib.zxcounter = 0;
    gc->ptrnattrib.zycounter = 0;
    return GL_OK;
}

UINT32 gr_SetBitmapZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy) {
    gc->bmpattrib.zx = zx;
    gc->bmpattrib.zy = zy;
    return GL_OK;
}

UINT32 gr_SetBitmapDirection(GRCONTEXTPTR gc, PRINTDIR direction) {
    gc->bmpattrib.bmpdir = direction;
    return GL_OK;
}

UINT32 gr_SetTranspAttr(GRCONTEXTPTR gc, SINT flag, GL_COLOUR colour) {
    gc->transpflag = flag;
    gc->bmpattrib.transpcolour = colour;
    return GL_OK;
}

UINT32 gr_AddFont(const FONT *font, FONTINDEX number) {
    if (number < 0 || number >= GL_FONTS) return GL_BAD_INDEX;
    FontsRack[number] = font;
    return GL_OK;
}

UINT32 gr_SetFontType(GRCONTEXTPTR gc, FONTINDEX number) {
    if (number < 0 || number >= GL_FONTS) return GL_BAD_INDEX;
    gc->fntattrib.Ftyp = number;
    gc->fntattrib.Fptr = FontsRack[number];
    return GL_OK;
}

UINT32 gr_SetFontZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy) {
    gc->fntattrib.zx = zx;
    gc->fntattrib.zy = zy;
    return GL_OK;
}

UINT32 gr_SetFontDirection(GRCONTEXTPTR gc, PRINTDIR direction) {
    gc->fntattrib.fntdir = direction;
    return GL_OK;
}

namespace {

// The chart drawing's palette: the colour table from entry 148 on, given
// when the platform is set up (h_platform.h).
constexpr U32 CHART_PALETTE_ENTRY = 148;

void s_vChartPalette() { gr_SetColorPalette(gCOLOR_pcolColorTable + CHART_PALETTE_ENTRY); }

[[maybe_unused]] const bool s_bChartPaletteInstalled = H_PLATFORM_bAddPaletteSetup(s_vChartPalette);

} // namespace
