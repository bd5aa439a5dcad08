// Key-value settings kept between runs (32-bit integers, floats, strings) in one JSON file in the
// user's configuration folder. Every change is written at once and atomically (temporary file,
// fsync, rename), so an interrupted write leaves the old file or the new one. A corrupt file is
// logged, kept aside as "<name>.corrupt", and read as empty; so is a file above kMaxFileBytes. A
// float entry beyond float range is skipped with a log line, and non-finite floats are refused.
// Temporary files of writers that died midway are removed at load. Without a file (no usable
// folder) the settings live in memory for the run. Main thread only; owned by its creator.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace stagehand {

class SettingsStore {
  public:
    using Value = std::variant<std::int32_t, float, std::string>;

    static constexpr std::uintmax_t kMaxFileBytes = 1024 * 1024;

    // Reads the file (a missing file means every key is absent; an empty path keeps the
    // settings in memory only).
    explicit SettingsStore(std::filesystem::path file);

    // $XDG_CONFIG_HOME/stagehand/settings.json, else ~/.config/stagehand/settings.json, else
    // in this user's private folder in the temporary folder; empty when none is usable.
    static std::filesystem::path defaultPath();

    bool has(std::string_view key) const;
    std::optional<std::int32_t> getInt(std::string_view key) const;
    std::optional<float> getFloat(std::string_view key) const;
    std::optional<std::string> getString(std::string_view key) const;
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const {
        return getInt(key).value_or(fallback);
    }
    float getFloat(std::string_view key, float fallback) const {
        return getFloat(key).value_or(fallback);
    }
    std::string getString(std::string_view key, std::string fallback) const {
        return getString(key).value_or(std::move(fallback));
    }

    // Each returns whether the file was written. A non-finite float is refused (logged).
    bool setInt(std::string_view key, std::int32_t value) { return set(key, value); }
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string value) { return set(key, std::move(value)); }
    bool remove(std::string_view key);

    const std::filesystem::path& file() const { return file_; }

  private:
    bool set(std::string_view key, Value value);
    void load();
    void removeStaleTemporaries() const;
    std::optional<Value> readEntry(const std::string& key, const nlohmann::json& entry,
                                   bool& skip) const;
    bool save() const;

    std::filesystem::path file_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace stagehand
