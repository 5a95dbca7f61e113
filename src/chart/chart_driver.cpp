#include "chart/chart_driver.h"

#include <exception>
#include <memory>
#include <new>

#include "base/errors.h"
#include "canvas/bitmap.h"
#include "chart/pin_layer.h"
#include "chart/wire_layer.h"
#include "os/headroom.h"
#include "os/standard_output.h"

namespace pinchart {

namespace {

// The caption stands 20 px from the left edge, its cell 20 px above the bottom.
constexpr std::int32_t kCaptionMargin = 20;
constexpr std::int32_t kCaptionSize = 20;
// With less address space free than this, the C++ runtime may have no room
// even for the exception that reports it, and would abort; the line is then
// written as it stands.
constexpr std::size_t kRunStartBytes = std::size_t{1} << 20;
constexpr char kOutOfMemoryLine[] = "EOutOfMemory: Out of memory\r\n";

void MakeChart(ChartVariant variant) {
    // Freed at the end of the pass, however it ends.
    const auto picture = std::make_unique<TBitmap>();
    picture->LoadFromFile(kBasePicture);
    DrawPins(picture->Canvas());
    DrawWires(picture->Canvas(), variant);
    DrawCaption(*picture, variant);
    picture->SaveToFile(ChartFileOf(variant));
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

void RunCharts() {
    if (!AddressSpaceFree(kRunStartBytes)) {
        WriteStandardOutput(kOutOfMemoryLine);
        return;
    }
    try {
        for (auto variant : {ChartVariant::VVC, ChartVariant::MPI}) MakeChart(variant);
    } catch (const std::exception&) {
        WriteStandardOutput(CurrentFailureLine());
    }
}

std::string CurrentFailureLine() {
    try {
        throw;
    } catch (const Exception& e) {
        return FailureLine(e);
    } catch (const std::bad_alloc&) {
        return FailureLine(EOutOfMemory());
    } catch (const std::exception& e) {
        return FailureLine(Exception("Exception", e.what()));
    }
}

}  // namespace pinchart
