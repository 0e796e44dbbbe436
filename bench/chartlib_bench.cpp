// Chart-drawing library line kinds against the plain line, in segments per
// second (counter "seg/s"), into an 800 x 480 RGB565 page:
//   Plain/Polyline          G_LINE_vDraw over the 1000 segments (the baseline)
//   Solid/Polyline          gr_DrawAbsLine, solid
//   Dashed/Polyline         gr_DrawAbsLine with the plotter's dashed pattern (0xCC)
//   Brush/Polyline          gr_DrawAbsLine with the brush, pen size 3
//   Wide/Polyline           gr_DrawAbsLine with the brush, pen size 2 (the plotter's
//                           wide route and track lines)
//   Wavy/Polyline, Ticked/Polyline   the reserved pattern selections
//   Wide/Track              gr_DrawAbsLine with the brush, pen size 2, over a polyline
//                           of short, nearly level steps (11 or 12 pixels along, 0 or
//                           1 across) inside the page, like the chart frame's saved
//                           tracks drawn in the wide style
//   Plain/LongClipped       G_LINE_vDraw of one line crossing the page from far outside
//   Brush/LongClipped       the same line with the brush, pen size 3 (a wide route leg
//                           to a far waypoint at a large zoom)
// The polyline's 1000 segments are fixed pseudo-random legs over an area
// larger than the page, so about a fifth of them are clipped.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench_ratio.h"
#include "g_buffers.h"
#include "g_line.h"
#include "gp_gl.h"

namespace {

constexpr S32 kW = 800;
constexpr S32 kH = 480;
constexpr int kSegments = 1000;

// The benchmarks' fixed pseudo-random sequence: next(range) in [0, range).
struct Lcg {
    U32 seed;
    S32 operator()(S32 range)
    {
        seed = seed * 1103515245u + 12345u;
        return static_cast<S32>((seed >> 8) % static_cast<U32>(range));
    }
};

struct Page {
    std::vector<U32> words = std::vector<U32>(kW * kH / 2);
    BITMAP bmp{};
    GR_CONTEXT gc{};
    Page() {
        G_BUFFERS_pCreateBitmap(kW, kH, &bmp, words.data());
        gr_InitGC(&gc, kW, kH, words.data());
        gr_SetPatternStatus(&gc, 0);
        gr_SetBitmapZoom(&gc, 1, 1);
        gr_SetBitmapDirection(&gc, 0);
        gr_SetColor(&gc, static_cast<SINT>(0x80000000u | 0x4A69u));
    }
};

// Logical points of the polyline (kSegments + 1 of them).
const std::vector<POINT> &Polyline() {
    static const std::vector<POINT> points = [] {
        std::vector<POINT> p;
        Lcg next{12345};
        for (int i = 0; i <= kSegments; ++i) p.push_back(POINT{next(960) - 80, next(600) - 60});
        return p;
    }();
    return points;
}

// Logical points of a track-like polyline (kSegments + 1 of them): short
// steps that turn back at the page's edges.
const std::vector<POINT> &Track() {
    static const std::vector<POINT> points = [] {
        std::vector<POINT> p;
        Lcg next{54321};
        POINT at{kW / 2, kH / 2};
        S32 dx = 9, dy = 5;
        for (int i = 0; i <= kSegments; ++i) {
            p.push_back(at);
            dx = (dx > 0 ? 1 : -1) * (11 + next(2));
            dy = (dy > 0 ? 1 : -1) * next(2);
            if (at.x + dx < 10 || at.x + dx >= kW - 10) dx = -dx;
            if (at.y + dy < 10 || at.y + dy >= kH - 10) dy = -dy;
            at = POINT{at.x + dx, at.y + dy};
        }
        return p;
    }();
    return points;
}

const POINT kFarStart{-100000, -40000};
const POINT kFarEnd{120000, 60000};

void SetRate(benchmark::State &state, double segments) {
    state.counters["seg/s"] = benchmark::Counter(segments * double(state.iterations()), benchmark::Counter::kIsRate);
}

void PlainPolyline(benchmark::State &state) {
    Page page;
    const std::vector<POINT> &p = Polyline();
    for (auto _ : state) {
        for (int i = 0; i < kSegments; ++i) G_LINE_vDraw(&page.bmp, 0x4A69, &p[i], &p[i + 1]);
        benchmark::ClobberMemory();
    }
    SetRate(state, kSegments);
}

enum KIND { KIND_SOLID, KIND_DASHED, KIND_BRUSH, KIND_WIDE, KIND_WAVY, KIND_TICKED };

void Setup(Page &page, KIND kind) {
    static const UCHAR dashed[8] = {0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC};
    gr_InitPattern(dashed, 49, 8, 8, 8);
    switch (kind) {
    case KIND_SOLID: break;
    case KIND_DASHED:
        gr_SetPatternType(&page.gc, 49);
        gr_SetPatternStatus(&page.gc, 1);
        break;
    case KIND_BRUSH:
    case KIND_WIDE:
        gr_SetPixelSize(&page.gc, kind == KIND_BRUSH ? 3 : 2);
        gr_SetDrawingTool(&page.gc, BRUSH);
        break;
    case KIND_WAVY:
    case KIND_TICKED:
        gr_SetPatternType(&page.gc, 0);
        gr_SetPatternIndex(&page.gc, kind == KIND_WAVY ? GL_PATTERN_WAVY_INDEX : GL_PATTERN_TICKED_INDEX);
        gr_SetPatternStatus(&page.gc, 1);
        break;
    }
}

void KindPolyline(benchmark::State &state, KIND kind, const std::vector<POINT> &p) {
    Page page;
    Setup(page, kind);
    for (auto _ : state) {
        gr_SetAbsPenPos(&page.gc, p[0].x, p[0].y);
        for (int i = 0; i < kSegments; ++i) {
            // The wavy and ticked lines leave the pen where it was.
            if (kind == KIND_WAVY || kind == KIND_TICKED) gr_SetAbsPenPos(&page.gc, p[i].x, p[i].y);
            gr_DrawAbsLine(&page.gc, p[i + 1].x, p[i + 1].y);
        }
        benchmark::ClobberMemory();
    }
    SetRate(state, kSegments);
}

void PlainLongClipped(benchmark::State &state) {
    Page page;
    for (auto _ : state) {
        G_LINE_vDraw(&page.bmp, 0x4A69, &kFarStart, &kFarEnd);
        benchmark::ClobberMemory();
    }
    SetRate(state, 1);
}

void BrushLongClipped(benchmark::State &state) {
    Page page;
    Setup(page, KIND_BRUSH);
    for (auto _ : state) {
        gr_SetAbsPenPos(&page.gc, kFarStart.x, kFarStart.y);
        gr_DrawAbsLine(&page.gc, kFarEnd.x, kFarEnd.y);
        benchmark::ClobberMemory();
    }
    SetRate(state, 1);
}

} // namespace

