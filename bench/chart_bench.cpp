// Load, draw and save of the typical 1700 x 520 base picture, one at a time.
// Run: build-release/bench/chart_bench (after bench/bench.py or a PINCHART_BENCH build).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "canvas/bitmap.h"
#include "chart/chart_driver.h"
#include "chart/pin_layer.h"
#include "chart/wire_layer.h"

namespace {

using namespace pinchart;
namespace fs = std::filesystem;

// A base picture written once to a temporary folder for all cases, and
// removed with it when the program ends.
struct BaseFolder {
    BaseFolder() : folder(fs::temp_directory_path() / ("pinchart-bench-" + std::to_string(getpid()))) {
        fs::create_directories(folder);
        TBitmap picture;
        Dib& dib = picture.Picture();
        dib.width = 1700;
        dib.height = 520;
        dib.bit_count = 24;
        dib.pixels = PixelBuffer(dib.PixelBytes());
        picture.SaveToFile(folder / "Tarvelin.bmp");
    }
    ~BaseFolder() { fs::remove_all(folder); }
    fs::path folder;
};

const fs::path& BaseFile() {
    static const BaseFolder base;
    static const fs::path file = base.folder / "Tarvelin.bmp";
    return file;
}

void Load(benchmark::State& state) {
    for (auto _ : state) {
        TBitmap picture;
        picture.LoadFromFile(BaseFile());
        benchmark::DoNotOptimize(picture.Picture().pixels.data());
    }
}
BENCHMARK(Load)->Unit(benchmark::kMicrosecond);

void Draw(benchmark::State& state) {
    TBitmap picture;
    picture.LoadFromFile(BaseFile());
    for (auto _ : state) {
        DrawPins(picture.Canvas());
        DrawWires(picture.Canvas(), ChartVariant::VVC);
        DrawCaption(picture, ChartVariant::VVC);
    }
}
BENCHMARK(Draw)->Unit(benchmark::kMicrosecond);

void Save(benchmark::State& state) {
    TBitmap picture;
    picture.LoadFromFile(BaseFile());
    const fs::path chart = BaseFile().parent_path() / "chart.bmp";
    for (auto _ : state) picture.SaveToFile(chart);
}
BENCHMARK(Save)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
