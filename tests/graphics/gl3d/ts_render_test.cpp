// 3-D renderer rasterisation: vertex processing and outcodes, quad fill
// coverage (no gaps, nothing drawn twice on shared edges), clipping at the
// near and side planes, line strips, and robustness on bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ts_display.h"
#include "ts_texture.h"

namespace {

constexpr S32 kRenderOne = 0x10000;
constexpr U16 kTexel = 0xFFFF;

// A screen vertex at whole pixel (x, y), 16.16, with 1 / w = iw.
tsVertex ScreenPoint(S32 x, S32 y, S64 iw = 0) {
    tsVertex v{};
    v.x = x << 16;
    v.y = y << 16;
    v.iw = iw;
    return v;
}

struct Scene {
    S32 width, height;
    std::vector<U16> front, back, texture;
    std::unique_ptr<tsDisplay> d{new tsDisplay};
    std::vector<S32> vertices, texcoords;

    Scene(S32 w, S32 h) : width(w), height(h), front(static_cast<size_t>(w) * h), back(static_cast<size_t>(w) * h), texture(512 * 512, kTexel) {
        tsDisplay_Init(d.get(), w, h, front.data(), back.data(), nullptr);
        d->CurTexturePtr = texture.data();
    }
    ~Scene() { tsDisplay_Release(d.get()); }
    tsDisplay *get() { return d.get(); }

