// The JSON messages of remote meters, written by a publisher and checked by a receiver: each
// second's levels, the point's description and its online state. Levels carry two decimals (as
// the per-second log does); a level under range is null. A receiver refuses, with one reason, a
// message that is not JSON, larger than kMaxMessageBytes, of a newer format version, with a
// number that is not finite or a name that would need escaping. Any thread; pure functions.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace stagehand::remote {

inline constexpr int kFormatVersion = 1;
inline constexpr std::size_t kMaxMessageBytes = 8 * 1024;
inline constexpr double kUnderRange = -std::numeric_limits<double>::infinity();

struct LevelsMessage {
    std::string point;
    std::int64_t sequence = 0;  // 1 for the first second, one more for each
    double senderTime = 0;      // the sender's clock, seconds since 1970 UTC
    double elapsed = 0;         // seconds of measurement at the end of this second
    double laeq = kUnderRange, lafmax = kUnderRange, lcpeak = kUnderRange;  // dB
    double limitLeq = kUnderRange;  // running LAeq of the limit window so far
    bool overload = false;
    bool calibrated = false;
    bool late = false;  // waited in the sender's queue while the broker was out of reach
};

struct PointInfo {
    std::string point;
    std::string position;     // a note: "front of house, left"
    std::string calibration;  // the calibration record as the meter shows it
    std::optional<double> limitDb;
    double limitWindowSeconds = 30 * 60;
};

struct StatusMessage {
    std::string point;
    bool online = false;
};

// Rounds as the per-second log prints a level ("%.2f"); non-finite stays as it is.
double roundedLevel(double db);

std::string encode(const LevelsMessage& m);
std::string encode(const PointInfo& m);
std::string encode(const StatusMessage& m);

template <class Message>
struct Decoded {
    std::optional<Message> message;
    std::string error;  // why it was refused, for one log line
};
Decoded<LevelsMessage> decodeLevels(std::string_view payload);
Decoded<PointInfo> decodeInfo(std::string_view payload);
Decoded<StatusMessage> decodeStatus(std::string_view payload);

}  // namespace stagehand::remote
