#include "chart/chart_driver.h"

#include <exception>
#include <memory>
#include <new>

#include "base/errors.h"
#include "canvas/bitmap.h"
#include "chart/font_warm_up.h"
#include "chart/pin_layer.h"
#include "chart/wire_layer.h"

namespace pinchart {

namespace {

// The caption stands 20 px from the left edge, its cell 20 px above the bottom.
constexpr std::int32_t kCaptionMargin = 20;
constexpr std::int32_t kCaptionSize = 20;

void MakeChart(ChartVariant variant, FontWarmUp& fonts) {
    // Freed at the end of the pass, however it ends.
    const auto picture = std::make_unique<TBitmap>();
    picture->LoadFromFile(kBasePicture);
    fonts.Wait();
    DrawPins(picture->Canvas());
    DrawWires(picture->Canvas(), variant);
    DrawCaption(*picture, variant);
    picture->SaveToFile(ChartFileOf(variant));
}

void Report(std::FILE* out, const Exception& failure) {
    const std::string line = FailureLine(failure);
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

}  // namespace

std::string CaptionOf(ChartVariant variant) {
    return variant == ChartVariant::VVC ? "EU3 to EU2 VVC" : "EU3 to EU2 MPI";
}

std::filesystem::path ChartFileOf(ChartVariant variant) {
    return std::filesystem::path("..") /
           (variant == ChartVariant::VVC ? "Tarvelin EU2 VVC.bmp" : "Tarvelin EU2 MPI.bmp");
}

void DrawCaption(TBitmap& picture, ChartVariant variant) {
    picture.Canvas().Font.SetSize(kCaptionSize);
    picture.Canvas().Font.SetStyle({fsBold});
    // The brush is left as the wire labels set it: white.
    const std::int32_t y = picture.Height() - kCaptionMargin - picture.Canvas().TextHeight("X");
    picture.Canvas().TextOut(kCaptionMargin, y, CaptionOf(variant));
}

std::string FailureLine(const Exception& failure) { return std::string(failure.what()) + "\r\n"; }

void RunCharts(std::FILE* out) {
    try {
        // Joined before the failure line is written, and before any save.
        FontWarmUp fonts;
        for (auto variant : {ChartVariant::VVC, ChartVariant::MPI}) MakeChart(variant, fonts);
    } catch (const Exception& e) {
        Report(out, e);
    } catch (const std::bad_alloc&) {
        Report(out, EOutOfMemory());
    } catch (const std::exception& e) {
        Report(out, Exception("Exception", e.what()));
    }
}

}  // namespace pinchart
