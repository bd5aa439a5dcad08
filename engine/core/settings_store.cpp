// The settings file: JSON of the form {"key": {"int": 3}, "other": {"string": "x"}}.
#include "engine/core/settings_store.h"

#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/atomic_file.h"
#include "engine/core/file_read.h"
#include "engine/core/json_member.h"
#include "engine/core/log.h"

namespace stagehand {
SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
    load();
}

std::filesystem::path SettingsStore::defaultPath() {
    const std::filesystem::path base = userDataFolder("XDG_CONFIG_HOME", ".config");
    if (base.empty()) return {};
    return base / "stagehand" / "settings.json";
}

void SettingsStore::removeStaleTemporaries() const {
    for (const std::filesystem::path& removed : stagehand::removeStaleTemporaries(file_))
        log::info("Removed " + removed.string() +
                  ", left by a settings write that was interrupted");
}

// One entry {"int": 3}, {"float": 0.5} or {"string": "x"}. Nothing when it has another shape.
std::optional<SettingsStore::Value> SettingsStore::readEntry(const std::string& key,
                                                             const nlohmann::json& entry,
                                                             bool& skip) const {
    skip = false;
    if (!entry.is_object() || entry.size() != 1) return std::nullopt;
    const std::string where = "Settings file " + file_.string() + ", key '" + key + "'";
    if (const nlohmann::json* i = findMember(entry, "int")) {
        if (auto v = jsonAs<std::int32_t>(*i)) return *v;
        return std::nullopt;
    }
    if (const nlohmann::json* f = findMember(entry, "float")) {
        if (!f->is_number()) return std::nullopt;
        if (auto v = jsonAs<float>(*f)) return *v;
        // A number beyond float range (1e300) must not wipe the other settings.
        log::warning(wrongMemberText<float>(where, "float", *f) + "; the key is skipped");
        skip = true;
        return std::nullopt;
    }
    if (const nlohmann::json* t = findMember(entry, "string")) {
        if (auto v = jsonAs<std::string>(*t)) return *v;
    }
    return std::nullopt;
}

void SettingsStore::load() {
    if (file_.empty()) {
        log::warning(
            "No folder for the settings file (HOME is not set, and the temporary folder has no "
            "usable folder private to this user); settings are kept in memory for this run");
        return;
    }
    removeStaleTemporaries();
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec) && !ec) return;
    const FileText text = readFileText(file_, kMaxFileBytes);
    nlohmann::json doc = text.ok() ? nlohmann::json::parse(text.text, nullptr, false)
                                   : nlohmann::json(nlohmann::json::value_t::discarded);
    bool valid = !doc.is_discarded() && doc.is_object();
    if (valid) {
        for (auto& [key, entry] : doc.items()) {
            bool skip = false;
            std::optional<Value> value = readEntry(key, entry, skip);
            if (skip) continue;
            if (!value) {
                valid = false;
                break;
            }
            values_[key] = std::move(*value);
        }
    }
    if (valid) return;
    values_.clear();
    const std::string why = text.ok() ? "is corrupt" : "cannot be read (" + text.error + ")";
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    std::filesystem::rename(file_, aside, ec);
    if (ec)
        log::warning("Settings file " + file_.string() + " " + why +
                     "; using defaults (it could not be kept as " + aside.string() + ": " +
                     ec.message() + ")");
    else
        log::warning("Settings file " + file_.string() + " " + why +
                     "; using defaults (the old file is kept as " + aside.string() + ")");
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

bool SettingsStore::setFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        log::warning("Setting '" + std::string(key) + "' refused: " + std::to_string(value) +
                     " is not a finite number; the stored value stays");
        return false;
    }
    return set(key, value);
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
    if (file_.empty()) return false;  // kept in memory; said once at load
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values_) {
        if (auto* i = std::get_if<std::int32_t>(&value))
            doc[key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&value))
            doc[key] = {{"float", *f}};
        else
            doc[key] = {{"string", std::get<std::string>(value)}};
    }
    // A stored text need not be UTF-8 (a file's contents): invalid bytes are written as U+FFFD.
    std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";

    std::string error;
    if (!writeFileAtomically(file_, text, &error)) {
        log::warning("Could not write settings: " + error);
        return false;
    }
    return true;
}

}  // namespace stagehand
