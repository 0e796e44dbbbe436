// Review sheet: every line kind of the chart-drawing library, its marker
// bitmaps, clipping and rotated points, and a small scene of the 3-D
// renderer, drawn into one 800 x 480 picture and written as a PNG for a
// person to look at (CHARTLIB_SHEET_PATH, in the build tree).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "chartlib_canvas.h"
#include "gp_gl.h"
#include "sheet_png.h"
#include "ts_display.h"
#include "ts_texture.h"

namespace {

constexpr int kW = 800;
constexpr int kH = 480;
constexpr double kPi = 3.14159265358979323846;

// --- The chart-library panels ---

constexpr U16 kFrame = 0x4208;
constexpr U16 kWhite = 0xFFFF;
constexpr U16 kYellow = 0xFFE0;
constexpr U16 kCyan = 0x07FF;
constexpr U16 kRed = 0xF800;
constexpr U16 kGreen = 0x07E0;
constexpr U16 kMagenta = 0xF81F;

// Panel p (0 .. 7) of the chart part, the left 560 x 480 of the sheet:
// 4 columns of 140 pixels, 2 rows of 240 (0 .. 3 on top).
struct PANEL {
    int x, y, w, h; // logical, lower-left corner
};
PANEL s_Panel(int p) { return PANEL{(p % 4) * 140, (p < 4 ? 240 : 0), 140, 240}; }

void s_vFrame(GR_CONTEXT *gc, const PANEL &p) {
    gr_SetClipArea(gc, 0, 0, kW, kH);
    gr_ResetPattern(gc);
    gr_SetPatternStatus(gc, 0);
    gr_SetDrawingTool(gc, STD_PEN);
    gr_SetColor(gc, Direct(kFrame));
    gr_SetAbsPenPos(gc, p.x, p.y);
    gr_DrawAbsLine(gc, p.x + p.w - 1, p.y);
    gr_DrawAbsLine(gc, p.x + p.w - 1, p.y + p.h - 1);
    gr_DrawAbsLine(gc, p.x, p.y + p.h - 1);
    gr_DrawAbsLine(gc, p.x, p.y);
    gr_SetClipArea(gc, p.x + 2, p.y + 2, p.w - 4, p.h - 4);
}

// A zig-zag route through a panel, as the plotter draws route legs: each
// leg from the pen. The wavy and ticked lines leave the pen where it was, so
// for them each leg starts with its own pen position.
void s_vRoute(GR_CONTEXT *gc, const PANEL &p, int y, bool bPenPerLeg = false) {
    const int legs[4][2] = {{10, 0}, {50, 30}, {90, -10}, {130, 20}};
    gr_SetAbsPenPos(gc, p.x + legs[0][0], p.y + y + legs[0][1]);
    for (int k = 1; k < 4; ++k) {
        if (bPenPerLeg) gr_SetAbsPenPos(gc, p.x + legs[k - 1][0], p.y + y + legs[k - 1][1]);
        gr_DrawAbsLine(gc, p.x + legs[k][0], p.y + y + legs[k][1]);
    }
}

void s_vDrawChartPanels(GR_CONTEXT *gc) {
    static UCHAR patterns[24];
    for (int i = 0; i < 8; ++i) patterns[i] = 0xCC;      // the plotter's dashed line
    for (int i = 8; i < 16; ++i) patterns[i] = 0xF0;     // long dashes
    for (int i = 16; i < 24; ++i) patterns[i] = 0x92;    // dots
    gr_InitPattern(patterns, 49, 8, 8, 8);

    // 0: solid lines, a star (every direction), joints drawn once.
    PANEL p = s_Panel(0);
    s_vFrame(gc, p);
    gr_SetColor(gc, Direct(kWhite));
    for (int a = 0; a < 360; a += 15) {
        gr_SetAbsPenPos(gc, p.x + 70, p.y + 150);
        gr_DrawAbsLine(gc, p.x + 70 + static_cast<int>(60 * std::cos(a * kPi / 180)),
                       p.y + 150 + static_cast<int>(60 * std::sin(a * kPi / 180)));
    }
    gr_SetColor(gc, Direct(kYellow));
    s_vRoute(gc, p, 30);

    // 1: dashed lines: 0xCC, long dashes, dots, and a zoomed pattern.
    p = s_Panel(1);
    s_vFrame(gc, p);
    gr_SetPatternType(gc, 49);
    const U16 colours[4] = {kWhite, kCyan, kYellow, kGreen};
    for (int k = 0; k < 4; ++k) {
        gr_SetPatternIndex(gc, static_cast<PTTRNTABLENDX>(k % 3));
        if (k == 3) gr_SetPatternZoom(gc, 3, 1);
        gr_SetPatternStatus(gc, 1);
        gr_SetColor(gc, Direct(colours[k]));
        s_vRoute(gc, p, 190 - 50 * k);
    }
    gr_SetPatternStatus(gc, 0);

    // 2: brush (thick) lines of pen sizes 2 to 4.
    p = s_Panel(2);
    s_vFrame(gc, p);
    gr_SetDrawingTool(gc, BRUSH);
    for (int size = 2; size <= 4; ++size) {
        gr_SetPixelSize(gc, size);
        gr_SetColor(gc, Direct(size == 2 ? kWhite : (size == 3 ? kCyan : kMagenta)));
        s_vRoute(gc, p, 200 - 60 * (size - 2));
    }
    gr_SetPixelSize(gc, 1);
    gr_SetDrawingTool(gc, STD_PEN);

    // 3: wavy and ticked lines (the reserved pattern selections).
    p = s_Panel(3);
    s_vFrame(gc, p);
    gr_SetPatternType(gc, 0);
    gr_SetPatternIndex(gc, GL_PATTERN_WAVY_INDEX);
    gr_SetPatternStatus(gc, 1);
    gr_SetColor(gc, Direct(kCyan));
    s_vRoute(gc, p, 180, true);
    gr_SetPatternIndex(gc, GL_PATTERN_TICKED_INDEX);
    gr_SetPatternStatus(gc, 1);
    gr_SetColor(gc, Direct(kYellow));
    s_vRoute(gc, p, 70, true);
    gr_SetPatternStatus(gc, 0);

    // 4: clipping: each line kind through a small clip rectangle (outlined).
    p = s_Panel(4);
    s_vFrame(gc, p);
    gr_SetColor(gc, Direct(kFrame));
    gr_SetAbsPenPos(gc, p.x + 29, p.y + 59);
    gr_DrawAbsLine(gc, p.x + 111, p.y + 59);
    gr_DrawAbsLine(gc, p.x + 111, p.y + 181);
    gr_DrawAbsLine(gc, p.x + 29, p.y + 181);
    gr_DrawAbsLine(gc, p.x + 29, p.y + 59);
    gr_SetClipArea(gc, p.x + 30, p.y + 60, 81, 121);
    for (int k = 0; k < 4; ++k) {
        gr_SetColor(gc, Direct(colours[k]));
        gr_SetPatternStatus(gc, 0);
        gr_SetDrawingTool(gc, STD_PEN);
        if (k == 1) {
            gr_SetPatternType(gc, 49);
            gr_SetPatternStatus(gc, 1);
        } else if (k == 2) {
            gr_SetPixelSize(gc, 3);
            gr_SetDrawingTool(gc, BRUSH);
        } else if (k == 3) {
            gr_SetPatternType(gc, 0);
            gr_SetPatternIndex(gc, GL_PATTERN_TICKED_INDEX);
            gr_SetPatternStatus(gc, 1);
        }
        gr_SetAbsPenPos(gc, p.x - 20, p.y + 20 + 45 * k);
        gr_DrawAbsLine(gc, p.x + 160, p.y + 80 + 45 * k);
    }
    gr_SetPatternStatus(gc, 0);
    gr_SetDrawingTool(gc, STD_PEN);
    gr_SetPixelSize(gc, 1);

    // 5: marker bitmaps: a 21 x 21 ring in four directions and zoomed.
    p = s_Panel(5);
    s_vFrame(gc, p);
    static UCHAR ring[21 * 11];
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 21; ++c) {
            const double d = std::hypot(r - 10, c - 10);
            UCHAR v = (d > 7 && d < 10) ? 9 : (c == 10 || r == 10 ? 11 : 0); // 0 is transparent
            if (r < 3 && c >= 10 && c < 13) v = 12; // a notch shows the direction
            UCHAR &byte = ring[r * 11 + c / 2];
            byte = (c % 2 == 0) ? static_cast<UCHAR>((byte & 0x0F) | (v << 4)) : static_cast<UCHAR>((byte & 0xF0) | v);
        }
    }
    static const COLOR palette[16] = {0, kWhite, kRed, kGreen, kCyan, kYellow, kMagenta, 0x8410, 0x001F, kRed, 0x0410, kWhite, kYellow, 0, 0, 0};
    gr_SetColorPalette(palette);
    gr_InitBitmap(gc, ring, 8, 21, 21, 231);
    gr_SetTranspAttr(gc, 1, 0);
    // Directions 0 .. 3 in boxes side by side: the pen is the box's
    // lower-left, upper-left, upper-right and lower-right corner.
    for (int dir = 0; dir < 4; ++dir) {
        const int bx = p.x + 8 + 32 * dir, by = p.y + 195;
        gr_SetBitmapDirection(gc, static_cast<PRINTDIR>(dir));
        gr_SetAbsPenPos(gc, bx + (dir >= 2 ? 20 : 0), by + (dir == 1 || dir == 2 ? 20 : 0));
        gr_PrintBitmapWithType(gc, 8, 0);
    }
    gr_SetBitmapDirection(gc, 0);
    gr_SetBitmapZoom(gc, 3, 3);
    gr_SetAbsPenPos(gc, p.x + 38, p.y + 60);
    gr_PrintBitmapWithType(gc, 8, 0);
    gr_SetBitmapZoom(gc, 1, 1);
    gr_SetColorPalette(nullptr);

    // 6: rotated points: a boat outline turned in steps of 30 degrees.
    p = s_Panel(6);
    s_vFrame(gc, p);
    const SINT shape[][2] = {{0, 40}, {12, 10}, {12, -30}, {-12, -30}, {-12, 10}, {0, 40}};
    GP_ROTCONTEXT rc{};
    gr_ResetRotationContext(&rc);
    for (int k = 0; k < 12; ++k) {
        gr_SetRotationAngle(&rc, 30.0 * k);
        gr_SetColor(gc, Direct(k == 0 ? kYellow : 0x5AEB));
        for (int i = 0; i < 6; ++i) {
            SINT x = 0, y = 0;
            gr_PutStraightPoint(&rc, shape[i][0], shape[i][1], &x, &y);
            if (i == 0) gr_SetAbsPenPos(gc, p.x + 70 + x, p.y + 120 + y);
            else gr_DrawAbsLine(gc, p.x + 70 + x, p.y + 120 + y);
        }
    }

    // 7: raster operations: XOR brush lines over a filled block.
    p = s_Panel(7);
    s_vFrame(gc, p);
    gr_SetColor(gc, Direct(0x2945));
    for (int y = 60; y < 180; ++y) gf_HorLine(gc, p.x + 20, kH - 1 - (p.y + y), 100);
    gr_SetGMode(gc, GL_MODE_XOR);
    gr_SetColor(gc, Direct(kWhite));
    for (int k = 0; k < 5; ++k) {
        gr_SetAbsPenPos(gc, p.x + 10, p.y + 40 + 40 * k);
        gr_DrawAbsLine(gc, p.x + 130, p.y + 200 - 30 * k);
    }
    gr_SetGMode(gc, GL_MODE_REPLACE);
    gr_SetClipArea(gc, 0, 0, kW, kH);
    gr_InitPattern(nullptr, 49, 0, 0, 0);
}

