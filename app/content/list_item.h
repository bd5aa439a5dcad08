// One entry of a JSON list screen: a heading and its text. Plain data.
#pragma once

#include <string>

namespace stagehand {

struct ListItem {
    std::string heading;
    std::string text;
    ListItem() = default;
    ListItem(std::string h, std::string t) : heading(std::move(h)), text(std::move(t)) {}
};

}  // namespace stagehand
