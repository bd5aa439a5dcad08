// The settings file: JSON of the form {"key": {"int": 3}, "other": {"string": "x"}}.
#include "engine/core/settings_store.h"

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/atomic_file.h"
#include "engine/core/log.h"

namespace stagehand {
SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

std::filesystem::path SettingsStore::defaultPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = std::filesystem::path(home) / ".config";
    } else {
        base = std::filesystem::temp_directory_path();
    }
    return base / "stagehand" / "settings.json";
}

void SettingsStore::load() {
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    std::ifstream in(file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(ss.str(), nullptr, false);
    bool valid = !doc.is_discarded() && doc.is_object();
    if (valid) {
        for (auto& [key, entry] : doc.items()) {
            if (!entry.is_object() || entry.size() != 1) {
                valid = false;
                break;
            }
            if (auto it = entry.find("int"); it != entry.end() && it->is_number_integer()) {
                auto v = it->get<std::int64_t>();
                if (v < INT32_MIN || v > INT32_MAX) {
                    valid = false;
                    break;
                }
                values_[key] = static_cast<std::int32_t>(v);
            } else if (auto f = entry.find("float"); f != entry.end() && f->is_number()) {
                values_[key] = f->get<float>();
            } else if (auto s = entry.find("string"); s != entry.end() && s->is_string()) {
                values_[key] = s->get<std::string>();
            } else {
                valid = false;
                break;
            }
        }
    }
    if (!valid) {
        values_.clear();
        std::filesystem::path aside = file_;
        aside += ".corrupt";
        std::filesystem::rename(file_, aside, ec);
        log::warning("Settings file " + file_.string() +
                     " is corrupt; using defaults (the old file is kept as " + aside.string() +
                     ")");
    }
}

bool SettingsStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::optional<std::int32_t> SettingsStore::getInt(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<float> SettingsStore::getFloat(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<float>(&it->second)) return *v;
    return std::nullopt;
}

std::optional<std::string> SettingsStore::getString(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    if (auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::nullopt;
}

bool SettingsStore::set(std::string_view key, Value value) {
    values_[std::string(key)] = std::move(value);
    return save();
}

bool SettingsStore::remove(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return true;
    values_.erase(it);
    return save();
}

bool SettingsStore::save() const {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            doc[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&value))
            doc[key] = {{"float", *f}};
        else
            doc[key] = {{"string", std::get<std::string>(value)}};
    }
    std::string text = doc.dump(2) + "\n";

    std::string error;
    if (!writeFileAtomically(file_, text, &error)) {
        log::warning("Could not write settings: " + error);
        return false;
    }
    return true;
}

}  // namespace stagehand
