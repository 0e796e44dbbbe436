// 3-D renderer context: set-up, the matrix stacks and their limits, clears,
// the point projection, the clip check and the inverse projections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "ts_display.h"

namespace {

// Drives the renderer context through set-up, matrix calls, clears, buffer swaps and projections,
// and checks its fields or the pixels. Matrix calls act on the stack that tsDisplay_MatrixMode
// selected last; tsDisplay_CombineMatrices then multiplies the two tops into Combine, and the
// projection tests run it before they project a point. Points are passed as side, depth and height
// in 16.16 fixed point, so kOne is 1.0.
constexpr S32 kOne = 0x10000;

// Owns the context and both pixel buffers. The context holds raw pointers into the vectors, so
// these must not be resized while it is in use. The unique_ptr member rules out copying.
struct Display {
    std::vector<U16> front, back;
    std::unique_ptr<tsDisplay> d{new tsDisplay};
    Display(S32 width, S32 height)
        : front(static_cast<size_t>(width) * height + 2), back(static_cast<size_t>(width) * height + 2) {
        tsDisplay_Init(d.get(), width, height, front.data(), back.data(), nullptr);
    }
    // The body runs before the members are destroyed, so the context is released while its buffers
    // still exist.
    ~Display() { tsDisplay_Release(d.get()); }
    tsDisplay *operator->() { return d.get(); }
    tsDisplay *get() { return d.get(); }

