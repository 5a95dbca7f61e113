/*
 * Joins the BMP codec to the disk through two thin adapters, one reading from an open file and one
 * writing to a replacement file. Loading returns the picture together with the identity of the
 * file it came from. Saving takes such an identity back as the file that must not be replaced.
 */
#include "canvas/bmp_file.h"

#include "base/errors.h"
#include "bmp/bmp_reader.h"
#include "bmp/bmp_writer.h"
#include "os/base_file.h"
#include "os/failure_text.h"
#include "os/pixel_memory.h"
#include "os/replace_file.h"

namespace pinchart {

namespace {

class FileSource final : public ByteSource {
public:
    explicit FileSource(BaseFile& file) : file_(file) {}
    std::uint64_t Size() const override { return file_.Size(); }
    std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override { return file_.ReadAt(offset, out); }

private:
    BaseFile& file_;
};

class FileSink final : public ByteSink {
public:
    explicit FileSink(ReplacementFile& file) : file_(file) {}
    void Write(std::span<const std::uint8_t> bytes) override { file_.Write(bytes); }

private:
    ReplacementFile& file_;
};

void RefuseSystemMemory() { throw OutOfMemoryError(); }

constexpr PixelMemory kSystemMemory{MapPixelMemory, UnmapPixelMemory, RefuseSystemMemory};

}  // namespace

LoadedBmp LoadBmpFile(const std::filesystem::path& file) {
    BaseFile opened(file);
    FileSource source(opened);
    return {ReadBmp(source, kSystemMemory), opened.Identity()};
}

Dib ReadBmpFile(const std::filesystem::path& file) { return LoadBmpFile(file).picture; }

void WriteBmpFile(const Dib& dib, const std::filesystem::path& file, std::optional<FileIdentity> kept) {
    ReplacementFile chart(file, kept);
    FileSink sink(chart);
    WriteBmp(dib, sink);
    // This comes last because an exception from WriteBmp must skip it: the destination is replaced
    // only by this call.
    chart.Commit();
}

}  // namespace pinchart
