// Chart-drawing library: a small raster library of its own for the plotter's
// overlays (route and track lines, solid, dashed and thick, small marker
// bitmaps, rotated points).
//
// Two layers:
// - gr_ calls (gl_*.cpp): the graphics context GR_CONTEXT and its settings,
//   the pen, the clip area, colours, patterns, bitmaps, fonts and the rotation
//   context GP_ROTCONTEXT. They take logical coordinates (x to the right,
//   y upward, y = 0 on the bottom row) and convert once on entry to physical
//   ones (row = ph - 1 - y).
// - gf_ calls (gf_*.cpp): the raster layer, in physical coordinates (row 0
//   at the top): line clipping, solid, dashed, thick, wavy and ticked lines,
//   4-bit bitmaps, spans and pixels.
//
// The buffer holds two 16-bit RGB565 pixels per 32-bit word: pixel (x, row)
// is the low half of word row x rowsize + x / 2 for even x, the high half for
// odd x. It is the same memory as a BITMAP whose buffer width is even, so a
// context is built over a bitmap's pBuffer with its pixels_wide and
// pixels_high.
//
// Lines draw their start pixel and not their end pixel, so consecutive lines
// from the pen do not draw their joint twice; clipping keeps exactly the
// visible pixels of the unclipped line.
//
// Result codes: GL_OK (0x80000000) success; GL_CLIPPED (0x10000401) done but
// clipped, or wholly outside the clip area.
//
// Threads: the library keeps no lock. A context belongs to its caller and is
// used by one thread at a time; the module tables (gl_pucPalette,
// PatternInfo, BitmapInfo, FontsRack) are filled once at start-up and only
// read afterwards.
#pragma once

#include "g_types.h"
#include "gp_rotcontext.h"
#include "types.h"

// --- Basic types of the library (SINT, SLONG, DOUBLE, PIXELPOS, PIXELDIM and
// the rotation context GP_ROTCONTEXT: gp_rotcontext.h) ---
typedef U32 UINT32;
typedef U8 UCHAR;
typedef U8 BMAPTYPE;
typedef U8 BMAPTABLENDX;
typedef U8 PTTRNTYPE;
typedef U8 PTTRNTABLENDX;
typedef U8 ZOOMFACTOR;
typedef U8 PRINTDIR;
typedef S32 FONTINDEX;
typedef U32 GL_COLOUR;    // RGB565 in the low 16 bits
typedef U32 *VSCREENPTR;  // the drawn buffer, two pixels per word

// The library's 32-bit truth value. (The firmware's TRUE and FALSE macros are
// 1 and 0, the same values.)
typedef enum bool_tag : S32 { GL_BOOL_FALSE = 0, GL_BOOL_TRUE = 1 } BOOL;

// Result codes.
#define GL_OK 0x80000000u               // success
#define GL_CLIPPED 0x10000401u          // done, but (partly) outside the clip area, or clip area reduced
#define GL_XOR_WITH_BRUSH 0x10000404u   // gr_SetGMode: XOR chosen while the tool is the brush (mode still set)
#define GL_BRUSH_WITH_XOR 0x10000405u   // gr_SetDrawingTool: brush chosen while the mode is XOR (tool still set)
#define GL_BAD_INDEX 0x404u             // a font, pattern, bitmap or palette index outside its table; nothing changed
#define GL_BAD_PIXEL_SIZE 0x419u        // gr_SetPixelSize: size 0 or negative; nothing changed
#define GL_BAD_DIRECTION 0x41Du         // gr_SetPrintingDirection: outside 0 .. 359; nothing changed

// Raster operations (`mode`); any other value leaves pixels unchanged.
#define GL_MODE_REPLACE 0
#define GL_MODE_AND 8
#define GL_MODE_OR 16
#define GL_MODE_XOR 24

// Table sizes.
#define GL_PATTERN_TYPES 50
#define GL_BITMAP_TYPES 100
#define GL_FONTS 70

// Reserved pattern selections: pattern type 0 with these indexes draws the
// wavy (undulated) or the ticked (cross) line instead of a dashed one.
#define GL_PATTERN_WAVY_INDEX 255
#define GL_PATTERN_TICKED_INDEX 254

typedef struct {
    SINT rowsize; // 32-bit words per row
    SINT nrows;   // number of rows
} SCREENDIM;

typedef enum : S32 { GC_VIRTUAL = 0, GC_PHYSICAL = 1 } GCSTATUS;
typedef enum : S32 { STD_PEN = 0, BRUSH = 1 } DRAWING_TOOL;

