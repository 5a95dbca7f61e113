// The program's own layout, written by its build (tools/page_layout.cpp):
// the picture size, the 80 pins' places and sizes, the wire table with its
// colours as #rrggbb, and each chart's file and caption.
import layout from 'pinchart-layout';

export default layout;

// The wires that the chart named `file` shows, in the table's order.
export function wiresOf(file) {
    const chart = layout.charts.find((c) => c.file === file);
    return layout.wires.filter((wire) => chart.allWires || wire.mpi);
}
