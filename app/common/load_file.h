// Reads a text resource as lines, each followed by a line feed. Main thread; a plain object
// without state that callers create where they need it.
#pragma once

#include <string>
#include <string_view>

namespace stagehand {

class LoadFile {
  public:
    // The resource's text with each line followed by "\n" (so one "\n" more at the end), or ""
    // and a log line ("<description>Error Reading: <path>") on failure.
    std::string text(std::string_view filespec) const;
};

}  // namespace stagehand