    // A flat-mode projection that maps a vertex (X, Y) to the screen point
    // (X / 2048 + width / 2, Y / 2048 + height / 2) with w = 1.0: vertices
    // are given in screen pixels, with sub-pixel precision.
    void ScreenSpace() {
        tsMatrix p{};
        p.m[0][0] = 0x10000 / (width / 2);
        p.m[2][1] = 0x10000 / (height / 2);
        p.m[3][2] = 0x8000;
        p.m[3][3] = kRenderOne;
        tsDisplay_MatrixMode(d.get(), TS_PROJECTION);
        tsDisplay_LoadMatrixx(d.get(), &p);
        tsDisplay_MatrixMode(d.get(), TS_MODELVIEW);
        tsDisplay_LoadIdentity(d.get());
        tsDisplay_CombineMatrices(d.get());
        d->RenderMode = tsRM_FLAT;
    }
    // Full 3-D: perspective, the eye `eyeHeight` above the ground plane.
    void Perspective(double eyeHeight) {
        tsDisplay_MatrixMode(d.get(), TS_PROJECTION);
        tsDisplay_LoadIdentity(d.get());
        tsDisplay_Perspective(d.get(), 90, static_cast<float>(width) / height, 0.5f, 100);
        tsDisplay_MatrixMode(d.get(), TS_MODELVIEW);
        tsDisplay_LoadIdentity(d.get());
        tsDisplay_Translatex(d.get(), 0, static_cast<S32>(eyeHeight * kRenderOne), 0);
        tsDisplay_CombineMatrices(d.get());
        d->RenderMode = tsRM_FULL;
    }
    // A vertex at screen pixel (x, y) (screen-space set-up) or world (x, depth, height).
    S32 Vertex(double x, double y, double z = 0, S32 u = 0, S32 v = 0) {
        vertices.insert(vertices.end(), {static_cast<S32>(std::lround(x * 2048)), static_cast<S32>(std::lround(y * 2048)),
                                         static_cast<S32>(std::lround(z * 2048))});
        texcoords.insert(texcoords.end(), {u, v});
        return static_cast<S32>(vertices.size() / 3 - 1);
    }
    S32 ScreenVertex(double x, double y) { return Vertex(x - width / 2, y - height / 2); }
    U32 Process() {
        tsDisplay_VertexPointer(d.get(), 3, 0, 0, vertices.data());
        tsDisplay_TexCoordPointer(d.get(), 2, 0, 0, texcoords.data());
        return tsDisplay_ProcessVertices(d.get(), 0, static_cast<S32>(vertices.size() / 3));
    }
    void Clear() { std::fill(back.begin(), back.end(), 0); }
    U16 At(int x, int y) const { return back[static_cast<size_t>(y) * width + x]; }
    int Count() const {
        int n = 0;
        for (U16 p : back) n += p != 0;
        return n;
    }
};

TEST(TsVertices, OutcodesAndTheResult) {
    Scene s(64, 64);
    s.ScreenSpace();
    s.ScreenVertex(10, 10);   // inside
    s.ScreenVertex(-10, 10);  // left
    s.ScreenVertex(80, 10);   // right
    s.ScreenVertex(10, -10);  // above: y below -w
    s.ScreenVertex(10, 70);   // below
    EXPECT_EQ(s.Process(), 1u);
    const U32 expected[] = {0, TS_CLIP_LEFT, TS_CLIP_RIGHT, TS_CLIP_BOTTOM, TS_CLIP_TOP};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(s.d->TVerts[i].clip, expected[i]) << i;
    EXPECT_EQ(s.d->SVerts[0].x, 10 << 16);
    EXPECT_EQ(s.d->SVerts[0].y, 10 << 16);
    EXPECT_EQ(s.d->SVerts[1].x, 0); // not projected

    // Everything beyond one plane: nothing can be visible.
    Scene t(64, 64);
    t.ScreenSpace();
    t.ScreenVertex(-10, 10);
    t.ScreenVertex(-20, 40);
    EXPECT_EQ(t.Process(), 0u);
}

TEST(TsVertices, TextureVIsFlippedAndBuffersGrow) {
    Scene s(64, 64);
    s.ScreenSpace();
    s.Vertex(0, 0, 0, 0x1234, 0x0100);
    ASSERT_EQ(s.Process(), 1u);
    EXPECT_EQ(s.d->TVerts[0].u, 0x1234);
    EXPECT_EQ(s.d->TVerts[0].v, 0xFFFF - 0x0100);
    EXPECT_EQ(s.d->TVertCount, 1);
    for (int i = 0; i < 9; ++i) s.Vertex(i, i);
    s.Process();
    EXPECT_EQ(s.d->TVertCount, 10);
    EXPECT_EQ(s.d->SVertCount, 10);
    // A range from a later vertex reads that vertex first.
    EXPECT_EQ(tsDisplay_ProcessVertices(s.get(), 5, 7), 1u);
    EXPECT_EQ(s.d->SVerts[0].x, (4 << 16) + (32 << 16));
    EXPECT_EQ(tsDisplay_ProcessVertices(s.get(), 3, 3), 0u);
    EXPECT_EQ(tsDisplay_ProcessVertices(s.get(), -1, 3), 0u);
}

TEST(TsVertices, ClientBuffersAreNeverFreed) {
    Scene s(64, 64);
    s.ScreenSpace();
    std::vector<tsTVertex> trans(2);
    std::vector<tsVertex> screen(2);
    tsDisplay_SetVertexBuffers(s.get(), trans.data(), screen.data(), 2);
    for (int i = 0; i < 4; ++i) s.Vertex(i, i);
    s.Process(); // needs 4: new buffers of the renderer's own; the client's stay
    EXPECT_NE(s.d->TVerts, trans.data());
    EXPECT_EQ(s.d->TVertCount, 4);
}

// An axis-aligned rectangle fills the lines from ceil(top) to ceil(bottom) - 1
// and on each the columns from ceil(left) to ceil(right) - 1.
TEST(TsQuads, RectangleCoverageFollowsTheCeilingRule) {
    const double rects[][4] = {{10, 5, 20, 15}, {10.5, 5.25, 20.5, 15.75}, {0.1, 0.9, 3.2, 1.1}, {30, 30, 30.4, 40}};
    for (const auto &r : rects) {
        SCOPED_TRACE(testing::Message() << r[0] << "," << r[1] << " - " << r[2] << "," << r[3]);
        Scene s(64, 64);
        s.ScreenSpace();
        const S32 a = s.ScreenVertex(r[0], r[1]), b = s.ScreenVertex(r[2], r[1]), c = s.ScreenVertex(r[2], r[3]), e = s.ScreenVertex(r[0], r[3]);
        s.Process();
        const S32 quad[4] = {a, b, c, e};
        tsDisplay_DrawTextureQuad(s.get(), 4, quad);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool inside = y >= std::ceil(r[1]) && y < std::ceil(r[3]) && x >= std::ceil(r[0]) && x < std::ceil(r[2]);
                EXPECT_EQ(s.At(x, y) != 0, inside) << x << "," << y;
            }
    }
}

