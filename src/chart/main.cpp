// pinchart: draws the two pin-out charts from Tarvelin.bmp in the working
// folder. Takes no arguments and always ends with exit status 0.

#include "base/rounding.h"
#include "chart/chart_driver.h"
#include "os/process_start.h"

int main() {
    pinchart::SetRoundingMode();
    pinchart::PrepareProcess();
    pinchart::RunCharts();
    return 0;
}
