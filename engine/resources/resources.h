// Resources addressed by path without extension ("Text/About", "JSON/Glossary"), found under the
// resource root with one of the extensions the caller accepts. Main thread (reads are plain file
// reads, safe from any thread once the root is set). Nothing is cached or owned here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace stagehand {

struct ResourceFile {
    std::filesystem::path path;  // set when found
    std::string error;           // the failure's description when not
    bool ok() const { return error.empty(); }
};

struct TextResource {
    std::string text;
    std::string error;  // the failure's description, e.g. "Resource not found: Text/About. "
    bool ok() const { return error.empty(); }
};

namespace resources {

// Where resources live; set once at start (the app sets it from the build or the install).
void setRoot(std::filesystem::path root);
const std::filesystem::path& root();

// Finds the file for a resource path. Refuses (with a log line) paths that are absolute or climb
// out of the root. Folders match whatever letter case the path writes them in ("TEXT/FFTHelp"
// finds Text/FFTHelp.txt), the exact spelling first; file names match exactly.
ResourceFile locate(std::string_view path, std::initializer_list<std::string_view> extensions);
// The largest text resource read (texts and lists): 4 MiB, far above any shipped text, so that a
// stray file cannot stall the app.
constexpr std::uintmax_t kMaxTextBytes = 4 * 1024 * 1024;

// Reads a text resource whole (.txt, .json, .md, .csv or no extension, in that order). Text that is
// not valid UTF-8 is refused as "not text"; a file above kMaxTextBytes as too large.
TextResource readText(std::string_view path);
// A path a caller can trust: relative, no "..", no empty parts.
bool isSafePath(std::string_view path);

}  // namespace resources
}  // namespace stagehand
