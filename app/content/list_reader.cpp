// JSON list reading with nlohmann-json, without exceptions.
#include "app/content/list_reader.h"

#include <nlohmann/json.hpp>

namespace stagehand {
namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace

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
        if (!element.is_object()) {
            result.error = "List element " + std::to_string(i) + " is not an object. ";
            break;
        }
        ListItem item;
        for (const auto& [key, value] : element.items()) {
            std::string* field = equalsIgnoringCase(key, "heading") ? &item.heading
                                 : equalsIgnoringCase(key, "text")  ? &item.text
                                                                    : nullptr;
            if (!field) continue;
            if (!value.is_string()) {
                result.error = "Member \"" + key + "\" of list element " + std::to_string(i) +
                               " is not a string. ";
                break;
            }
            *field = value.get<std::string>();
        }
        if (!result.error.empty()) break;
        result.items.push_back(std::move(item));
    }
    if (!result.error.empty()) result.items.clear();
    return result;
}

}  // namespace stagehand
