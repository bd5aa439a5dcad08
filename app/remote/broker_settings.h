// The broker remote meters use, kept in the settings store: address, port, user name, TLS (on by
// default for port 8883) and a CA file (empty: the system's store). The password is kept apart
// in "broker-password" beside the settings file, mode 0600, and is never logged or given back
// for display (passwordSet() only says whether there is one). Main thread; one owner.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/settings_store.h"
#include "engine/platform/message_link.h"

namespace stagehand::remote {

inline constexpr int kPlainPort = 1883, kTlsPort = 8883;

struct BrokerAddress {
    std::string host = "127.0.0.1";
    int port = kPlainPort;
    std::string userName;
    std::optional<bool> tls;  // none: on for port 8883
    std::string caFile;

    bool usesTls() const { return tls.value_or(port == kTlsPort); }
};

class BrokerSettings {
  public:
    // passwordFile empty: beside the store's file (none when the store is in memory only).
    explicit BrokerSettings(SettingsStore& store, std::filesystem::path passwordFile = {});

    BrokerAddress address() const;
    // False (logged) for a host or port that cannot be one.
    bool setAddress(const BrokerAddress& address);
    bool passwordSet() const;
    // Stores the password (0600); an empty one removes it. Whether it was written.
    bool setPassword(const std::string& password);

    // The link's settings, the password included, for a connection now.
    platform::MessageLinkSettings linkSettings() const;

  private:
    SettingsStore& store_;
    std::filesystem::path passwordFile_;
};

// Whether a host name or address is one (letters, digits, '.', '-', ':' for IPv6, 1..253).
bool isValidHost(const std::string& host);

}  // namespace stagehand::remote
