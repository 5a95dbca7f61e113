#include "chart/font_warm_up.h"

#include <pthread.h>

#include <csignal>
#include <string>
#include <system_error>

#include "bmp/dib.h"
#include "canvas/canvas.h"
#include "chart/chart_driver.h"
#include "chart/wire_table.h"

namespace pinchart {

namespace {

// The texts of both charts in the fonts the layers and the caption set.
void MeasureChartTexts() {
    Dib empty;
    TCanvas canvas(empty);
    canvas.Font.SetSize(8);
    canvas.Font.SetStyle({});
    canvas.TextWidth("0123456789");
    canvas.Font.SetSize(10);
    canvas.Font.SetStyle({fsBold});
    std::string names;
    for (const TWire& wire : Wires) names += wire.Name;
    canvas.TextWidth(names);
    canvas.Font.SetSize(20);
    canvas.TextHeight("X");
    canvas.TextWidth(CaptionOf(ChartVariant::VVC));
    canvas.TextWidth(CaptionOf(ChartVariant::MPI));
}

}  // namespace

FontWarmUp::FontWarmUp() {
    // The helper takes no signal: they all go to the thread that saves.
    sigset_t all, previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    try {
        helper_ = std::jthread([] {
            try {
                MeasureChartTexts();
            } catch (...) {
            }
        });
    } catch (const std::system_error&) {
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void FontWarmUp::Wait() {
    if (helper_.joinable()) helper_.join();
}

}  // namespace pinchart