// A mesh of quads with uneven inner vertices, and a fan of triangles (quads
// with a repeated vertex): every pixel of the whole is filled exactly once.
TEST(TsQuads, SharedEdgesHaveNoGapsAndNoDoubleDrawing) {
    Scene s(64, 64);
    s.ScreenSpace();
    constexpr int kN = 5;
    std::srand(3);
    S32 grid[kN + 1][kN + 1];
    for (int j = 0; j <= kN; ++j)
        for (int i = 0; i <= kN; ++i) {
            const bool border = i == 0 || j == 0 || i == kN || j == kN;
            const double jx = border ? 0 : (std::rand() % 1000) / 400.0 - 1.25;
            const double jy = border ? 0 : (std::rand() % 1000) / 400.0 - 1.25;
            grid[j][i] = s.ScreenVertex(4.3 + i * 10 + jx, 2.7 + j * 8 + jy);
        }
    const S32 centre = s.ScreenVertex(30.6, 24.2);
    s.Process();

    std::vector<int> count(64 * 64, 0);
    auto drawCounted = [&](const S32 quad[4]) {
        s.Clear();
        tsDisplay_DrawTextureQuad(s.get(), 4, quad);
        for (size_t k = 0; k < count.size(); ++k) count[k] += s.back[k] != 0;
    };
    for (int j = 0; j < kN; ++j)
        for (int i = 0; i < kN; ++i) {
            const S32 quad[4] = {grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]};
            drawCounted(quad);
        }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 5 && x < 55 && y >= 3 && y < 43; // ceil of 4.3 .. 54.3, 2.7 .. 42.7
            EXPECT_EQ(count[y * 64 + x], inside ? 1 : 0) << x << "," << y;
        }

    // Triangles around a centre point, over the mesh's outline.
    std::fill(count.begin(), count.end(), 0);
    const S32 ring[] = {grid[0][0], grid[0][2], grid[0][kN], grid[3][kN], grid[kN][kN], grid[kN][1], grid[kN][0], grid[2][0]};
    for (int k = 0; k < 8; ++k) {
        const S32 tri[4] = {centre, ring[k], ring[(k + 1) % 8], ring[(k + 1) % 8]};
        drawCounted(tri);
    }
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const bool inside = x >= 5 && x < 55 && y >= 3 && y < 43;
            EXPECT_EQ(count[y * 64 + x], inside ? 1 : 0) << x << "," << y;
        }
}

TEST(TsQuads, TextureIsSampledThroughTheTiles) {
    Scene s(64, 64);
    s.ScreenSpace();
    // A texture whose left half is one colour and right half another.
    for (U32 r = 0; r < 512; ++r)
        for (U32 c = 0; c < 512; ++c) s.texture[tsDisplay_TileIndex(r, c)] = c < 256 ? 0x001F : 0xF800;
    const S32 a = s.Vertex(-20, -10, 0, 0, 0xFFFF), b = s.Vertex(20, -10, 0, 0xFFFF, 0xFFFF);
    const S32 c = s.Vertex(20, 10, 0, 0xFFFF, 0), e = s.Vertex(-20, 10, 0, 0, 0);
    s.Process();
    const S32 quad[4] = {a, b, c, e};
    tsDisplay_DrawTextureQuad(s.get(), 4, quad);
    EXPECT_EQ(s.At(13, 24), 0x001F);
    EXPECT_EQ(s.At(50, 24), 0xF800);
}

TEST(TsQuads, QuadsOutsideOrBehindDrawNothing) {
    Scene s(64, 64);
    s.ScreenSpace();
    const S32 a = s.ScreenVertex(-30, 5), b = s.ScreenVertex(-2, 5), c = s.ScreenVertex(-2, 20), e = s.ScreenVertex(-30, 20);
    s.Process();
    const S32 quad[4] = {a, b, c, e};
    tsDisplay_DrawTextureQuad(s.get(), 4, quad);
    EXPECT_EQ(s.Count(), 0);

    Scene p(64, 64);
    p.Perspective(2);
    const S32 q[4] = {p.Vertex(-2, -5), p.Vertex(2, -5), p.Vertex(2, 0.2), p.Vertex(-2, 0.2)};
    p.Process();
    tsDisplay_DrawTextureQuad(p.get(), 4, q);
    EXPECT_EQ(p.Count(), 0);
}