// A bitmap font of the font table; the library draws no text.
typedef struct font_tag {
    char FontDescr[20];      // name
    const UCHAR *TablePtr;   // glyph data
    SINT PixWidth;           // glyph width in pixels
    SINT PixHeight;          // glyph height in pixels
    SINT BlockSize;          // bytes per glyph
    SINT RowSize;            // bytes per glyph row
    UCHAR FirstChar;         // first character in the table
    UCHAR LastChar;          // last character in the table
    SINT Descender;          // rows below the baseline
} FONT;

typedef struct {
    FONTINDEX Ftyp;          // font number (FontsRack index)
    const FONT *Fptr;        // the font
    PRINTDIR fntdir;         // direction
    ZOOMFACTOR zx, zy;       // zoom
    UCHAR dimension;
    SINT dotflag;
} FONTATTRIB;

typedef struct {
    BMAPTYPE type;           // bitmap type (BitmapInfo index)
    BMAPTABLENDX index;      // bitmap within the type
    const UCHAR *ptr;        // data of the selected bitmap
    PRINTDIR bmpdir;         // quarter turns clockwise on screen, 0 .. 3
    ZOOMFACTOR zx, zy;       // each pixel repeated zx times along a row, each row zy times
    GL_COLOUR transpcolour;  // 4-bit value left out when transpflag is set
} BITMAPATTRIB;

typedef struct {
    BOOL status;             // pattern on (non-zero) or off
    PTTRNTYPE type;          // pattern type (PatternInfo index)
    PTTRNTABLENDX index;     // pattern within the type
    const UCHAR *ptr;        // data of the selected pattern
    UCHAR curbyte, curbit;   // position in the pattern; bits are read least significant first
    ZOOMFACTOR zx, zy;       // each bit repeated zx times along a line
    ZOOMFACTOR zycounter, zxcounter; // repeat counters
} PATTERNATTRIB;

// The graphics context. The pen and the clip area are physical (row 0 at
// the top). Owned by the caller.
struct gr_context_tag {
    VSCREENPTR vsptr;        // the drawn buffer
    SINT npix;               // pixels per 32-bit word: 2
    UINT32 nbytes;           // buffer size in bytes: nrows x rowsize x 4
    PIXELPOS cp;             // pen, physical
    UCHAR mode;              // raster operation: GL_MODE_
    GL_COLOUR colour;        // current colour, RGB565 in the low 16 bits
    PIXELDIM pixdim;         // width and height in pixels
    SCREENDIM scrdim;        // words per row ((width + 1) / 2) and rows
    PIXELPOS cliporig;       // clip area: smallest column and row (inclusive)
    PIXELPOS cliplim;        // clip area: largest column and row (inclusive)
    FONTATTRIB fntattrib;    // font attributes
    BITMAPATTRIB bmpattrib;  // bitmap attributes (not set by gr_InitGC)
    PATTERNATTRIB ptrnattrib; // pattern state (not set by gr_InitGC)
    GCSTATUS status;         // GC_VIRTUAL or GC_PHYSICAL
    SINT transpflag;         // bitmap transparency on (non-zero) or off
    SINT PixelSize;          // pen size; a brush covers a square of side 2 x (PixelSize - 1) + 1
    DRAWING_TOOL DrTool;     // STD_PEN or BRUSH
    SINT PrintDir;           // printing direction in degrees, 0 .. 359
};


// A pattern type: a block of equal-sized patterns.
typedef struct {
    const UCHAR *ptr;        // first pattern of the type
    SINT width;              // pixels (area patterns)
    SINT height;             // rows (area patterns)
    SINT size;               // bytes per pattern
} PTTRNINFO;

// A bitmap type: a block of equal-sized 4-bit bitmaps (two pixels per byte,
// the first in the high 4 bits; the first stored row is drawn at the pen).
typedef struct {
    const UCHAR *ptr;        // first bitmap of the type
    SINT width;              // pixels
    SINT height;             // rows
    SINT unused;
    SINT size;               // bytes per bitmap
    SINT rowsize;            // bytes per row: size / height
} BMAPINFO;

// --- Module tables ---
// Palette of library colour indexes and of 4-bit bitmap pixels. The platform
// set-up points it at entry 148 of the colour table; until then that is
// where the library looks.
extern const COLOR *gl_pucPalette;
// Palette indexes gr_SetColor takes: the colour table's entries from 148 on.
#define GL_PALETTE_ENTRIES 108u
extern PTTRNINFO PatternInfo[GL_PATTERN_TYPES];
extern BMAPINFO BitmapInfo[GL_BITMAP_TYPES];
extern const FONT *FontsRack[GL_FONTS];

