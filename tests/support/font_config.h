#pragma once
// A fontconfig configuration of a test's own, named to the program through
// FONTCONFIG_FILE: its caches live in the test's folder, so that a run that
// rewrote them shows there and harms no other user of the machine.

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/scratch_files.h"

namespace pinchart::test {

class FontConfig {
public:
    // Faces from `font_dirs`; with `system_rules`, the system's own rules
    // (aliases, substitutions) as well.
    FontConfig(const std::filesystem::path& folder, const std::vector<std::filesystem::path>& font_dirs,
               bool system_rules)
        : file_(folder / "fonts.conf"), cache_(folder / "font-cache") {
        std::filesystem::create_directories(cache_);
        std::string text =
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n";
        for (const auto& dir : font_dirs) text += "  <dir>" + dir.string() + "</dir>\n";
        text += "  <cachedir>" + cache_.string() + "</cachedir>\n";
        if (system_rules) text += "  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n";
        WriteFile(file_, text + "</fontconfig>\n");
    }

    std::pair<std::string, std::string> Variable() const { return {"FONTCONFIG_FILE", file_.string()}; }

    // The cache files and their bytes.
    std::map<std::string, std::string> Caches() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(cache_)) {
            files[entry.path().filename()] = ReadFile(entry.path());
        }
        return files;
    }

private:
    std::filesystem::path file_, cache_;
};

}  // namespace pinchart::test