// A ground quad that reaches behind the eye is cut at the near plane: it
// covers what the same quad starting at the near plane covers.
TEST(TsQuads, NearPlaneClipping) {
    auto draw = [](double nearDepth) {
        Scene s(64, 64);
        s.Perspective(2);
        const S32 q[4] = {s.Vertex(-3, nearDepth), s.Vertex(3, nearDepth), s.Vertex(3, 20), s.Vertex(-3, 20)};
        s.Process();
        tsDisplay_DrawTextureQuad(s.get(), 4, q);
        return s.back;
    };
    const std::vector<U16> crossing = draw(-5);
    const std::vector<U16> inFront = draw(0.5001);
    int differ = 0, lit = 0;
    for (size_t k = 0; k < crossing.size(); ++k) {
        lit += inFront[k] != 0;
        differ += (crossing[k] != 0) != (inFront[k] != 0);
    }
    EXPECT_GT(lit, 300);
    EXPECT_LE(differ, lit / 50) << differ << " of " << lit;
}

TEST(TsQuads, SideClippingKeepsTheVisiblePart) {
    Scene s(64, 64);
    s.ScreenSpace();
    // Crossing the left and top edges.
    const S32 q[4] = {s.ScreenVertex(-20, -10), s.ScreenVertex(20, -10), s.ScreenVertex(20, 30), s.ScreenVertex(-20, 30)};
    s.Process();
    tsDisplay_DrawTextureQuad(s.get(), 4, q);
    int lit = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            lit += s.At(x, y) != 0;
            if (x >= 20 || y >= 30) {
                EXPECT_EQ(s.At(x, y), 0) << x << "," << y;
            }
        }
    EXPECT_GE(lit, 19 * 29);
}

TEST(TsLines, LinePlotsUpToButExcludingItsEnd) {
    Scene s(64, 64);
    tsVertex a = ScreenPoint(10, 10), b = ScreenPoint(13, 11);
    tsDisplay_DrawLine(s.get(), &a, &b, 0x1234);
    EXPECT_EQ(s.Count(), 3);
    EXPECT_EQ(s.At(10, 10), 0x1234);
    EXPECT_NE(s.At(11, 10) | s.At(11, 11), 0);
    EXPECT_NE(s.At(12, 10) | s.At(12, 11), 0);
    EXPECT_EQ(s.At(13, 11), 0);
    // Ends beyond the buffer are kept inside it.
    a = ScreenPoint(-100, 10);
    b = ScreenPoint(1000, 10000);
    tsDisplay_DrawLine(s.get(), &a, &b, 0x1234);
}

TEST(TsLines, StripOfThreeDrawsTwoSegments) {
    Scene s(64, 64);
    s.ScreenSpace();
    const S32 strip[3] = {s.ScreenVertex(5, 5), s.ScreenVertex(15, 5), s.ScreenVertex(15, 12)};
    s.Process();
    tsDisplay_SetColor(s.get(), 0x07E0);
    tsDisplay_DrawLineStrip(s.get(), 3, strip);
    EXPECT_EQ(s.Count(), 10 + 7);
    EXPECT_EQ(s.At(5, 5), 0x07E0);
    EXPECT_EQ(s.At(15, 5), 0x07E0); // the second segment's start
    EXPECT_EQ(s.At(15, 12), 0);     // the last end is not drawn
}

TEST(TsLines, ClippedSegmentsStartAtTheEdge) {
    Scene s(64, 64);
    s.ScreenSpace();
    const S32 strip[2] = {s.ScreenVertex(-30, 20), s.ScreenVertex(30, 20)};
    s.Process();
    tsDisplay_SetColor(s.get(), 0xFFFF);
    tsDisplay_DrawLineStrip(s.get(), 2, strip);
    EXPECT_EQ(s.At(0, 20), 0xFFFF);
    EXPECT_EQ(s.At(29, 20), 0xFFFF);
    EXPECT_EQ(s.At(30, 20), 0);

    // A ground line reaching behind the eye is cut at the near plane.
    Scene p(64, 64);
    p.Perspective(2);
    const S32 q[2] = {p.Vertex(0, -3), p.Vertex(0, 30)};
    p.Process();
    tsDisplay_SetColor(p.get(), 0xFFFF);
    tsDisplay_DrawLineStrip(p.get(), 2, q);
    EXPECT_GT(p.Count(), 10);
    for (int y = 0; y < 32; ++y) EXPECT_EQ(p.At(32, y), 0) << y; // nothing above the horizon
}