// --- The 3-D scene: a textured terrain below the camera and a track ---

void s_vDrawScene(std::vector<U16> &out, int ox, int oy, int width, int height) {
    std::vector<U16> front(static_cast<size_t>(width) * height);
    std::vector<U16> back(static_cast<size_t>(width) * height);
    tsDisplay *d = new tsDisplay;
    tsDisplay_Init(d, width, height, front.data(), back.data(), nullptr);
    tsDisplay_ClearColorx(d, 0x3186, 0); // sky
    d->RenderMode = tsRM_FULL;

    // Terrain texture from height and shade maps.
    std::vector<U8> heightMap(512 * 512), shadeMap(512 * 512);
    for (int r = 0; r < 512; ++r) {
        for (int c = 0; c < 512; ++c) {
            const double h = 64 + 40 * std::sin(c / 40.0) * std::cos(r / 55.0) + 20 * std::sin((r + c) / 23.0);
            heightMap[r * 512 + c] = static_cast<U8>(std::clamp(h, 0.0, 128.0));
            shadeMap[r * 512 + c] = static_cast<U8>(std::clamp(160 + 90 * std::cos(c / 40.0) * std::cos(r / 55.0), 0.0, 255.0));
        }
    }
    std::vector<U16> colourMap(129 * 256);
    for (int h = 0; h <= 128; ++h) {
        for (int s = 0; s < 256; ++s) {
            const int k = s / 8;
            U16 base = h < 50 ? 0x0318 : (h < 58 ? 0xE6B0 : (h < 100 ? 0x2C85 : 0x8A22));
            if ((h / 8) % 2 == 0 && h >= 58) base = static_cast<U16>(base + 0x0020);
            const U32 spread = (static_cast<U32>(base) * 0x10001u) & 0x07E0F81Fu;
            const U32 r = ((spread * static_cast<U32>(k)) >> 5) & 0x07E0F81Fu;
            colourMap[h * 256 + s] = static_cast<U16>(r | (r >> 16));
        }
    }
    std::vector<U16> texture(512 * 512);
    tsDisplay_FuseShadeHeight(texture.data(), shadeMap.data(), heightMap.data(), colourMap.data());
    d->CurTexturePtr = texture.data();

    // A grid of quads on the ground, partly behind the camera (near clipping).
    constexpr int kN = 8;
    std::vector<S32> vertices, texcoords;
    for (int j = 0; j <= kN; ++j) {
        for (int i = 0; i <= kN; ++i) {
            vertices.insert(vertices.end(), {(i - kN / 2) * 2 * 2048, (j * 3 - 4) * 2048, 0});
            texcoords.insert(texcoords.end(), {i * 0xFFFF / kN, j * 0xFFFF / kN});
        }
    }
    // A track above the ground.
    const int track0 = static_cast<int>(vertices.size() / 3);
    for (int k = 0; k <= 20; ++k) {
        const double t = k / 20.0;
        vertices.insert(vertices.end(), {static_cast<S32>((std::sin(t * 6) * 5) * 2048), static_cast<S32>((t * 22) * 2048), 2048 / 4});
        texcoords.insert(texcoords.end(), {0, 0});
    }
    tsDisplay_VertexPointer(d, 3, 0, 0, vertices.data());
    tsDisplay_TexCoordPointer(d, 2, 0, 0, texcoords.data());

    tsDisplay_MatrixMode(d, TS_PROJECTION);
    tsDisplay_LoadIdentity(d);
    tsDisplay_Perspective(d, 70.0f, static_cast<float>(width) / height, 0.5f, 100.0f);
    tsDisplay_MatrixMode(d, TS_MODELVIEW);
    // The eye 4 units above the ground, looking down a little.
    const S32 eye[3] = {0, 4 * 0x10000, 0};
    tsMatrix camera;
    tsMatrix_Set(&camera, 0x0C00, -0x1800, 0, eye);
    tsDisplay_LoadMatrixx(d, &camera);
    tsDisplay_CombineMatrices(d);
    tsDisplay_ProcessVertices(d, 0, static_cast<S32>(vertices.size() / 3));

    std::vector<S32> quads;
    for (int j = 0; j < kN; ++j) {
        for (int i = 0; i < kN; ++i) {
            const int v = j * (kN + 1) + i;
            quads.insert(quads.end(), {v, v + 1, v + kN + 2, v + kN + 1});
        }
    }
    tsDisplay_DrawTextureQuad(d, static_cast<S32>(quads.size()), quads.data());
    std::vector<S32> strip;
    for (int k = 0; k <= 20; ++k) strip.push_back(track0 + k);
    tsDisplay_SetColor(d, kRed);
    tsDisplay_DrawLineStrip(d, static_cast<S32>(strip.size()), strip.data());

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out[static_cast<size_t>(oy + y) * kW + ox + x] = d->RenderSurface[static_cast<size_t>(y) * width + x];
    tsDisplay_Release(d);
    delete d;
}

TEST(ChartlibSheet, DrawsEveryLineKindAndAScene) {
    Canvas c(kW, kH);
    s_vDrawChartPanels(&c.gc);
    std::vector<U16> picture(static_cast<size_t>(kW) * kH);
    for (int row = 0; row < kH; ++row)
        for (int x = 0; x < kW; ++x) picture[static_cast<size_t>(row) * kW + x] = c.At(x, row);
    s_vDrawScene(picture, 565, 120, 230, 240);

    // Every panel has something in it.
    for (int p = 0; p < 8; ++p) {
        const PANEL panel = s_Panel(p);
        int lit = 0;
        for (int y = panel.y + 3; y < panel.y + panel.h - 3; ++y)
            for (int x = panel.x + 3; x < panel.x + panel.w - 3; ++x) lit += picture[static_cast<size_t>(kH - 1 - y) * kW + x] != 0;
        EXPECT_GT(lit, 100) << "panel " << p;
    }
    ASSERT_TRUE(test_support::WritePng(picture.data(), kW, kH, kW, CHARTLIB_SHEET_PATH));
    EXPECT_GT(std::filesystem::file_size(CHARTLIB_SHEET_PATH), 1000u);
}

} // namespace
