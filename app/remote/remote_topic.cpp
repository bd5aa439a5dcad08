/*
 * Builds and takes apart topics of the form stagehand/EVENT/POINT/KIND and checks the names in
 * them. parseTopic reverses topicFor for names that pass isValidName; topicFor itself checks
 * nothing, so its callers must.
 */
#include "app/remote/remote_topic.h"

#include <cstdio>

namespace stagehand::remote {
namespace {

const char* kindWord(TopicKind kind) {
    switch (kind) {
        case TopicKind::Levels:
            return "levels";
        case TopicKind::Info:
            return "info";
        case TopicKind::Status:
            return "status";
    }
    return "levels";
}

}  // namespace

// The allowed set leaves out '/', '+' and '#', which MQTT uses as separator and wildcards.
bool isValidName(std::string_view name) {
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

std::string topicFor(std::string_view event, std::string_view point, TopicKind kind) {
    return "stagehand/" + std::string(event) + "/" + std::string(point) + "/" + kindWord(kind);
}

// '+' matches one point and '#' everything below it, so unknown kinds arrive too and parseTopic
// has to sort them out.
std::string eventPattern(std::string_view event) {
    return "stagehand/" + std::string(event) + "/+/#";
}

// Too few parts give nullopt, but a bad name or unknown kind gives a result with valid set to
// false, so callers must test both.
std::optional<ParsedTopic> parseTopic(std::string_view topic) {
    constexpr std::string_view kRoot = "stagehand/";
    if (!topic.starts_with(kRoot)) return std::nullopt;
    topic.remove_prefix(kRoot.size());
    const auto slash1 = topic.find('/');
    if (slash1 == std::string_view::npos) return std::nullopt;
    const auto slash2 = topic.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos) return std::nullopt;
    ParsedTopic parsed;
    parsed.event = topic.substr(0, slash1);
    parsed.point = topic.substr(slash1 + 1, slash2 - slash1 - 1);
    // Takes all that remains, so "levels/x" is an unknown kind.
    const std::string_view kind = topic.substr(slash2 + 1);
    bool known = true;
    if (kind == "levels")
        parsed.kind = TopicKind::Levels;
    else if (kind == "info")
        parsed.kind = TopicKind::Info;
    else if (kind == "status")
        parsed.kind = TopicKind::Status;
    else
        known = false;
    parsed.valid = known && isValidName(parsed.event) && isValidName(parsed.point);
    return parsed;
}

std::string printableName(std::string_view name) {
    std::string out;
    for (const char c : name) {
        // Tested before each character, so an escape may overshoot: 79 characters plus "\x0a" make
        // 83, then "..." is added.
        if (out.size() >= 80) {
            out += "...";
            break;
        }
        // Without the cast a negative char would widen to eight hex digits and no longer fit the
        // buffer. The backslash is escaped too, so an escape in the output can't be mistaken for
        // original text.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            out += hex;
        }
    }
    return out;
}

}  // namespace stagehand::remote
