// Text resources as lines.
#include "app/common/load_file.h"

#include "engine/core/log.h"
#include "engine/resources/resources.h"

namespace stagehand {
namespace {

// Appends every "\n"-separated line of source to out, each followed by "\n".
void appendLines(std::string_view source, std::string& out) {
    std::size_t start = 0;
    for (;;) {
        std::size_t end = source.find('\n', start);
        out.append(source.substr(start, end == std::string_view::npos ? end : end - start));
        out.push_back('\n');
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

}  // namespace

std::string LoadFile::text(std::string_view filespec) const {
    TextResource r = resources::readText(filespec);
    if (!r.ok()) {
        log::info(r.error + "Error Reading: " + std::string(filespec));
        return {};
    }
    std::string result;
    result.reserve(r.text.size() + 1);
    appendLines(r.text, result);
    return result;
}

}  // namespace stagehand
