// The topics of remote meters: stagehand/EVENT/POINT/levels (each second), .../info (the point's
// description, retained) and .../status (online, or offline through the last will, retained).
// Event and point names are 1 to 64 letters, digits, '-' or '_', so no name can change a topic's
// shape (no '/', '+', '#', '$', spaces or control bytes). Any thread; pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace stagehand::remote {

inline constexpr std::size_t kMaxNameLength = 64;

enum class TopicKind { Levels, Info, Status };

bool isValidName(std::string_view name);
std::string topicFor(std::string_view event, std::string_view point, TopicKind kind);
// Every point's topics of an event: stagehand/EVENT/+/#.
std::string eventPattern(std::string_view event);

struct ParsedTopic {
    std::string event, point;  // as written; point may need escaping (valid false)
    TopicKind kind = TopicKind::Levels;
    bool valid = false;  // both names valid and a known kind
};
// None when the topic is not one of stagehand/EVENT/POINT/KIND at all.
std::optional<ParsedTopic> parseTopic(std::string_view topic);

// A name for a log line: bytes outside printable ASCII as \xNN, at most 80 characters.
std::string printableName(std::string_view name);

}  // namespace stagehand::remote
