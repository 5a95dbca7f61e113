// Draws every reference case (ellipses and lines in shapes.txt, 4-px strokes in
// strokes.txt) with the rasteriser and compares it pixel for pixel, printing the
// expected and drawn masks of each case that differs.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "raster/raster.h"

namespace pinchart {
namespace {

constexpr Extent kPicture{600, 400};

// The picture as text: '#' pen, 'o' brush, '.' untouched.
class Grid {
public:
    Grid() : cells_(static_cast<std::size_t>(kPicture.width * kPicture.height), '.') {}

    void Paint(const std::vector<Span>& spans, char c) {
        for (const Span& s : spans)
            for (std::int32_t x = s.x_begin; x < s.x_end; ++x) At(x, s.y) = c;
    }

    // Rows x..x+width-1 of lines y..y+height-1, blanked out of the picture.
    std::vector<std::string> Take(int x, int y, int width, int height) {
        std::vector<std::string> rows;
        for (int r = y; r < y + height; ++r) {
            rows.emplace_back(&At(x, r), static_cast<std::size_t>(width));
            std::fill_n(&At(x, r), width, '.');
        }
        return rows;
    }

    int Painted() const {
        return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](char c) { return c != '.'; }));
    }

private:
    char& At(int x, int y) { return cells_[static_cast<std::size_t>(y * kPicture.width + x)]; }
    std::vector<char> cells_;
};

struct MaskCase {
    std::string header;
    std::vector<int> numbers;  // after the keyword
    std::vector<std::string> rows;
};

// Blocks of shapes.txt: a header line, then mask rows up to a blank line. The
// comment lines all come before the first header.
std::vector<MaskCase> ReadMasks(const std::string& keyword) {
    std::ifstream in(PINCHART_TEST_DATA "/raster/shapes.txt");
    std::vector<MaskCase> cases;
    MaskCase* open = nullptr;
    bool wanted = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("ellipse ", 0) == 0 || line.rfind("line ", 0) == 0) {
            std::istringstream fields(line);
            std::string word;
            fields >> word;
            wanted = word == keyword;
            if (!wanted) continue;
            open = &cases.emplace_back(MaskCase{line, {}, {}});
            for (int v; fields >> v;) open->numbers.push_back(v);
        } else if (line.empty()) {
            wanted = false;
        } else if (wanted) {
            open->rows.push_back(line);
        }
    }
    return cases;
}

std::string SideBySide(const std::vector<std::string>& want, const std::vector<std::string>& got) {
    std::ostringstream out;
    out << "expected | drawn\n";
    for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
        const std::string w = i < want.size() ? want[i] : "";
        const std::string g = i < got.size() ? got[i] : "";
        out << w << " | " << g << (w == g ? "\n" : "   <- differs\n");
    }
    return out.str();
}

// Compares the box of a case and requires nothing painted outside it.
void ExpectMask(Grid& grid, const MaskCase& c, int x, int y) {
    const int width = c.rows.empty() ? 0 : static_cast<int>(c.rows.front().size());
    const std::vector<std::string> got = grid.Take(x, y, width, static_cast<int>(c.rows.size()));
    EXPECT_TRUE(got == c.rows) << c.header << "\n" << SideBySide(c.rows, got);
    EXPECT_EQ(grid.Painted(), 0) << c.header << ": pixels outside the box";
}

TEST(ReferenceShapes, EveryEllipseMatches) {
    const std::vector<MaskCase> cases = ReadMasks("ellipse");
    ASSERT_EQ(cases.size(), 57u);
    for (const MaskCase& c : cases) {
        const auto& n = c.numbers;
        ASSERT_EQ(c.rows.size(), static_cast<std::size_t>(n[3] - n[1])) << c.header;
        const EllipseSpans spans = RasterEllipse(n[0], n[1], n[2], n[3], 1, kPicture);
        Grid grid;
        grid.Paint(spans.interior, 'o');
        grid.Paint(spans.outline, '#');
        ExpectMask(grid, c, n[0], n[1]);
    }
}

TEST(ReferenceShapes, EveryLineMatches) {
    const std::vector<MaskCase> cases = ReadMasks("line");
    ASSERT_GE(cases.size(), 90u);
    for (const MaskCase& c : cases) {
        const auto& n = c.numbers;  // W X0 Y0 X1 Y1 BX BY
        Grid grid;
        grid.Paint(n[0] == 1 ? RasterLine(n[1], n[2], n[3], n[4], kPicture)
                             : RasterStroke(n[1], n[2], n[3], n[4], n[0], kPicture),
                   '#');
        ExpectMask(grid, c, n[5], n[6]);
    }
}

using Runs = std::map<int, std::vector<std::pair<int, int>>>;  // row: inclusive runs

Runs Merge(Runs runs) {
    for (auto& [y, row] : runs) {
        std::sort(row.begin(), row.end());
        std::vector<std::pair<int, int>> merged;
        for (const auto& r : row) {
            if (!merged.empty() && r.first <= merged.back().second + 1) {
                merged.back().second = std::max(merged.back().second, r.second);
            } else {
                merged.push_back(r);
            }
        }
        row = merged;
    }
    return runs;
}

std::string RunsText(const Runs& runs) {
    std::ostringstream out;
    for (const auto& [y, row] : runs) {
        out << y << ":";
        for (const auto& [first, last] : row) out << " " << first << ".." << last;
        out << "\n";
    }
    return out.str();
}

struct StrokeCase {
    std::string header;
    int width, x0, y0, x1, y1;
    Runs runs;
};

std::vector<StrokeCase> ReadStrokes() {
    std::ifstream in(PINCHART_TEST_DATA "/raster/strokes.txt");
    std::vector<StrokeCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("case ", 0) != 0) continue;
        std::istringstream fields(line.substr(5));
        StrokeCase& c = cases.emplace_back(StrokeCase{line, 0, 0, 0, 0, 0, {}});
        int rows = 0;
        fields >> c.width >> c.x0 >> c.y0 >> c.x1 >> c.y1 >> rows;
        for (int i = 0; i < rows && std::getline(in, line); ++i) {
            int y = 0, first = 0, last = 0;
            std::istringstream(line) >> y >> first >> last;
            c.runs[y].push_back({first, last});
        }
    }
    return cases;
}

// The first four are the cross strokes that the charts draw; the rest reach every
// direction up to 16 px on both axes.
TEST(ReferenceShapes, EveryStrokeMatches) {
    const std::vector<StrokeCase> cases = ReadStrokes();
    ASSERT_EQ(cases.size(), 1097u);
    int matching = 0;
    for (const StrokeCase& c : cases) {
        Runs got;
        for (const Span& s : RasterStroke(c.x0, c.y0, c.x1, c.y1, c.width, kPicture))
            got[s.y].push_back({s.x_begin, s.x_end - 1});
        const Runs want = Merge(c.runs);
        got = Merge(got);
        if (got == want) {
            ++matching;
            continue;
        }
        ADD_FAILURE() << c.header << "\nexpected:\n" << RunsText(want) << "drawn:\n" << RunsText(got);
    }
    EXPECT_EQ(matching, 1097);
}

}  // namespace
}  // namespace pinchart
