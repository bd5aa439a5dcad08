// The process-wide settings store.
#include "app/navigation/stored_settings.h"

#include <memory>

namespace stagehand {
namespace {

// Null until storedSettings() or useStoredSettingsFile() fills it.
std::unique_ptr<SettingsStore>& store() {
    static std::unique_ptr<SettingsStore> s;
    return s;
}

}  // namespace

SettingsStore& storedSettings() {
    if (!store()) store() = std::make_unique<SettingsStore>(SettingsStore::defaultPath());
    return *store();
}

void useStoredSettingsFile(std::filesystem::path file) {
    // Replacing the store destroys the previous one, so a reference kept from an earlier
    // storedSettings() call must not be used afterwards.
    store() = std::make_unique<SettingsStore>(std::move(file));
}

std::string bookPageAddress() {
    return storedSettings().getString("BookPageAddress", "");
}

}  // namespace stagehand