    // Identity model-view and a perspective projection.
    void Perspective(float fov, float aspect, float zn, float zf) {
        tsDisplay_MatrixMode(d.get(), TS_PROJECTION);
        // tsDisplay_Perspective multiplies into the matrix on top, and tsDisplay_Init leaves that
        // one all zero. Without the identity the product would stay zero.
        tsDisplay_LoadIdentity(d.get());
        tsDisplay_Perspective(d.get(), fov, aspect, zn, zf);
        tsDisplay_MatrixMode(d.get(), TS_MODELVIEW);
        tsDisplay_LoadIdentity(d.get());
        // This has to come last, since Combine is built from the tops as they are at this moment.
        tsDisplay_CombineMatrices(d.get());
    }
};

TEST(TsDisplay, InitSetsTheViewAndClearsTheRest) {
    Display d(320, 240);
    EXPECT_EQ(d->Width, 320);
    EXPECT_EQ(d->Height, 240);
    EXPECT_EQ(d->DispSize, 320 * 240);
    // The pitch is in bytes: 320 pixels x 2.
    EXPECT_EQ(d->RenderPitch, 640);
    EXPECT_EQ(d->ViewScaleX, 160);
    EXPECT_EQ(d->ViewScaleY, 120);
    // The centre is kept in 16.16 fixed point, while the scales above are whole pixels.
    EXPECT_EQ(d->ViewTransX, 160 << 16);
    EXPECT_EQ(d->ViewTransY, 120 << 16);
    EXPECT_EQ(d->RenderMode, tsRM_FLAT);
    EXPECT_EQ(d->FrontBuffer, d.front.data());
    EXPECT_EQ(d->BackBuffer, d.back.data());
    EXPECT_EQ(d->RenderSurface, d.back.data());
    EXPECT_EQ(d->MVStackPtr, 0);
    EXPECT_EQ(d->ProjStackPtr, 0);
    // The matrices start as zero and not as identity, so a caller has to load one before using a
    // stack.
    EXPECT_EQ(d->ModelView[0].m[0][0], 0);
    EXPECT_EQ(d->Texture[5], nullptr);
    EXPECT_EQ(d->Error, TS_OK);

    tsDisplay_Resize(d.get(), 100, 50);
    EXPECT_EQ(d->DispSize, 5000);
    // The view follows the new size: 50 / 2 = 25 lines.
    EXPECT_EQ(d->ViewTransY, 25 << 16);
}

TEST(TsDisplay, SizesBeyondTheScanTableAreClamped) {
    std::unique_ptr<tsDisplay> d(new tsDisplay);
    tsDisplay_Init(d.get(), 100000, 1000, nullptr, nullptr, nullptr);
    EXPECT_EQ(d->Width, TS_MAX_WIDTH);
    EXPECT_EQ(d->Height, TS_MAX_LINES);
    tsDisplay_Resize(d.get(), -5, -5);
    // Negative sizes become 0, so DispSize cannot turn into the positive product 25.
    EXPECT_EQ(d->Width, 0);
    EXPECT_EQ(d->DispSize, 0);
    tsDisplay_ClearColorx(d.get(), 0xFFFF, 0); // no buffer: nothing
}

TEST(TsDisplay, StacksHoldFifteenMatrices) {
    for (S32 mode : {TS_MODELVIEW, TS_PROJECTION}) {
        SCOPED_TRACE(mode);
        Display d(16, 16);
        const U32 overflow = mode == TS_MODELVIEW ? TS_ERR_MVStackOverflow : TS_ERR_ProjStackOverflow;
        const U32 underflow = mode == TS_MODELVIEW ? TS_ERR_MVStackUnderflow : TS_ERR_ProjStackUnderflow;
        // References to the chosen stack let one body check both modes.
        S32 &top = mode == TS_MODELVIEW ? d->MVStackPtr : d->ProjStackPtr;
        tsMatrix *stack = mode == TS_MODELVIEW ? d->ModelView : d->Projection;
        tsDisplay_MatrixMode(d.get(), mode);
        tsDisplay_LoadIdentity(d.get());
        // Fourteen pushes on top of the starting matrix make fifteen, at indexes 0 to 14.
        for (int push = 1; push <= 14; ++push) {
            tsDisplay_Translatex(d.get(), kOne, 0, 0);
            tsDisplay_PushMatrix(d.get());
            EXPECT_EQ(d->Error, TS_OK) << push;
        }
        EXPECT_EQ(top, 14);
        // Each round adds 1.0 to the top and then copies it up, so the translation has grown to
        // 14.0 at index 14, while index 0 keeps the 1.0 of the first round.
        EXPECT_EQ(stack[14].m[3][0], 14 * kOne); // each push copied the top
        // The array does have an element 15, but a push must not use it. The copy is compared
        // below to show that refused pushes write nothing there.
        const tsMatrix before15 = stack[15];
        tsDisplay_PushMatrix(d.get()); // the fifteenth
        EXPECT_EQ(d->Error, overflow);
        tsDisplay_PushMatrix(d.get()); // the sixteenth
        EXPECT_EQ(top, 14);
        EXPECT_EQ(std::memcmp(&stack[15], &before15, sizeof(tsMatrix)), 0);
        for (int pop = 0; pop < 14; ++pop) tsDisplay_PopMatrix(d.get());
        EXPECT_EQ(top, 0);
        EXPECT_EQ(stack[0].m[3][0], kOne); // as it was before the first push
        tsDisplay_PopMatrix(d.get());
        // Error reports the underflow although an overflow was recorded earlier, so the older code
        // does not hide the newer one.
        EXPECT_EQ(d->Error, underflow);
        EXPECT_EQ(top, 0);
    }
}

TEST(TsDisplay, TextureModeAndCorruptIndexesChangeNothing) {
    Display d(16, 16);
    tsMatrix m;
    tsMatrix_Identity(&m);
    // Texture mode has no stack of its own here, so the calls below must leave both other stacks
    // as tsDisplay_Init set them.
    tsDisplay_MatrixMode(d.get(), TS_TEXTURE);
    tsDisplay_LoadMatrixx(d.get(), &m);
    tsDisplay_LoadIdentity(d.get());
    tsDisplay_Translatex(d.get(), kOne, kOne, kOne);
    tsDisplay_Perspective(d.get(), 90, 1, 1, 10);
    tsDisplay_PushMatrix(d.get());
    EXPECT_EQ(d->ModelView[0].m[0][0], 0);
    EXPECT_EQ(d->Projection[0].m[0][0], 0);
    EXPECT_EQ(d->MVStackPtr, 0);

    tsDisplay_MatrixMode(d.get(), TS_MODELVIEW);
    d->MVStackPtr = 99; // set by hand
    // Index 99 lies far outside the array, so this call must not use it for a write.
    tsDisplay_LoadIdentity(d.get());
    tsDisplay_PushMatrix(d.get());
    EXPECT_EQ(d->Error, TS_ERR_MVStackOverflow);
    d->MVStackPtr = -3;
    tsDisplay_PopMatrix(d.get());
    EXPECT_EQ(d->Error, TS_ERR_MVStackUnderflow);
    // No check follows; the call only has to return after the stack index has been spoilt.
    tsDisplay_CombineMatrices(d.get());
}

TEST(TsDisplay, TranslateAndPerspectiveApplyBeforeTheTop) {
    Display d(16, 16);
    tsMatrix scale;
    tsMatrix_Identity(&scale);
    scale.m[0][0] = 2 * kOne;
    tsDisplay_MatrixMode(d.get(), TS_MODELVIEW);
    tsDisplay_LoadMatrixx(d.get(), &scale);
    tsDisplay_Translatex(d.get(), kOne, 0, 0); // top = T x S: the translation is scaled
    // Row 3 holds the translation: 1.0 x the scale of 2.0 = 2.0. Applied after the top instead, it
    // would have stayed 1.0.
    EXPECT_EQ(d->ModelView[0].m[3][0], 2 * kOne);

    tsDisplay_MatrixMode(d.get(), TS_PROJECTION);
    tsDisplay_LoadIdentity(d.get());
    tsDisplay_Perspective(d.get(), 90, 1, 1, 101);
    // This entry copies depth into w, which makes the later division by w a division by depth.
    EXPECT_EQ(d->Projection[0].m[2][3], kOne);
    tsDisplay_CombineMatrices(d.get()); // v x MV x P
    EXPECT_EQ(d->Combine.m[3][3], 0);
    // Row 3 of the model-view is (2, 0, 0, 1), and the projection's x scale is 1.0 at 90 degrees.
    // That scale is worked out from float arguments, hence the small tolerance.
    EXPECT_NEAR(static_cast<double>(d->Combine.m[3][0]), 2.0 * kOne, 4); // x the perspective's 1.0
    EXPECT_EQ(d->Combine.m[2][3], kOne);
}

TEST(TsDisplay, ClearFillsTheRenderSurface) {
    struct Case {
        S32 width, height;
        S32 mode;
        size_t offset; // start the surface off a 4-byte boundary
    };
    // The sizes mix even and odd pixel counts with aligned and shifted starts, so leftover single
    // pixels at either end of the fill are covered.
    const Case cases[] = {{4, 3, tsRM_FLAT, 0}, {5, 3, tsRM_FLAT, 1}, {3, 3, tsRM_FLAT, 1}, {1, 1, tsRM_FLAT, 0}, {4, 2, tsRM_FULL, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << k.width << "x" << k.height << " mode " << k.mode << " offset " << k.offset);
        std::vector<U16> buffer(64, 0x1234);
        std::unique_ptr<tsDisplay> d(new tsDisplay);
        // Two units in front of the surface and the rest of the buffer behind it keep 0x1234, so a
        // write outside the surface shows.
        tsDisplay_Init(d.get(), k.width, k.height, nullptr, buffer.data() + 2 + k.offset, nullptr);
        d->RenderMode = k.mode;
        tsDisplay_ClearColorx(d.get(), 0xABCD, 0x55);
        const size_t n = static_cast<size_t>(k.width) * k.height;
        for (size_t i = 0; i < buffer.size(); ++i) {
            // For units before the surface this unsigned value wraps round; it is used only after
            // the check on i below.
            const size_t pos = i - (2 + k.offset);
            U16 expected = 0x1234;
            if (i >= 2 + k.offset) {
                // Full mode stores two units per pixel, colour then depth, so 4 x 2 pixels fill 16
                // units.
                if (k.mode == tsRM_FULL && pos < 2 * n) expected = pos % 2 == 0 ? 0xABCD : 0x0055;
                // A flat surface of a single pixel is expected to stay as it was.
                if (k.mode == tsRM_FLAT && n >= 2 && pos < n) expected = 0xABCD;
            }
            EXPECT_EQ(buffer[i], expected) << i;
        }
    }
}

TEST(TsDisplay, SwapExchangesBuffersAndEmptiesTheScanTable) {
    Display d(8, 8);
    d->Scans[3].points = 1;
    tsDisplay_SwapBuffers(d.get());
    EXPECT_EQ(d->BackBuffer, d.front.data());
    EXPECT_EQ(d->FrontBuffer, d.back.data());
    // Drawing moves along with the swap: the render surface is the new back buffer.
    EXPECT_EQ(d->RenderSurface, d.front.data());
    EXPECT_EQ(d->Scans[3].points, 0);

    tsDisplay_Enable(d.get(), 0x5);
    tsDisplay_Disable(d.get(), 0x4);
    // Both calls work on single bits: 0x5 without 0x4 leaves 0x1.
    EXPECT_EQ(d->GeneralState, 0x1u);
}

// Screen 320 x 240, field of view 90 degrees, aspect 1: a point at depth d
// and side offset x lands x / d of the half width from the centre.
TEST(TsDisplay, ProjectionOfKnownPoints) {
    struct Case {
        double x, depth, height;
        S32 sx, sy;
    };
    // With half sizes 160 and 120, sx = 160 + 160 x side / depth and sy = 120 - 120 x height /
    // depth. Side 5 at depth 10 gives 240, and height 5 gives 60. Side 40 would give 800 and is
    // held at 320, the width itself and not the last column.
    const Case cases[] = {
        {0, 10, 0, 160, 120},   // on the view axis: the centre
        {5, 10, 0, 240, 120},   // half way to the right edge
        {-10, 10, 0, 0, 120},   // on the left edge
        {0, 10, 5, 160, 60},    // above: toward line 0
        {0, 4, -2, 160, 180},   // below
        {40, 10, 0, 320, 120},  // beyond the edge: clamped to it
        {3, 1.5, 1.5, 320, 0},
    };
    Display d(320, 240);
    d.Perspective(90, 1, 1, 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.depth << " " << c.height);
        S32 sx = -1, sy = -1;
        ASSERT_TRUE(tsDisplay_ProjectPoint(d.get(), static_cast<S32>(c.x * kOne), static_cast<S32>(c.depth * kOne),
                                           static_cast<S32>(c.height * kOne), &sx, &sy));
        EXPECT_NEAR(sx, c.sx, 1);
        EXPECT_NEAR(sy, c.sy, 1);
    }
    S32 sx = 0, sy = 0;
    // Depth 0 gives w = 0, for which there is no quotient, so the call reports failure.
    EXPECT_FALSE(tsDisplay_ProjectPoint(d.get(), kOne, 0, kOne, &sx, &sy)); // w = 0
}

