// Writes the fuzzer's seed corpus: one small BMP file for every form the
// reader takes (each header length and depth, bit fields, RLE8 and RLE4 with
// every escape, both row orders, spare bits set), files cut short, a few
// refusals (bad masks among them), an empty file.
// Usage: make_corpus FOLDER

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/bmp_builder.h"

namespace {

using namespace pinchart;
using test::BmpBuilder;
using test::Grays;
using test::MasksFor;
using test::InfoFields;
using test::PatternRows;

using Bytes = std::vector<std::uint8_t>;
using Seed = std::pair<std::string, Bytes>;

constexpr std::int32_t kWidth = 5;  // odd, so that rows of most depths are padded
constexpr std::int32_t kRows = 3;
constexpr std::array<std::uint32_t, 6> kHeaderSizes{12, 40, 52, 56, 108, 124};
constexpr std::array<std::uint16_t, 6> kDepths{1, 4, 8, 16, 24, 32};

std::vector<RgbQuad> TableFor(std::uint16_t bits) {
    return bits <= 8 ? Grays(std::size_t{1} << bits) : std::vector<RgbQuad>{};
}

// An uncompressed or bit-field picture of kWidth x kRows (negative rows: top down).
Bytes Plain(std::uint32_t header_size, std::uint16_t bits, std::uint32_t compression = kBiRgb,
            std::int32_t rows = kRows) {
    const auto pixels = PatternRows(RowStride(kWidth, bits) * static_cast<std::size_t>(rows < 0 ? -rows : rows), 7);
    BmpBuilder b;
    b.FileHeader();
    if (header_size == 12) {
        b.CoreHeader(kWidth, static_cast<std::uint16_t>(rows), bits);
        return b.Table(TableFor(bits), 3).Pixels(pixels).Build();
    }
    const auto masks = MasksFor(bits);
    InfoFields f{.size = header_size, .width = kWidth, .height = rows, .bit_count = bits, .compression = compression,
                 .x_pels_per_meter = 0, .y_pels_per_meter = 0};
    if (compression == kBiBitfields) f.masks = {masks[0], masks[1], masks[2], 0};
    b.InfoHeader(f);
    if (compression == kBiBitfields && header_size == 40) b.Masks(masks[0], masks[1], masks[2]);
    return b.Table(TableFor(bits)).Pixels(pixels).Build();
}

void AddPlainPictures(std::vector<Seed>& seeds) {
    for (const std::uint32_t size : kHeaderSizes) {
        for (const std::uint16_t bits : kDepths) {
            const std::string name = "h" + std::to_string(size) + "_" + std::to_string(bits) + "bpp";
            seeds.push_back({name + ".bmp", Plain(size, bits)});
            if (size == 12) continue;  // a core height has no sign
            seeds.push_back({name + "_topdown.bmp", Plain(size, bits, kBiRgb, -kRows)});
            if (bits == 16 || bits == 32) {
                seeds.push_back({name + "_bitfields.bmp", Plain(size, bits, kBiBitfields)});
                seeds.push_back({name + "_bitfields_topdown.bmp", Plain(size, bits, kBiBitfields, -kRows)});
            }
        }
    }
}

// Masks that are not the usual ones: 5-5-5, a zero field, 10-10-10 with two
// spare bits, one field of the whole word; and masks that are refused: a
// gap, two that overlap, and (at 16 bits) masks past the pixel.
void AddOddMasks(std::vector<Seed>& seeds) {
    const std::vector<std::pair<std::string, std::array<std::uint32_t, 3>>> masks{
        {"555", {0x7C00, 0x03E0, 0x001F}},
        {"zero_green", {0xFF000000, 0, 0x000000FF}},
        {"101010", {0x3FF00000, 0x000FFC00, 0x000003FF}},
        {"whole_word", {0xFFFFFFFF, 0, 0}},
        {"gaps", {0xF00F0000, 0x0000F0F0, 0x0F000F0F}},
        {"overlap", {0x0000FC00, 0x00000FE0, 0x0000001F}},
    };
    for (const auto& [name, m] : masks) {
        for (const std::uint16_t bits : std::initializer_list<std::uint16_t>{16, 32}) {
            const InfoFields f{.width = kWidth, .height = kRows, .bit_count = bits, .compression = kBiBitfields,
                               .x_pels_per_meter = 0, .y_pels_per_meter = 0};
            seeds.push_back({"masks_" + name + "_" + std::to_string(bits) + "bpp.bmp",
                             BmpBuilder().FileHeader().InfoHeader(f).Masks(m[0], m[1], m[2])
                                 .Pixels(PatternRows(RowStride(kWidth, bits) * kRows)).Build()});
        }
    }
}

// 32-bit pixels whose fourth byte is 255, as writers that keep alpha there
// store them; and 5-6-5 bit fields written without their masks, the pixels at
// offset 54, so that pixel bytes stand where the masks should be.
void AddSpareBitsAndMissingMasks(std::vector<Seed>& seeds) {
    Bytes opaque = PatternRows(RowStride(kWidth, 32) * kRows);
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 0xFF;
    const InfoFields plain{.width = kWidth, .height = kRows, .bit_count = 32, .x_pels_per_meter = 0,
                           .y_pels_per_meter = 0};
    seeds.push_back({"opaque_32bpp.bmp", BmpBuilder().FileHeader().InfoHeader(plain).Pixels(opaque).Build()});
    const InfoFields rgb565{.width = kWidth, .height = kRows, .bit_count = 16, .compression = kBiBitfields,
                            .x_pels_per_meter = 0, .y_pels_per_meter = 0};
    seeds.push_back({"masks_missing_565.bmp", BmpBuilder().FileHeader(54).InfoHeader(rgb565)
                                                  .Pixels(PatternRows(RowStride(kWidth, 16) * kRows)).Build()});
}

// Colour tables of other lengths than the depth's full one.
void AddTableLengths(std::vector<Seed>& seeds) {
    const auto picture = [](std::uint16_t bits, std::uint32_t colors_used) {
        const InfoFields f{.width = kWidth, .height = kRows, .bit_count = bits, .x_pels_per_meter = 0,
                           .y_pels_per_meter = 0, .colors_used = colors_used};
        return BmpBuilder().FileHeader().InfoHeader(f).Table(Grays(colors_used))
            .Pixels(PatternRows(RowStride(kWidth, bits) * kRows)).Build();
    };
    seeds.push_back({"table_3_of_8bpp.bmp", picture(8, 3)});
    seeds.push_back({"table_1_of_4bpp.bmp", picture(4, 1)});
    seeds.push_back({"table_256_of_4bpp.bmp", picture(4, 256)});
    seeds.push_back({"table_4_of_24bpp.bmp", picture(24, 4)});
    seeds.push_back({"table_2_of_32bpp.bmp", picture(32, 2)});
}

// Pixel offsets that are believed: a gap after the table, a core table cut
// short by the offset, and run-length data after a gap.
void AddPixelOffsets(std::vector<Seed>& seeds) {
    const Bytes gap{2, 5, 2, 5};
    const auto rows = PatternRows(RowStride(kWidth, 8) * kRows);
    const InfoFields f{.width = kWidth, .height = kRows, .bit_count = 8, .x_pels_per_meter = 0, .y_pels_per_meter = 0};
    seeds.push_back({"offset_after_gap_8bpp.bmp",
                     BmpBuilder().FileHeader().InfoHeader(f).Table(Grays(256)).Bytes(gap).Pixels(rows).Build()});
    seeds.push_back({"offset_cuts_core_table_8bpp.bmp",
                     BmpBuilder().FileHeader().CoreHeader(kWidth, kRows, 8).Table(Grays(20), 3).Pixels(rows).Build()});
    seeds.push_back({"offset_at_the_end_of_a_core_table_8bpp.bmp",
                     BmpBuilder().FileHeader().CoreHeader(kWidth, kRows, 8).Table(Grays(20), 3).Build()});
    const InfoFields rle{.width = 8, .height = 6, .bit_count = 8, .compression = kBiRle8};
    const Bytes runs{6, 0x21, 0, 0, 8, 0x42, 0, 1};
    seeds.push_back({"offset_after_gap_rle8.bmp",
                     BmpBuilder().FileHeader().InfoHeader(rle).Table(Grays(256)).Bytes(gap).Pixels(runs).Build()});
}

// Run-length pictures of 8 x 6 pixels; `data` is the run-length stream.
Bytes RunLength(std::uint16_t bits, const Bytes& data, std::uint32_t image_size, std::int32_t x_pels = 0) {
    const InfoFields f{.width = 8, .height = 6, .bit_count = bits, .compression = bits == 8 ? kBiRle8 : kBiRle4,
                       .image_size = image_size, .x_pels_per_meter = x_pels, .y_pels_per_meter = 0};
    return BmpBuilder().FileHeader().InfoHeader(f).Table(Grays(std::size_t{1} << bits)).Pixels(data).Build();
}

void AddRunLengths(std::vector<Seed>& seeds) {
    // A run, an odd absolute run with its pad byte, an even one, end of line,
    // a delta, a run past the right edge, end of picture.
    const Bytes rle8{3, 0x11, 0, 3, 1, 2, 3, 0, 0, 4, 4, 5, 6, 7, 0, 0, 0, 2, 2, 1, 9, 0x22, 0, 0, 0, 1};
    const Bytes rle4{3, 0x12, 0, 5, 0x34, 0x56, 0x70, 0, 0, 0, 4, 0x9A, 0xBC, 0, 0, 0, 2, 3, 1, 7, 0xDE, 0, 1};
    seeds.push_back({"rle8.bmp", RunLength(8, rle8, static_cast<std::uint32_t>(rle8.size()))});
    seeds.push_back({"rle8_no_image_size.bmp", RunLength(8, rle8, 0)});
    seeds.push_back({"rle4.bmp", RunLength(4, rle4, static_cast<std::uint32_t>(rle4.size()))});
    seeds.push_back({"rle4_no_image_size.bmp", RunLength(4, rle4, 0)});
    // Data that ends without an end-of-picture escape, and inside a run.
    seeds.push_back({"rle8_no_end.bmp", RunLength(8, {4, 0x33, 0, 0, 2, 0x44}, 0)});
    seeds.push_back({"rle4_cut_in_absolute_run.bmp", RunLength(4, {0, 6, 0x12, 0x34}, 0)});
    // A delta that leaves the picture, then more runs that must be dropped.
    seeds.push_back({"rle8_delta_out.bmp", RunLength(8, {0, 2, 200, 200, 5, 0x55, 0, 0, 3, 0x66, 0, 1}, 0, 2)});
    seeds.push_back({"rle4_delta_out.bmp", RunLength(4, {0, 2, 7, 0, 4, 0x77, 0, 2, 0, 9, 2, 0x88, 0, 1}, 0)});
    // No image size, and data far longer than the rows it fills.
    Bytes noisy;
    for (int i = 0; i < 40; ++i) noisy.insert(noisy.end(), {0, 2, 0, 0, 0, 3, 1, 2, 3, 0});
    noisy.insert(noisy.end(), rle8.begin(), rle8.end());
    seeds.push_back({"rle8_no_image_size_longer_than_its_rows.bmp", RunLength(8, noisy, 0)});
    // An image size shorter than the data, and a far larger one.
    seeds.push_back({"rle8_short_image_size.bmp", RunLength(8, rle8, 5)});
    seeds.push_back({"rle8_huge_image_size.bmp", RunLength(8, rle8, 0xFFFFFFFF)});
}

// A full 40-byte 8-bit picture cut at the places where reading can stop.
void AddCutFiles(std::vector<Seed>& seeds) {
    const InfoFields f{.width = kWidth, .height = kRows, .bit_count = 8, .x_pels_per_meter = 0, .y_pels_per_meter = 0};
    BmpBuilder b;
    b.FileHeader().InfoHeader(f).Table(Grays(256)).Pixels(PatternRows(RowStride(kWidth, 8) * kRows));
    const std::vector<std::pair<std::string, std::size_t>> cuts{
        {"in_file_header", 9}, {"after_file_header", 14}, {"in_header_length", 16}, {"in_info_header", 30},
        {"in_table", 14 + 40 + 513}, {"in_pixels", 14 + 40 + 1024 + 7},
    };
    for (const auto& [name, at] : cuts) seeds.push_back({"cut_" + name + ".bmp", b.BuildCut(at)});

    const InfoFields masked{.width = kWidth, .height = kRows, .bit_count = 32, .compression = kBiBitfields};
    seeds.push_back({"cut_in_masks.bmp",
                     BmpBuilder().FileHeader().InfoHeader(masked).Masks(0xFF0000, 0xFF00, 0xFF).BuildCut(14 + 40 + 6)});
    seeds.push_back({"cut_in_core_table.bmp", BmpBuilder().FileHeader().CoreHeader(kWidth, kRows, 4)
                                                  .Table(Grays(16), 3).BuildCut(14 + 12 + 20)});
}

// Files the reader refuses, so that every refusal is one mutation away.
void AddRefusals(std::vector<Seed>& seeds) {
    const auto info = [](InfoFields f) {
        return BmpBuilder().FileHeader().InfoHeader(f).Pixels(PatternRows(64)).Build();
    };
    seeds.push_back({"empty.bmp", {}});
    seeds.push_back({"not_bm.bmp", BmpBuilder().FileHeader(std::nullopt, "BA").InfoHeader({}).Build()});
    seeds.push_back({"planes_2.bmp", info({.planes = 2})});
    seeds.push_back({"header_39.bmp", info({.size = 39})});
    seeds.push_back({"depth_2.bmp", info({.bit_count = 2})});
    seeds.push_back({"compression_4.bmp", info({.compression = 4})});
    seeds.push_back({"table_257_of_8bpp.bmp", info({.bit_count = 8, .colors_used = 257})});
    seeds.push_back({"over_2gib.bmp", info({.width = 65536, .height = 10923})});
    seeds.push_back({"height_int32_min.bmp", info({.height = INT32_MIN})});
}

// Pictures whose resolution fields, which the fuzzer uses as shape offsets,
// push the shapes far outside the picture or make their boxes inside out.
void AddShapeOffsets(std::vector<Seed>& seeds) {
    const std::vector<std::pair<std::string, std::pair<std::int32_t, std::int32_t>>> offsets{
        {"inside_out", {9, 7}}, {"far_left", {-100000, 1}}, {"extreme", {INT32_MIN, INT32_MAX}},
    };
    for (const auto& [name, pels] : offsets) {
        const InfoFields f{.width = 17, .height = 13, .bit_count = 24, .x_pels_per_meter = pels.first,
                           .y_pels_per_meter = pels.second};
        seeds.push_back({"shapes_" + name + ".bmp",
                         BmpBuilder().FileHeader().InfoHeader(f).Pixels(PatternRows(RowStride(17, 24) * 13)).Build()});
    }
}

// Legal pictures far larger than their files: the pixel rows lie beyond the
// data, and the run-length one jumps down its rows with deltas.
void AddLargePictures(std::vector<Seed>& seeds) {
    const InfoFields large{.width = 8192, .height = 4096, .bit_count = 24};
    seeds.push_back({"large_24bpp.bmp", BmpBuilder().FileHeader().InfoHeader(large).Pixels(PatternRows(64)).Build()});
    const InfoFields tall{.width = 1, .height = 100000, .bit_count = 1};
    seeds.push_back({"tall_1bpp.bmp",
                     BmpBuilder().FileHeader().InfoHeader(tall).Table(Grays(2)).Pixels(PatternRows(64)).Build()});
    Bytes jumps;
    for (int i = 0; i < 16; ++i) jumps.insert(jumps.end(), {0, 2, 17, 255, 4, static_cast<std::uint8_t>(i)});
    jumps.insert(jumps.end(), {0, 1});
    const InfoFields rle{.width = 4000, .height = 4100, .bit_count = 8, .compression = kBiRle8};
    seeds.push_back({"large_rle8.bmp",
                     BmpBuilder().FileHeader().InfoHeader(rle).Table(Grays(256)).Pixels(jumps).Build()});
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_corpus FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<Seed> seeds;
    AddPlainPictures(seeds);
    AddOddMasks(seeds);
    AddSpareBitsAndMissingMasks(seeds);
    AddTableLengths(seeds);
    AddPixelOffsets(seeds);
    AddRunLengths(seeds);
    AddCutFiles(seeds);
    AddRefusals(seeds);
    AddShapeOffsets(seeds);
    AddLargePictures(seeds);
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const auto& [name, bytes] : seeds) {
        test::WriteFileBytes(folder / name, bytes);
        if (!std::filesystem::exists(folder / name)) {
            std::fprintf(stderr, "make_corpus: cannot write %s\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
