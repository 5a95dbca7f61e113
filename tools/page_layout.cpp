// Writes the layout that the page draws its pin picture, wire lists and
// captions from, as JSON on standard output: the picture size, each pin's
// place and size, each wire of the table (colours as #rrggbb) and each chart's
// file and caption. The page's build runs it, so the page holds no copy of
// the program's own tables.
// Usage: page_layout > layout.json

#include <cstdio>
#include <string>

#include "chart/chart_driver.h"
#include "chart/pin_geometry.h"
#include "chart/wire_table.h"

namespace {

using namespace pinchart;

std::string Hex(TColor c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", RedOf(c), GreenOf(c), BlueOf(c));
    return text;
}

// The texts here are the program's own: capital letters, digits and spaces.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string ChartEntry(ChartVariant variant) {
    return "{\"file\": " + Quoted(ChartFileOf(variant).filename().string()) +
           ", \"caption\": " + Quoted(CaptionOf(variant)) +
           ", \"allWires\": " + (variant == ChartVariant::VVC ? "true" : "false") + "}";
}

}  // namespace

int main() {
    std::string out = "{\n  \"width\": " + std::to_string(kLayoutWidth) +
                      ",\n  \"height\": " + std::to_string(kLayoutHeight) + ",\n  \"pins\": [\n";
    for (std::int32_t pin = 1; pin <= kPinCount; ++pin) {
        out += "    {\"pin\": " + std::to_string(pin) + ", \"x\": " + std::to_string(PinX(pin)) +
               ", \"y\": " + std::to_string(PinY(pin)) + ", \"size\": " + std::to_string(PinSize(pin)) +
               "}" + (pin < kPinCount ? ",\n" : "\n");
    }
    out += "  ],\n  \"wires\": [\n";
    for (std::size_t i = 0; i < Wires.size(); ++i) {
        const TWire& wire = Wires[i];
        out += "    {\"pin\": " + std::to_string(wire.Pin) + ", \"name\": " + Quoted(std::string(wire.Name)) +
               ", \"colour\": " + Quoted(Hex(wire.Color)) + ", \"tracer\": " + Quoted(Hex(wire.Tracer)) +
               ", \"mpi\": " + (wire.MPI ? "true" : "false") + "}" + (i + 1 < Wires.size() ? ",\n" : "\n");
    }
    out += "  ],\n  \"charts\": [\n    " + ChartEntry(ChartVariant::VVC) + ",\n    " +
           ChartEntry(ChartVariant::MPI) + "\n  ]\n}\n";
    std::fputs(out.c_str(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}