// --- Context and drawing state (gl_reset, gl_set) ---
UINT32 gr_InitGC(GRCONTEXTPTR gc, SINT width, SINT height, VSCREENPTR buffer);
// Negative (top bit set): the low 31 bits are the colour; else a palette index.
UINT32 gr_SetColor(GRCONTEXTPTR gc, SINT colour);
UINT32 gr_SetColorPalette(const COLOR *palette);
UINT32 gr_SetPaletteEntry(GRCONTEXTPTR gc, SINT index, GL_COLOUR colour);
UINT32 gr_SetDrawingTool(GRCONTEXTPTR gc, DRAWING_TOOL tool);
UINT32 gr_SetPixelSize(GRCONTEXTPTR gc, SINT size);
UINT32 gr_SetGMode(GRCONTEXTPTR gc, UCHAR mode);
UINT32 gr_SetVideoGraphMode(GRCONTEXTPTR gc);
UINT32 gr_ResetVideoGraphMode(GRCONTEXTPTR gc);
UINT32 gr_SetPrintingDirection(GRCONTEXTPTR gc, SINT degrees);

// --- Pen and clip area (gl_apen, gl_clip) ---
UINT32 gr_SetAbsPenPos(GRCONTEXTPTR gc, SINT x, SINT y);
UINT32 gr_GetLogicPosition(GRCONTEXTPTR gc, PIXELPOS *point);
// Logical rectangle from (x, y) over width columns and height rows (negative
// sizes extend left or downward), reduced to the buffer.
UINT32 gr_SetClipArea(GRCONTEXTPTR gc, SINT x, SINT y, SINT width, SINT height);

// --- Lines and pixels (gl_aline, gl_setp) ---
UINT32 gr_DrawAbsLine(GRCONTEXTPTR gc, SINT x, SINT y);
UINT32 gr_ClipAndDrawAbsLine(GRCONTEXTPTR gc, SINT x, SINT y, SINT clip);
UINT32 gr_SetPixel(GRCONTEXTPTR gc, SINT x, SINT y);
// The same as gr_SetPixel on every point of the block of w columns from x
// and h logical rows from y, row by row from y up, each row from x right
// (the pen ends on the last point); GL_OK when any point was inside the clip
// area, else GL_CLIPPED (also for an empty block, which leaves the pen).
UINT32 gr_SetPixelBlock(GRCONTEXTPTR gc, SINT x, SINT y, SINT w, SINT h);
// The same as gr_SetPixelBlock on the count blocks of w x h from the logical
// origins (px, py) in turn: the pixels, and the pen on the last block's last
// point; GL_OK when any point of any block was inside the clip area, else
// GL_CLIPPED (also for no blocks or an empty size, which leave the pen).
UINT32 gr_SetPixelBlocks(GRCONTEXTPTR gc, const PIXELPOS *origins, SINT count, SINT w, SINT h);

// --- Patterns (gl_set) ---
UINT32 gr_InitPattern(const UCHAR *data, PTTRNTYPE type, SINT width, SINT height, SINT size);
UINT32 gr_SetPatternType(GRCONTEXTPTR gc, PTTRNTYPE type);
UINT32 gr_SetPatternIndex(GRCONTEXTPTR gc, PTTRNTABLENDX index);
UINT32 gr_SetPatternStatus(GRCONTEXTPTR gc, SINT status);
UINT32 gr_SetPatternZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy);
UINT32 gr_ResetPattern(GRCONTEXTPTR gc);

// --- The plotter's patterns (gl_ptrn) ---
// Pattern type GL_PLOTTER_PATTERNS: a block of three 8 x 8 patterns of 8
// bytes; pattern GL_PLOTTER_DASH (every byte 0xCC) is the plotter's dashed
// line (dashed tracks, the line to the cursor). The other two are not used.
#define GL_PLOTTER_PATTERNS 49
#define GL_PLOTTER_DASH 0
// Registers the block as pattern type GL_PLOTTER_PATTERNS; returns success.
UINT32 gr_InitPlotterPatterns(void);

// --- Bitmaps (gl_tbmp, gl_set) ---
UINT32 gr_InitBitmap(GRCONTEXTPTR gc, const UCHAR *data, BMAPTYPE type, SINT width, SINT height, SINT size);
UINT32 gr_PrintBitmapWithType(GRCONTEXTPTR gc, BMAPTYPE type, BMAPTABLENDX index);
UINT32 gr_SetBitmapZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy);
UINT32 gr_SetBitmapDirection(GRCONTEXTPTR gc, PRINTDIR direction);
UINT32 gr_SetTranspAttr(GRCONTEXTPTR gc, SINT flag, GL_COLOUR colour);

