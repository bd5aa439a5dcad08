// JSON list reading with nlohmann-json, without exceptions.
#include "app/content/list_reader.h"

#include <utility>

#include "engine/core/json_member.h"

namespace stagehand {

ListReadResult readListItems(std::string_view json) {
    ListReadResult result;
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded()) {
        result.error = "The list is not valid JSON. ";
        return result;
    }
    if (!doc.is_array()) {
        result.error = "The list is not a JSON array. ";
        return result;
    }
    result.items.reserve(doc.size());
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const auto& element = doc[i];
        const std::string where = "List element " + std::to_string(i);
        if (!element.is_object()) {
            result.error = where + " is not an object. ";
            break;
        }
        ListItem item;
        // A member of another type makes the whole list unreadable, not an entry with a gap.
        const std::pair<const char*, std::string*> fields[] = {{"heading", &item.heading},
                                                               {"text", &item.text}};
        for (auto [name, field] : fields) {
            const nlohmann::json* member = findMember(element, name, MemberMatch::IgnoringCase);
            if (!member) continue;
            if (auto text = jsonAs<std::string>(*member)) {
                *field = std::move(*text);
            } else {
                result.error = wrongMemberText<std::string>(where, name, *member) + ". ";
                break;
            }
        }
        if (!result.error.empty()) break;
        result.items.push_back(std::move(item));
    }
    if (!result.error.empty()) result.items.clear();
    return result;
}

}  // namespace stagehand