BENCHMARK(PlainPolyline)->Name("Plain/Polyline");
BENCHMARK_CAPTURE(KindPolyline, solid, KIND_SOLID, Polyline())->Name("Solid/Polyline");
BENCHMARK_CAPTURE(KindPolyline, dashed, KIND_DASHED, Polyline())->Name("Dashed/Polyline");
BENCHMARK_CAPTURE(KindPolyline, brush, KIND_BRUSH, Polyline())->Name("Brush/Polyline");
BENCHMARK_CAPTURE(KindPolyline, wide, KIND_WIDE, Polyline())->Name("Wide/Polyline");
BENCHMARK_CAPTURE(KindPolyline, wavy, KIND_WAVY, Polyline())->Name("Wavy/Polyline");
BENCHMARK_CAPTURE(KindPolyline, ticked, KIND_TICKED, Polyline())->Name("Ticked/Polyline");
BENCHMARK_CAPTURE(KindPolyline, track, KIND_WIDE, Track())->Name("Wide/Track");
BENCHMARK(PlainLongClipped)->Name("Plain/LongClipped");
BENCHMARK(BrushLongClipped)->Name("Brush/LongClipped");

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const char *pcKind : {"Solid", "Dashed", "Brush", "Wide", "Wavy", "Ticked"}) {
        const std::string sLine = std::string(pcKind) + "/Polyline";
        BENCH_vResult((sLine + " / Plain/Polyline").c_str(), reporter.dRatio(sLine, "Plain/Polyline"));
    }
    BENCH_vResult("Brush/LongClipped / Plain/LongClipped", reporter.dRatio("Brush/LongClipped", "Plain/LongClipped"));
    return 0;
}
