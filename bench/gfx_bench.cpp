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
#include <benchmark/benchmark.h>

#include <pixman.h>

#include <cstring>
#include <vector>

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

void setRate(benchmark::State &state, double pixels)
{
    state.counters["MPix/s"] =
        benchmark::Counter(pixels * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Rectangles: full screen, the right-hand area beside the widest data-box
// column, a menu panel, a data box, a footer icon cell.
void sizes(benchmark::internal::Benchmark *b)
{
    b->Args({787, 473})->Args({500, 473})->Args({400, 300})->Args({160, 96})->Args({56, 21});
}

void Fill(benchmark::State &state)
{
    Page page;
    const U32 w = U32(state.range(0));
    const U32 h = U32(state.range(1));
    const POINT at{kX, kY};
    for (auto _ : state) {
        G_BOX_vDrawFilled(&page.bmp, kColor, &at, w, h);
        benchmark::ClobberMemory();
    }
    setRate(state, double(w) * h);
}
BENCHMARK(Fill)->Apply(sizes);

void FillMemset(benchmark::State &state)
{
    Page page;
    const U32 w = U32(state.range(0));
    const U32 h = U32(state.range(1));
    for (auto _ : state) {
        // Rows of the same rectangle: top row of the rectangle first.
        U16 *row = page.pixels() + (kScreenH - kY - h) * kScreenW + kX;
        for (U32 y = 0; y < h; ++y, row += kScreenW) {
            std::memset(row, 0x4A, w * sizeof(U16));
        }
        benchmark::ClobberMemory();
    }
    setRate(state, double(w) * h);
}
BENCHMARK(FillMemset)->Apply(sizes);

void FillPixman(benchmark::State &state)
{
    Page page;
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    for (auto _ : state) {
        pixman_fill(page.words.data(), int(kScreenW / 2), 16, kX, int(kScreenH) - kY - h, w, h, kColor);
        benchmark::ClobberMemory();
    }
    setRate(state, double(w) * h);
}
BENCHMARK(FillPixman)->Apply(sizes);

void FillPixmanImage(benchmark::State &state)
{
    Page page;
    const int w = int(state.range(0));
    const int h = int(state.range(1));
    pixman_image_t *image = pixman_image_create_bits(PIXMAN_r5g6b5, int(kScreenW), int(kScreenH),
                                                     page.words.data(), int(kScreenW * 2));
    // The same colour as 16-bit channels.
    const pixman_color_t color{U16(((kColor >> 11) & 0x1F) * 0x0842), U16(((kColor >> 5) & 0x3F) * 0x0410),
                               U16((kColor & 0x1F) * 0x0842), 0xFFFF};
    const pixman_rectangle16_t rect{S16(kX), S16(int(kScreenH) - kY - h), U16(w), U16(h)};
    for (auto _ : state) {
        pixman_image_fill_rectangles(PIXMAN_OP_SRC, image, &color, 1, &rect);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(image);
    setRate(state, double(w) * h);
}
BENCHMARK(FillPixmanImage)->Apply(sizes);

void FillAlpha(benchmark::State &state)
{
    Page page;
    const U32 w = U32(state.range(0));
    const U32 h = U32(state.range(1));
    const POINT at{kX, kY};
    for (auto _ : state) {
        G_BOX_vDrawFilledAlpha(&page.bmp, kColor, &at, w, h, 96);
        benchmark::ClobberMemory();
    }
    setRate(state, double(w) * h);
}
BENCHMARK(FillAlpha)->Apply(sizes);

void CopyScreen(benchmark::State &state)
{
    Page source, page;
    std::memset(source.words.data(), 0x5A, source.words.size() * sizeof(U32));
    for (auto _ : state) {
        G_BMP_vCopyRegion(&source.bmp, &page.bmp, 0, 0, kScreenW);
        benchmark::ClobberMemory();
    }
    setRate(state, double(kScreenW) * kScreenH);
}
BENCHMARK(CopyScreen);

void CopyMemcpy(benchmark::State &state)
{
    Page source, page;
    std::memset(source.words.data(), 0x5A, source.words.size() * sizeof(U32));
    for (auto _ : state) {
        std::memcpy(page.words.data(), source.words.data(), kScreenW * kScreenH * sizeof(U16));
        benchmark::ClobberMemory();
    }
    setRate(state, double(kScreenW) * kScreenH);
}
BENCHMARK(CopyMemcpy);

} // namespace

BENCHMARK_MAIN();