// --- Fonts (gl_set) ---
UINT32 gr_AddFont(const FONT *font, FONTINDEX number);
UINT32 gr_SetFontType(GRCONTEXTPTR gc, FONTINDEX number);
UINT32 gr_SetFontZoom(GRCONTEXTPTR gc, ZOOMFACTOR zx, ZOOMFACTOR zy);
UINT32 gr_SetFontDirection(GRCONTEXTPTR gc, PRINTDIR direction);

// --- Rotation context (gl_rutil, gl_strp) ---
UINT32 gr_ResetRotationContext(GP_ROTCONTEXT *rc);
UINT32 gr_SetRotationAngle(GP_ROTCONTEXT *rc, DOUBLE degrees);
UINT32 gr_StepRotationAngle(GP_ROTCONTEXT *rc, DOUBLE delta);
UINT32 gr_SetCenterOfRotation(GP_ROTCONTEXT *rc, SINT x, SINT y);
UINT32 gr_SetRotationAreaSource(GP_ROTCONTEXT *rc, GRCONTEXTPTR source);
UINT32 gr_SetRotationAreaSrcOrg(GP_ROTCONTEXT *rc, SINT x, SINT y);
UINT32 gr_SetRotationAreaDestOrg(GP_ROTCONTEXT *rc, SINT x, SINT y);
UINT32 gr_SetRotationAreaDim(GP_ROTCONTEXT *rc, SINT width, SINT height);
// Rotates an integer point by the context's angle (Q10 sine and cosine,
// rounded half away from zero).
UINT32 gr_PutStraightPoint(GP_ROTCONTEXT *rc, SINT x, SINT y, SINT *xout, SINT *yout);

// --- Raster layer: physical coordinates (gf_*) ---
// Line from the pen: brush line (tool BRUSH, PixelSize > 1, pattern off),
// pattern line (pattern on), else solid line.
UINT32 gf_DrawAbsLine(GRCONTEXTPTR gc, SINT x, SINT row);
UINT32 gf_DrawRelLine(GRCONTEXTPTR gc, SINT dx, SINT drow);
// clip 0 used to mean "the caller guarantees the line is inside"; lines are
// clipped either way (a line inside the area is drawn the same).
UINT32 gf_DrawSolidLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1, SINT clip);
UINT32 gf_DrawPttrnLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1, SINT clip);
UINT32 gf_DrawBrushLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1);
UINT32 gf_ClipLine(GRCONTEXTPTR gc, SINT *x0, SINT *y0, SINT *x1, SINT *y1, SINT *clipped, SINT *skipfirst);
UINT32 gf_DrawUndulatedLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1);
UINT32 gf_DrawCrossLine(GRCONTEXTPTR gc, SINT x0, SINT y0, SINT x1, SINT y1, SINT gap);
UINT32 gf_PrintBitmap(GRCONTEXTPTR gc, BMAPTABLENDX index);
UINT32 gf_PrintFastBitmap(GRCONTEXTPTR gc, BMAPTABLENDX index);
// Spans: n >= 0 covers x .. x + n - 1, n < 0 covers x + n + 1 .. x. Not
// clipped against the clip area (callers clip first), but never outside
// the buffer.
void gf_HorLine(GRCONTEXTPTR gc, SINT x, SINT row, SINT n);
void gf_VertLine(GRCONTEXTPTR gc, SINT x, SINT row, SINT n);
void gf_HorLineWithPattern(GRCONTEXTPTR gc, SINT x, SINT row, SINT n);
// One pixel with the raster operation; not clipped (never outside the buffer).
void gf_PutPixel(GRCONTEXTPTR gc, SINT x, SINT row);
// The brush at (x, row): the whole square on the pen, elsewhere the edge
// uncovered by the step (stepx, stepy) that led there. Clipped per pixel.
void gf_PutBrushPixel(GRCONTEXTPTR gc, SINT x, SINT row, SINT stepx, SINT stepy);
// Advances the pattern by one pixel: 1 draw, 0 skip.
SINT gf_CheckPattern(GRCONTEXTPTR gc);
void gf_ResetPattern(GRCONTEXTPTR gc);
void gf_FindArc(SINT dx, SINT dy, SINT *p, SINT *q);
void gf_DrawArc(GRCONTEXTPTR gc, SINT x, SINT row, SINT p, SINT q, SINT side);
void gf_SetBit(UINT32 *word, SINT shift, UINT32 value, UCHAR mode);
U16 gf_GetPixel(GRCONTEXTPTR gc, SINT x, SINT row);
