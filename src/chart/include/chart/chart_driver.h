#pragma once
// The whole run: the VVC chart, then the MPI chart, each drawn on a fresh copy
// of the base picture and saved beside the working folder; one failure line
// on standard output if anything fails.

#include <filesystem>
#include <string>

#include "chart/chart_variant.h"

namespace pinchart {

inline constexpr const char* kBasePicture = "Tarvelin.bmp";

std::string CaptionOf(ChartVariant variant);
std::filesystem::path ChartFileOf(ChartVariant variant);

class TBitmap;

// Sets the caption font and writes the variant's caption in the lower left corner.
void DrawCaption(TBitmap& picture, ChartVariant variant);

class Exception;

// The line the one handler writes for a failure: class, ": ", message, CR LF.
std::string FailureLine(const Exception& failure);
// The same for the exception being handled, called only inside a handler of
// std::exception: the runtime's running out of memory is EOutOfMemory, any
// other exception of the standard library's the class "Exception".
std::string CurrentFailureLine();

// Makes both charts; on failure writes the failure line to standard output.
// Never throws.
void RunCharts();

}  // namespace pinchart
