// The JSON list reader: any text gives a list or an error, never both; a list written back as
// JSON reads as the same list.
#include <nlohmann/json.hpp>

#include "app/content/list_reader.h"
#include "fuzz_support.h"

using namespace stagehand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ListReadResult first = readListItems(fuzz::asText(data, size));
    fuzz::check(first.ok() || first.items.empty(), "a failed read has no items");
    if (!first.ok()) return 0;
    nlohmann::json again = nlohmann::json::array();
    for (const ListItem& item : first.items)
        again.push_back({{"heading", item.heading}, {"text", item.text}});
    const ListReadResult second =
        readListItems(again.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    fuzz::check(second.ok(), "a list written back reads again");
    fuzz::check(second.items.size() == first.items.size(), "the round trip keeps every entry");
    for (std::size_t i = 0; i < first.items.size(); ++i)
        fuzz::check(second.items[i].heading == first.items[i].heading &&
                        second.items[i].text == first.items[i].text,
                    "the round trip keeps every heading and text");
    return 0;
}
