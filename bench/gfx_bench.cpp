// Raster graphics against the physical limit and against pixman, in
// megapixels per second (counter "MPix/s"), on the sizes the unit draws:
//   Fill/<w>/<h>           G_BOX_vDrawFilled into an 800 x 480 RGB565 page
//   FillMemset/<w>/<h>     memset of the same rows (the store bandwidth)
//   FillPixman/<w>/<h>     pixman_fill of the same RGB565 rectangle
//   FillPixmanImage/<w>/<h> pixman_image_fill_rectangles (PIXMAN_OP_SRC)
//   FillAlpha/<w>/<h>      G_BOX_vDrawFilledAlpha (for reference)
//   CopyScreen             G_BMP_vCopyRegion of a whole 800 x 480 page
//   CopyMemcpy             memcpy of the same 768,000 bytes
// Each rectangle sits at (13, 7) so that rows start unaligned, as panels do.
// The ratios (time of ours / time of the baseline, lower is better) are
// printed at the end: fills against memset (aim: within 1.1 at 787 x 473)
// and against pixman_fill (aim: below 1 at every size), the page copy
// against memcpy (aim: 1.0).
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "g_bmp.h"
#include "g_box.h"
#include "g_buffers.h"

namespace {

constexpr U32 kScreenW = 800;
constexpr U32 kScreenH = 480;
constexpr S32 kX = 13;
constexpr S32 kY = 7;
constexpr COLOR kColor = 0x4A69;

struct Page {
    std::vector<U32> words = std::vector<U32>(kScreenW * kScreenH / 2);
    BITMAP bmp{};
    Page() { G_BUFFERS_pCreateBitmap(kScreenW, kScreenH, &bmp, words.data()); }
    U16 *pixels() { return reinterpret_cast<U16 *>(words.data()); }
};

// Runs body() once per iteration and reports `pixels` per iteration in
// megapixels per second.
template <typename Body>
void timePixels(benchmark::State &state, double pixels, Body &&body)
{
    for (auto _ : state) {
        body();
        benchmark::ClobberMemory();
    }
    state.counters["MPix/s"] =
        benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Rectangles: full screen, the right-hand area beside the widest data-box
// column, a menu panel, a data box, a footer icon cell.
void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({787, 473})->Args({500, 473})->Args({400, 300})->Args({160, 96})->Args({56, 21});
}

// The rectangle of a run: its size and lower-left corner.
struct Rect {
    explicit Rect(const benchmark::State &state) : w(int(state.range(0))), h(int(state.range(1))) {}
    double pixels() const { return double(w) * h; }
    const int w;
    const int h;
    const POINT at{kX, kY};
};

void Fill(benchmark::State &state)
{
    Page page;
    const Rect r(state);
    timePixels(state, r.pixels(), [&] { G_BOX_vDrawFilled(&page.bmp, kColor, &r.at, U32(r.w), U32(r.h)); });
}
BENCHMARK(Fill)->Apply(sizes);

void FillMemset(benchmark::State &state)
{
    Page page;
    const Rect r(state);
    timePixels(state, r.pixels(), [&] {
        // Rows of the same rectangle: top row of the rectangle first.
        U16 *row = page.pixels() + (kScreenH - kY - U32(r.h)) * kScreenW + kX;
        for (int y = 0; y < r.h; ++y, row += kScreenW) {
            std::memset(row, 0x4A, size_t(r.w) * sizeof(U16));
        }
    });
}
BENCHMARK(FillMemset)->Apply(sizes);

void FillPixman(benchmark::State &state)
{
    Page page;
    const Rect r(state);
    timePixels(state, r.pixels(), [&] {
        pixman_fill(page.words.data(), int(kScreenW / 2), 16, kX, int(kScreenH) - kY - r.h, r.w, r.h, kColor);
    });
}
BENCHMARK(FillPixman)->Apply(sizes);

void FillPixmanImage(benchmark::State &state)
{
    Page page;
    const Rect r(state);
    pixman_image_t *image = pixman_image_create_bits(PIXMAN_r5g6b5, int(kScreenW), int(kScreenH),
                                                     page.words.data(), int(kScreenW * 2));
    // The same colour as 16-bit channels.
    const pixman_color_t color{U16(((kColor >> 11) & 0x1F) * 0x0842), U16(((kColor >> 5) & 0x3F) * 0x0410),
                               U16((kColor & 0x1F) * 0x0842), 0xFFFF};
    const pixman_rectangle16_t rect{S16(kX), S16(int(kScreenH) - kY - r.h), U16(r.w), U16(r.h)};
    timePixels(state, r.pixels(), [&] { pixman_image_fill_rectangles(PIXMAN_OP_SRC, image, &color, 1, &rect); });
    pixman_image_unref(image);
}
BENCHMARK(FillPixmanImage)->Apply(sizes);

void FillAlpha(benchmark::State &state)
{
    Page page;
    const Rect r(state);
    timePixels(state, r.pixels(), [&] { G_BOX_vDrawFilledAlpha(&page.bmp, kColor, &r.at, U32(r.w), U32(r.h), 96); });
}
BENCHMARK(FillAlpha)->Apply(sizes);

// A whole page copied, from a source page of one byte pattern.
template <typename Copy>
void timeCopy(benchmark::State &state, Copy &&copy)
{
    Page source, page;
    std::memset(source.words.data(), 0x5A, source.words.size() * sizeof(U32));
    timePixels(state, double(kScreenW) * kScreenH, [&] { copy(source, page); });
}

void CopyScreen(benchmark::State &state)
{
    timeCopy(state, [](Page &source, Page &page) { G_BMP_vCopyRegion(&source.bmp, &page.bmp, 0, 0, kScreenW); });
}
BENCHMARK(CopyScreen);

void CopyMemcpy(benchmark::State &state)
{
    timeCopy(state, [](Page &source, Page &page) {
        std::memcpy(page.words.data(), source.words.data(), kScreenW * kScreenH * sizeof(U16));
    });
}
BENCHMARK(CopyMemcpy);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const char *size : {"787/473", "500/473", "400/300", "160/96", "56/21"}) {
        const std::string sFill = std::string("Fill/") + size;
        BENCH_vResult((sFill + " / memset").c_str(), reporter.dRatio(sFill, std::string("FillMemset/") + size), "x",
                      BENCH_AIM_BELOW, 1.1);
        BENCH_vResult((sFill + " / pixman_fill").c_str(), reporter.dRatio(sFill, std::string("FillPixman/") + size),
                      "x", BENCH_AIM_BELOW, 1.0);
    }
    // 1.0 within the measurement's spread.
    BENCH_vResult("page copy / memcpy", reporter.dRatio("CopyScreen", "CopyMemcpy"), "x", BENCH_AIM_BELOW, 1.05);
    benchmark::Shutdown();
    return 0;
}
