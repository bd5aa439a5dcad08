// Resource lookup and text reading.
#include "engine/resources/resources.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace stagehand::resources {
namespace {

std::filesystem::path& rootPath() {
    static std::filesystem::path p = "resources";
    return p;
}

// Well-formed UTF-8 without NUL bytes (overlong forms and surrogates are not checked).
bool isUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t follow = c < 0x80           ? 0
                             : (c >> 5) == 0x6  ? 1
                             : (c >> 4) == 0xE  ? 2
                             : (c >> 3) == 0x1E ? 3
                                                : 4;
        if (c == 0 || follow == 4 || i + follow >= s.size() + (follow == 0 ? 1 : 0)) return false;
        for (std::size_t k = 1; k <= follow; ++k)
            if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
        i += follow + 1;
    }
    return true;
}

// The folder of a resource path ("TEXT/FFTHelp" gives "TEXT") found under the root with its
// letter case ignored: the resources keep one folder whatever case a path writes it in. Empty when
// no folder matches; the exact name wins over another spelling.
std::filesystem::path folderIgnoringCase(std::string_view folders) {
    std::filesystem::path found = rootPath();
    std::error_code ec;
    std::size_t start = 0;
    while (start < folders.size()) {
        std::size_t end = folders.find('/', start);
        if (end == std::string_view::npos) end = folders.size();
        const std::string part(folders.substr(start, end - start));
        start = end + 1;
        if (std::filesystem::is_directory(found / part, ec)) {
            found /= part;
            continue;
        }
        std::filesystem::path match;
        for (std::filesystem::directory_iterator it(found, ec), last; !ec && it != last;
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            if (name.size() == part.size() && it->is_directory(ec) &&
                std::equal(name.begin(), name.end(), part.begin(), [](char a, char b) {
                    return std::tolower(static_cast<unsigned char>(a)) ==
                           std::tolower(static_cast<unsigned char>(b));
                })) {
                match = it->path();
                break;
            }
        }
        if (match.empty()) return {};
        found = match;
    }
    return found;
}

}  // namespace

void setRoot(std::filesystem::path root) {
    rootPath() = std::move(root);
}
const std::filesystem::path& root() {
    return rootPath();
}

bool isSafePath(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

ResourceFile locate(std::string_view path, std::initializer_list<std::string_view> extensions) {
    if (!isSafePath(path)) {
        log::warning("Refused resource path '" + std::string(path) +
                     "': it must be relative to the resource root and stay inside it");
        return {{}, "Refused resource path: " + std::string(path) + ". "};
    }
    std::error_code ec;
    for (std::string_view ext : extensions) {
        std::filesystem::path p = rootPath() / (std::string(path) + std::string(ext));
        if (std::filesystem::is_regular_file(p, ec)) return {p, {}};
    }
    // A folder written in another letter case ("TEXT/" for "Text/"); the file's own name must
    // match exactly.
    const std::size_t slash = path.rfind('/');
    if (slash != std::string_view::npos) {
        const std::filesystem::path folder = folderIgnoringCase(path.substr(0, slash));
        for (std::string_view ext : extensions) {
            if (folder.empty()) break;
            std::filesystem::path p =
                folder / (std::string(path.substr(slash + 1)) + std::string(ext));
            if (std::filesystem::is_regular_file(p, ec)) return {p, {}};
        }
    }
    return {{}, "Resource not found: " + std::string(path) + ". "};
}

TextResource readText(std::string_view path) {
    ResourceFile f = locate(path, {".txt", ".json", ".md", ".csv", ""});
    if (!f.ok()) return {{}, f.error};
    FileText file = readFileText(f.path, kMaxTextBytes);
    if (!file.ok())
        return {{}, "Resource could not be read (" + file.error + "): " + std::string(path) + ". "};
    if (!isUtf8(file.text)) return {{}, "Resource is not text: " + std::string(path) + ". "};
    return {std::move(file.text), {}};
}

}  // namespace stagehand::resources