TEST(TsScans, OneEdgeDrawsNothingAndLeavesNoTrace) {
    Scene s(64, 64);
    const tsVertex a = ScreenPoint(10, 5, 1 << 16), b = ScreenPoint(10, 20, 1 << 16);
    s.d->MinScan = TS_MAX_LINES;
    s.d->MaxScan = 0;
    EXPECT_EQ(tsDisplay_CalcScans(s.get(), &a, &b), 1u);
    EXPECT_EQ(tsDisplay_DrawScans(s.get()), 0u);
    EXPECT_EQ(s.Count(), 0);
    for (int y = 0; y < 64; ++y) EXPECT_EQ(s.d->Scans[y].points, 0) << y;
}

// Bad input is skipped, never read or written beyond the buffers.
TEST(TsRobustness, BadIndicesCountsAndVertices) {
    Scene s(64, 64);
    s.ScreenSpace();
    const S32 v0 = s.ScreenVertex(5, 5), v1 = s.ScreenVertex(20, 5), v2 = s.ScreenVertex(20, 20), v3 = s.ScreenVertex(5, 20);
    s.Process();
    const S32 bad[] = {v0, v1, v2, 99, v0, -1, v2, v3, v0, v1, v2};
    tsDisplay_DrawTextureQuad(s.get(), 11, bad); // two bad quads and a partial one
    const S32 badStrip[] = {99, v0, -1, 1000};
    tsDisplay_DrawLineStrip(s.get(), 4, badStrip);
    tsDisplay_DrawLineStrip(s.get(), 1, bad);
    tsDisplay_DrawTextureQuad(s.get(), 4, nullptr);
    EXPECT_EQ(s.Count(), 0);
    s.d->CurTexturePtr = nullptr;
    const S32 quad[4] = {v0, v1, v2, v3};
    tsDisplay_DrawTextureQuad(s.get(), 4, quad);
    EXPECT_EQ(s.Count(), 0);
}

TEST(TsRobustness, RandomMatricesAndVertices) {
    std::srand(11);
    auto any = []() -> S64 {
        switch (std::rand() % 4) {
        case 0: return 0;
        case 1: return (std::rand() % 200001) - 100000;
        case 2: return static_cast<S64>((static_cast<U64>(std::rand()) << 33) ^ static_cast<U64>(std::rand()));
        default: return static_cast<S64>(std::rand() % 5 - 2) << 16;
        }
    };
    for (int round = 0; round < 200; ++round) {
        Scene s(40, 30);
        tsMatrix m;
        for (auto &row : m.m)
            for (S64 &e : row) e = any();
        tsDisplay_MatrixMode(s.get(), TS_MODELVIEW);
        tsDisplay_LoadMatrixx(s.get(), &m);
        tsDisplay_MatrixMode(s.get(), TS_PROJECTION);
        tsDisplay_LoadIdentity(s.get());
        tsDisplay_Perspective(s.get(), static_cast<float>(std::rand() % 200), 1.3f, 0.1f, 50.0f);
        tsDisplay_CombineMatrices(s.get());
        s.d->RenderMode = round % 2 ? tsRM_FULL : tsRM_FLAT;
        for (int k = 0; k < 12; ++k) {
            s.vertices.insert(s.vertices.end(), {static_cast<S32>(any()), static_cast<S32>(any()), static_cast<S32>(any())});
            s.texcoords.insert(s.texcoords.end(), {static_cast<S32>(any()), static_cast<S32>(any())});
        }
        s.Process();
        const S32 idx[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
        tsDisplay_DrawTextureQuad(s.get(), 12, idx);
        tsDisplay_DrawLineStrip(s.get(), 12, idx);
        S32 sx, sy, z;
        tsDisplay_ProjectPoint(s.get(), static_cast<S32>(any()), static_cast<S32>(any()), static_cast<S32>(any()), &sx, &sy);
        tsDisplay_CalcZ(s.get(), std::rand() % 30, static_cast<S32>(any()), static_cast<S32>(any()), &z);
        tsDisplay_CalcX(s.get(), std::rand() % 40, &z, static_cast<S32>(any()), static_cast<S32>(any()));
    }
    SUCCEED();
}

} // namespace
