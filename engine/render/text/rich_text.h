// Rich-text markup: splits a label's text into runs of one style. Understood (tag names in any
// letter case): <color=#rrggbb>, <color=#rrggbbaa>, <color=name> (black, white, red, green, blue,
// yellow, orange, purple, cyan, magenta, grey/gray, lightblue, brown), <b>, <i>, <u>, <size=N>,
// <link="identifier"> (or <link=identifier>), each closed by </tag>, and <br> for a line break.
// Anything else, or a tag that cannot be read, is shown as written. Any thread; plain values.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace stagehand {

struct TextRun {
    std::u32string text;  // may hold line feeds
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::optional<Color> color;  // none: the label's colour
    std::optional<float> size;   // none: the label's font size
    int link = -1;               // index into RichText::links, -1: none
};

struct RichText {
    std::vector<TextRun> runs;
    std::vector<std::string> links;  // identifiers, in order of appearance
};

// Decodes UTF-8 (invalid bytes become U+FFFD) and, when `markup` is true, reads the tags.
RichText parseRichText(std::string_view text, bool markup = true);
// The text as shown: tags removed, UTF-8.
std::string visibleText(std::string_view text, bool markup = true);
// A colour from "#rrggbb", "#rrggbbaa" or a name above; none when unreadable.
std::optional<Color> parseColor(std::string_view value);

}  // namespace stagehand
