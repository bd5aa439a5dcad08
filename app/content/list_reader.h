// Reads the JSON of a list screen: an array of objects whose string members "heading" and "text"
// (matched without regard to letter case) fill a ListItem each; other members are ignored and a
// missing member reads as empty. Any other shape is an error with a description. Main thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/list_item.h"

namespace stagehand {

struct ListReadResult {
    std::vector<ListItem> items;
    std::string error;  // empty when the text was a valid list
    bool ok() const { return error.empty(); }
};

ListReadResult readListItems(std::string_view json);

}  // namespace stagehand
