// The settings loader: any file loads (or is set aside) without a crash; what loads, saved and
// loaded again, saves to the very same file (a round trip changes nothing); no non-finite
// number is ever written.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/core/settings_store.h"
#include "fuzz_support.h"

using namespace stagehand;

namespace {}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A memory-backed folder when there is one: the store syncs every write to disk.
    static const std::filesystem::path dir =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("stagehand-fuzz-" + std::to_string(::getpid()));
    static const bool quiet = (log::setConsoleEnabled(false), true);
    (void)quiet;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "settings.json";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::string first;
    {
        SettingsStore store(file);
        store.setInt("fuzz.marker", 1);  // writes everything that loaded
        first = fuzz::fileContents(file);
    }
    const nlohmann::json written = nlohmann::json::parse(first, nullptr, false);
    fuzz::check(written.is_object(), "the store writes an object");
    for (const auto& [key, entry] : written.items())
        for (const auto& [kind, value] : entry.items())
            fuzz::check(!value.is_null(), "no value is written as null");
    {
        SettingsStore again(file);
        again.setInt("fuzz.marker", 1);
        fuzz::check(fuzz::fileContents(file) == first, "a save and reload change nothing");
        fuzz::check(again.getInt("fuzz.marker") == 1, "the marker reads back");
    }
    return 0;
}
