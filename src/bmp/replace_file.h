#pragma once
// A file that takes the place of another only once it is complete.
//
// The new content is written to a file with no name (O_TMPFILE) in the
// destination's folder and linked into place at the end; where the file
// system lacks unnamed files, to a randomly named hidden file that a handler
// for every terminating signal removes. Those signals are held back while the
// complete file carries its temporary name, so only SIGKILL (or a crash)
// between the link and the final rename can leave one behind.
//
// Like a plain overwrite, the replacement follows symbolic links as the
// kernel does, keeps the owner, group, permission bits, extended attributes
// and access list of the file it replaces where the process may set them
// (narrowing the bits where it may not), and is refused wherever the
// overwrite, or the rename that ends it, would be, before anything is
// written. A hard link to the old file keeps the old content: the name gets
// a new file.

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "bmp/file_identity.h"
#include "bmp/unique_fd.h"

namespace pinchart {

class ReplacementFile {
public:
    // Checks the destination and opens the new file; throws EFCreateError
    // naming `destination` when either cannot be done, before anything is
    // written. The file `kept` (the picture's own source) is never replaced.
    explicit ReplacementFile(const std::filesystem::path& destination, std::optional<FileIdentity> kept = {});
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Throws EWriteError when the bytes cannot all be written.
    void Write(std::span<const std::uint8_t> bytes);
    // Puts the file in place of the destination. Throws EWriteError when the
    // file cannot be closed, EFCreateError when it cannot be put in place.
    void Commit();

private:
    void OpenNamedTemporary(int mode);
    void Place();
    void RemoveTemporary();

    std::filesystem::path chart_;  // the name as given, for failure lines
    UniqueFd folder_;              // the folder that receives the file
    std::string name_;             // the destination's name in that folder
    bool replaces_ = false;        // a file of that name existed when checked
    UniqueFd file_;
    std::string temp_name_;        // the hidden name the complete file takes
    bool named_ = false;           // the file carries temp_name_ in folder_
};

}  // namespace pinchart
