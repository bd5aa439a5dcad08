#include "app/remote/broker_settings.h"

#include <sys/stat.h>

#include <system_error>

#include "engine/core/atomic_file.h"
#include "engine/core/file_read.h"
#include "engine/core/log.h"

namespace stagehand::remote {
namespace {

constexpr const char* kHost = "remote.broker.host";
constexpr const char* kPort = "remote.broker.port";
constexpr const char* kUser = "remote.broker.user";
constexpr const char* kTls = "remote.broker.tls";  // 0, 1; absent: by the port
constexpr const char* kCaFile = "remote.broker.caFile";
constexpr std::uintmax_t kMaxPasswordBytes = 4096;

}  // namespace

bool isValidHost(const std::string& host) {
    if (host.empty() || host.size() > 253 || host.front() == '-') return false;
    for (const char c : host) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '.' || c == '-' || c == ':';
        if (!ok) return false;
    }
    return true;
}

BrokerSettings::BrokerSettings(SettingsStore& store, std::filesystem::path passwordFile)
    : store_(store), passwordFile_(std::move(passwordFile)) {
    if (passwordFile_.empty() && !store_.file().empty())
        passwordFile_ = store_.file().parent_path() / "broker-password";
}

BrokerAddress BrokerSettings::address() const {
    BrokerAddress a;
    a.host = store_.getString(kHost, a.host);
    if (!isValidHost(a.host)) a.host = BrokerAddress{}.host;
    a.port = store_.getInt(kPort, a.port);
    if (a.port < 1 || a.port > 65535) a.port = kPlainPort;
    a.userName = store_.getString(kUser, "");
    if (const auto tls = store_.getInt(kTls)) a.tls = *tls != 0;
    a.caFile = store_.getString(kCaFile, "");
    return a;
}

bool BrokerSettings::setAddress(const BrokerAddress& a) {
    if (!isValidHost(a.host) || a.port < 1 || a.port > 65535) {
        log::warning("Broker address '" + a.host + ":" + std::to_string(a.port) +
                     "' is not one; the settings stay as they were");
        return false;
    }
    bool ok = store_.setString(kHost, a.host) && store_.setInt(kPort, a.port) &&
              store_.setString(kUser, a.userName) && store_.setString(kCaFile, a.caFile);
    ok = ok && (a.tls ? store_.setInt(kTls, *a.tls ? 1 : 0) : (store_.remove(kTls), true));
    return ok;
}

bool BrokerSettings::passwordSet() const {
    std::error_code ec;
    return !passwordFile_.empty() && std::filesystem::file_size(passwordFile_, ec) > 0 && !ec;
}

bool BrokerSettings::setPassword(const std::string& password) {
    if (passwordFile_.empty()) {
        log::warning("The broker password cannot be kept: there is no settings folder");
        return false;
    }
    std::error_code ec;
    if (password.empty()) return std::filesystem::remove(passwordFile_, ec) || !ec;
    std::string error;
    if (!writeFileAtomically(passwordFile_, password, &error)) {
        log::warning("The broker password cannot be kept: " + error);
        return false;
    }
    ::chmod(passwordFile_.c_str(), 0600);
    return true;
}

platform::MessageLinkSettings BrokerSettings::linkSettings() const {
    const BrokerAddress a = address();
    platform::MessageLinkSettings s;
    s.host = a.host;
    s.port = a.port;
    s.userName = a.userName;
    s.tls = a.usesTls();
    s.caFile = a.caFile;
    if (!passwordFile_.empty() && passwordSet()) {
        struct stat st {};
        if (::stat(passwordFile_.c_str(), &st) == 0 && (st.st_mode & 077) != 0)
            log::warning("The broker password file '" + passwordFile_.string() +
                         "' can be read by others; it is not used");
        else if (const FileText text = readFileText(passwordFile_, kMaxPasswordBytes); text.ok())
            s.password = text.text;
    }
    return s;
}

}  // namespace stagehand::remote
