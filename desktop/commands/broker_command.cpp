#include "desktop/commands/broker_command.h"

#include <optional>

#include "app/remote/broker_settings.h"
#include "app/remote/remote_topic.h"
#include "desktop/commands/number_option.h"
#include "engine/core/settings_store.h"

namespace stagehand {
namespace {

constexpr const char* kUsage =
    "usage: stagehand broker [--host HOST] [--port N] [--user NAME] [--tls on|off|auto] "
    "[--ca FILE] [--password-stdin | --forget-password] [--event NAME] [--point NAME]";
constexpr std::size_t kMaxPassword = 1024;

// One line of standard input without its line end; none when there is none or it is too long.
std::optional<std::string> readPassword(std::FILE* in) {
    std::string line;
    for (int c = std::fgetc(in); c != EOF && c != '\n'; c = std::fgetc(in)) {
        if (line.size() >= kMaxPassword) return std::nullopt;
        line += char(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return std::nullopt;
    return line;
}

}  // namespace

int runBrokerCommand(const std::vector<std::string>& arguments, std::FILE* in, std::FILE* out,
                     std::FILE* err) {
    SettingsStore store(SettingsStore::defaultPath());
    remote::BrokerSettings settings(store);
    remote::BrokerAddress address = settings.address();
    std::optional<std::string> event, point;
    bool readPasswordNow = false, forget = false, changed = false;
    auto fail = [&](const std::string& why) {
        std::fprintf(err, "stagehand broker: %s (%s)\n", why.c_str(), kUsage);
        return 2;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        if (a == "--help" || a == "-h") {
            std::fprintf(out, "%s\n", kUsage);
            return 0;
        }
        if (a == "--password-stdin") {
            readPasswordNow = true;
            continue;
        }
        if (a == "--forget-password") {
            forget = true;
            continue;
        }
        if (a != "--host" && a != "--port" && a != "--user" && a != "--tls" && a != "--ca" &&
            a != "--event" && a != "--point")
            return fail("unknown option '" + a + "'");
        if (i + 1 >= arguments.size()) return fail("option " + a + " needs a value");
        const std::string& v = arguments[++i];
        changed = true;
        if (a == "--host") {
            if (!remote::isValidHost(v)) return fail("--host must be a host name or address");
            address.host = v;
        } else if (a == "--port") {
            const auto n = parseNumberOption(v);
            if (!n || *n < 1 || *n > 65535 || *n != double(int(*n)))
                return fail("--port must be a number from 1 to 65535");
            address.port = int(*n);
        } else if (a == "--user") {
            address.userName = v;
        } else if (a == "--tls") {
            if (v == "on")
                address.tls = true;
            else if (v == "off")
                address.tls = false;
            else if (v == "auto")
                address.tls.reset();
            else
                return fail("--tls must be on, off or auto");
        } else if (a == "--ca") {
            address.caFile = v;
        } else if (!remote::isValidName(v)) {
            return fail(a + " must be 1 to 64 letters, digits, '-' or '_'");
        } else if (a == "--event") {
            event = v;
        } else {
            point = v;
        }
    }
    if (readPasswordNow && forget)
        return fail("--password-stdin and --forget-password exclude each other");
    if (changed && !settings.setAddress(address)) return fail("the settings could not be stored");
    if (event) store.setString("remote.event", *event);
    if (point) store.setString("remote.point", *point);
    if (readPasswordNow) {
        const auto password = readPassword(in);
        if (!password) return fail("no password on standard input (one line, at most 1024 bytes)");
        if (!settings.setPassword(*password)) return fail("the password could not be stored");
    }
    if (forget && !settings.setPassword("")) return fail("the password could not be removed");
    const remote::BrokerAddress now = settings.address();
    std::fprintf(out, "broker %s:%d, TLS %s%s, user %s, password %s, CA %s\nevent %s, point %s\n",
                 now.host.c_str(), now.port, now.usesTls() ? "on" : "off",
                 now.tls ? "" : " (by the port)",
                 now.userName.empty() ? "(none)" : now.userName.c_str(),
                 settings.passwordSet() ? "set" : "not set",
                 now.caFile.empty() ? "the system's store" : now.caFile.c_str(),
                 store.getString("remote.event", "stagehand").c_str(),
                 store.getString("remote.point", "meter").c_str());
    return 0;
}

}  // namespace stagehand