TEST(TsDisplay, ClipCheckByOutcodeBits) {
    struct Case {
        double x, depth, height;
        U32 outside; // the bits the point has
    };
    const Case cases[] = {
        {0, 10, 0, 0},
        {-20, 10, 0, TS_CLIP_LEFT},
        {20, 10, 0, TS_CLIP_RIGHT},
        {0, 10, 20, TS_CLIP_BOTTOM}, // up is -y in clip space (line 0 on top)
        {0, 10, -20, TS_CLIP_TOP},
        {0, 0.5, 0, TS_CLIP_NEAR},
        {0, 200, 0, TS_CLIP_FAR},
    };
    Display d(320, 240);
    d.Perspective(90, 1, 1, 100);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.depth << " " << c.height);
        const S32 x = static_cast<S32>(c.x * kOne), y = static_cast<S32>(c.depth * kOne), z = static_cast<S32>(c.height * kOne);
        // The last argument selects which limits to test. With the point's own bit masked out, the
        // remaining ones must all pass, which shows that no other bit is set.
        EXPECT_TRUE(tsDisplay_ClipCheck(d.get(), x, y, z, 0x7F & ~c.outside));
        // The inside point has no bit to test, and an empty mask would pass, so it is skipped.
        if (c.outside) {
            EXPECT_FALSE(tsDisplay_ClipCheck(d.get(), x, y, z, c.outside));
        }
    }
    // A point with w = 0 fails even when no limit is selected.
    EXPECT_FALSE(tsDisplay_ClipCheck(d.get(), 0, 0, 0, 0)); // w = 0
}

