/*
 * Turns the three message structs into one-line JSON and back. Encoding passes every level through
 * levelValue, so a level goes out with two decimals or as null. Each decoder runs parseCommon
 * first and then reads its own keys through the read helpers, which return false at a failure and
 * leave the reason in the result's error. The message is set only after the last check, so a
 * caller gets either a complete message or an error. Keys that a decoder does not look up are
 * ignored.
 */
#include "app/remote/remote_message.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "app/remote/remote_topic.h"

namespace stagehand::remote {
namespace {

using nlohmann::json;

// JSON has no infinity, so kUnderRange goes out as null, and readNumber turns that null back into
// kUnderRange.
json levelValue(double db) {
    if (!std::isfinite(db)) return nullptr;
    return roundedLevel(db);
}

// An indent of -1 keeps the text on one line. The replace handler swaps invalid UTF-8, for
// instance in a position note, for the replacement character; the default handler would throw.
std::string dump(const json& doc) {
    return doc.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Parses and checks what every message shares: size, JSON object, version, point name.
std::optional<json> parseCommon(std::string_view payload, std::string* error) {
    // Checked before parsing, so an oversized payload costs no parse. 8192 bytes still pass, 8193
    // do not.
    if (payload.size() > kMaxMessageBytes) {
        *error = "larger than " + std::to_string(kMaxMessageBytes) + " bytes (" +
                 std::to_string(payload.size()) + ")";
        return std::nullopt;
    }
    // The false turns exceptions off: broken JSON comes back as a discarded value, which the next
    // test catches.
    json doc = json::parse(payload, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        *error = "not a JSON object";
        return std::nullopt;
    }
    const auto v = doc.find("v");
    if (v == doc.end() || !v->is_number_integer()) {
        *error = "no format version";
        return std::nullopt;
    }
    // With kFormatVersion at 1 only the integer 1 passes; 1.0 has already failed as a non-integer.
    // An unsigned value too big for int64 turns negative in get() and is refused by the lower
    // bound.
    if (v->get<std::int64_t>() > kFormatVersion || v->get<std::int64_t>() < 1) {
        *error = "format version " + v->dump() + ", this app reads up to " +
                 std::to_string(kFormatVersion);
        return std::nullopt;
    }
    // The decoders read "point" again without a check, so this test must stay ahead of them.
    const auto point = doc.find("point");
    if (point == doc.end() || !point->is_string() ||
        !isValidName(point->get_ref<const std::string&>())) {
        *error = "no point name of letters, digits, '-' and '_'";
        return std::nullopt;
    }
    return doc;
}

// A finite number, or (when allowed) null for under range.
bool readNumber(const json& doc, const char* key, bool nullable, double* out, std::string* error) {
    // A missing key is refused even when null is allowed: under range has to be stated, not left
    // out.
    const auto it = doc.find(key);
    if (it != doc.end() && nullable && it->is_null()) {
        *out = kUnderRange;
        return true;
    }
    if (it == doc.end() || !it->is_number()) {
        *error = std::string("no number '") + key + "'";
        return false;
    }
    *out = it->get<double>();
    if (!std::isfinite(*out)) {
        *error = std::string("'") + key + "' is not a finite number";
        return false;
    }
    return true;
}

bool readBool(const json& doc, const char* key, bool* out, std::string* error) {
    const auto it = doc.find(key);
    if (it == doc.end() || !it->is_boolean()) {
        *error = std::string("no true or false '") + key + "'";
        return false;
    }
    *out = it->get<bool>();
    return true;
}

bool readText(const json& doc, const char* key, std::string* out, std::string* error) {
    const auto it = doc.find(key);
    // The caller's string stays as it was, which is empty for a fresh PointInfo.
    if (it == doc.end()) return true;  // optional
    if (!it->is_string()) {
        *error = std::string("'") + key + "' is not text";
        return false;
    }
    *out = it->get<std::string>();
    return true;
}

}  // namespace

// Going through text gives the double nearest to the printed decimals, so 85.126 becomes "85.13"
// and then 85.13, and the JSON shows the same digits as the log.
double roundedLevel(double db) {
    if (!std::isfinite(db)) return db;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", db);
    return std::strtod(text, nullptr);
}

std::string encode(const LevelsMessage& m) {
    // The time is rounded to milliseconds: 12.34567 becomes 12345.67, then 12346, then 12.346. The
    // elapsed time is sent unrounded.
    return dump({{"v", kFormatVersion},
                 {"point", m.point},
                 {"seq", m.sequence},
                 {"time", std::round(m.senderTime * 1000) / 1000},
                 {"elapsed", m.elapsed},
                 {"LAeq1s", levelValue(m.laeq)},
                 {"LAFmax", levelValue(m.lafmax)},
                 {"LCpeak", levelValue(m.lcpeak)},
                 {"LAeqLimitWindow", levelValue(m.limitLeq)},
                 {"overload", m.overload},
                 {"calibrated", m.calibrated},
                 {"late", m.late}});
}

std::string encode(const PointInfo& m) {
    // A point without a limit sends an explicit null; decodeInfo treats null and a missing key
    // alike.
    json limit = nullptr;
    if (m.limitDb) limit = {{"dB", *m.limitDb}, {"windowSeconds", m.limitWindowSeconds}};
    return dump({{"v", kFormatVersion},
                 {"point", m.point},
                 {"position", m.position},
                 {"calibration", m.calibration},
                 {"limit", limit}});
}

std::string encode(const StatusMessage& m) {
    return dump({{"v", kFormatVersion}, {"point", m.point}, {"online", m.online}});
}

Decoded<LevelsMessage> decodeLevels(std::string_view payload) {
    Decoded<LevelsMessage> out;
    const auto doc = parseCommon(payload, &out.error);
    if (!doc) return out;
    LevelsMessage m;
    m.point = (*doc)["point"].get<std::string>();
    const auto seq = doc->find("seq");
    if (seq == doc->end() || !seq->is_number_integer() || seq->get<std::int64_t>() < 1) {
        out.error = "no sequence number from 1";
        return out;
    }
    m.sequence = seq->get<std::int64_t>();
    // The order matters only for the error text: || stops at the first failure, so that reason is
    // the one reported. The two times must be numbers, while the four levels may be null.
    if (!readNumber(*doc, "time", false, &m.senderTime, &out.error) ||
        !readNumber(*doc, "elapsed", false, &m.elapsed, &out.error) ||
        !readNumber(*doc, "LAeq1s", true, &m.laeq, &out.error) ||
        !readNumber(*doc, "LAFmax", true, &m.lafmax, &out.error) ||
        !readNumber(*doc, "LCpeak", true, &m.lcpeak, &out.error) ||
        !readNumber(*doc, "LAeqLimitWindow", true, &m.limitLeq, &out.error) ||
        !readBool(*doc, "overload", &m.overload, &out.error) ||
        !readBool(*doc, "calibrated", &m.calibrated, &out.error) ||
        !readBool(*doc, "late", &m.late, &out.error))
        return out;
    out.message = std::move(m);
    return out;
}

Decoded<PointInfo> decodeInfo(std::string_view payload) {
    Decoded<PointInfo> out;
    const auto doc = parseCommon(payload, &out.error);
    if (!doc) return out;
    PointInfo m;
    m.point = (*doc)["point"].get<std::string>();
    if (!readText(*doc, "position", &m.position, &out.error) ||
        !readText(*doc, "calibration", &m.calibration, &out.error))
        return out;
    // Without a limit, limitDb stays empty and the window keeps its default of 1800 s, so a reader
    // must test limitDb before using the window.
    const auto limit = doc->find("limit");
    if (limit != doc->end() && !limit->is_null()) {
        double db = 0, window = 0;
        if (!limit->is_object() || !readNumber(*limit, "dB", false, &db, &out.error) ||
            !readNumber(*limit, "windowSeconds", false, &window, &out.error))
            return out;
        // Both ends are allowed: 1 and 86400 pass, 0.5 is refused. The values go into the message
        // only after this test, so limitDb is not set alongside a bad window.
        if (window < 1 || window > 24 * 3600) {
            out.error = "a limit window outside 1 s to a day";
            return out;
        }
        m.limitDb = db;
        m.limitWindowSeconds = window;
    }
    out.message = std::move(m);
    return out;
}

Decoded<StatusMessage> decodeStatus(std::string_view payload) {
    Decoded<StatusMessage> out;
    const auto doc = parseCommon(payload, &out.error);
    if (!doc) return out;
    StatusMessage m;
    m.point = (*doc)["point"].get<std::string>();
    // A missing "online" is refused rather than read as offline.
    if (!readBool(*doc, "online", &m.online, &out.error)) return out;
    out.message = std::move(m);
    return out;
}

}  // namespace stagehand::remote