// The inverse projections recover the coordinate that was projected.
TEST(TsDisplay, InverseProjectionsRecoverThePoint) {
    Display d(320, 240);
    // The aspect matches the 320 x 240 screen, so both axes have the same scale: 160 / (4 / 3) =
    // 120 pixels for a side or height equal to the depth.
    d.Perspective(90, 4.0f / 3.0f, 1, 100);
    for (double depth : {4.0, 6.0, 9.0, 20.0}) { // on screen: 3 below the eye needs depth 3 or more
        for (double x : {-3.0, 0.5, 4.0}) {
            const double height = -3;
            SCOPED_TRACE(testing::Message() << x << " " << depth);
            S32 sx = 0, sy = 0;
            ASSERT_TRUE(tsDisplay_ProjectPoint(d.get(), static_cast<S32>(x * kOne), static_cast<S32>(depth * kOne),
                                               static_cast<S32>(height * kOne), &sx, &sy));
            // Whole pixels: the recovered values are as good as a pixel allows.
            S32 z = 0;
            tsDisplay_CalcZ(d.get(), sy, 0, static_cast<S32>(height * kOne), &z);
            // sy = 120 + 120 x 3 / depth, so one pixel of error shifts the depth by depth x depth
            // / (3 x 120). At depth 20 that is about 1.1, at depth 4 about 0.04.
            EXPECT_NEAR(z / 65536.0, depth, depth * depth / 3 / 120 + 0.05);
            S32 xr = 0;
            // The true depth is passed in and not the recovered z, so the error of the first check
            // does not add to this one. One pixel is worth depth / 120 sideways.
            tsDisplay_CalcX(d.get(), sx, &xr, static_cast<S32>(height * kOne), static_cast<S32>(depth * kOne));
            EXPECT_NEAR(xr / 65536.0, x, depth / 120 + 0.05);
        }
    }
    // The horizon line: no depth projects there; the zero divisor rule.
    S32 z = 0;
    tsDisplay_CalcZ(d.get(), 120, 0, -3 * kOne, &z);
    // These are raw values, 1 / 65536 and not 1.0; either sign is accepted.
    EXPECT_TRUE(z == 1 || z == -1);
}

} // namespace
