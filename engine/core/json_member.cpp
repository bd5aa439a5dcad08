// Checked reading of JSON members; see json_member.h. Main thread.
#include "engine/core/json_member.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/core/log.h"

namespace stagehand {
namespace {

// Turns JSON values into C++ values by checking the stored type and range first, so that a
// mismatch becomes an empty optional and not an exception. optionalMember ties the steps together:
// findMember locates the value, jsonAs converts it, and on failure wrongMemberText and describe
// build the warning before the fallback is returned. The numeric jsonAs forms share floatingAs and
// integerAs. No state is kept between calls.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Folds ASCII letters only and does not depend on the locale; bytes of accented letters must
    // match exactly.
    auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

// Integers are accepted too, since is_number covers them. The range is checked as a double because
// narrowing an out-of-range value to float is undefined: 1e39 is above the float maximum of about
// 3.4e38, so it gives nothing as float but converts as double.
template <class T>
std::optional<T> floatingAs(const nlohmann::json& value) {
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d) || std::abs(d) > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(d);
}

template <class T>
std::optional<T> integerAs(const nlohmann::json& value) {
    // Unsigned values go first because is_number_integer is true for them as well, and reading one
    // above the int64 maximum as signed would wrap to a negative number. With T = int32,
    // 3000000000 exceeds 2147483647 and gives nothing.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<T>::max())) return std::nullopt;
        return static_cast<T>(u);
    }
    // A number stored as floating point stops here, so 1.0 is not accepted as an integer.
    if (!value.is_number_integer()) return std::nullopt;
    const auto i = value.get<std::int64_t>();
    if (i < std::int64_t(std::numeric_limits<T>::min()) ||
        i > std::int64_t(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(i);
}

std::string describe(const std::string& v) {
    return "'" + v + "'";
}
std::string describe(bool v) {
    return v ? "true" : "false";
}
// Six significant digits hide float rounding: 0.1f widens to 0.10000000149 but prints as 0.1. The
// longest %g result fits easily in 32 characters.
std::string describe(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}
std::string describe(float v) {
    return describe(double(v));
}
std::string describe(std::int32_t v) {
    return std::to_string(v);
}
std::string describe(std::int64_t v) {
    return std::to_string(v);
}

}  // namespace

// The result points into `object`, so it is valid only while that document lives and the member is
// not removed.
const nlohmann::json* findMember(const nlohmann::json& object, std::string_view name,
                                 MemberMatch match) {
    if (!object.is_object()) return nullptr;
    if (match == MemberMatch::Exact) {
        auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }
    // The first match in iteration order wins when several keys differ only in case; an exact
    // spelling gets no preference.
    for (auto it = object.begin(); it != object.end(); ++it)
        if (equalsIgnoringCase(it.key(), name)) return &*it;
    return nullptr;
}

// There is no conversion between kinds: the number 1 is not a bool, and the string "1" is not a
// number. The type check must come before get, which throws on a mismatch.
template <>
std::optional<std::string> jsonAs<std::string>(const nlohmann::json& value) {
    if (!value.is_string()) return std::nullopt;
    return value.get<std::string>();
}
template <>
std::optional<bool> jsonAs<bool>(const nlohmann::json& value) {
    if (!value.is_boolean()) return std::nullopt;
    return value.get<bool>();
}
template <>
std::optional<float> jsonAs<float>(const nlohmann::json& value) {
    return floatingAs<float>(value);
}
template <>
std::optional<double> jsonAs<double>(const nlohmann::json& value) {
    return floatingAs<double>(value);
}
template <>
std::optional<std::int32_t> jsonAs<std::int32_t>(const nlohmann::json& value) {
    return integerAs<std::int32_t>(value);
}
template <>
std::optional<std::int64_t> jsonAs<std::int64_t>(const nlohmann::json& value) {
    return integerAs<std::int64_t>(value);
}

// Integers and finite numbers are quoted in the text, so a range error shows the offending value;
// strings, arrays and objects are only named.
std::string jsonKind(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::boolean:
            return "true or false";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "the integer " + value.dump();
        case nlohmann::json::value_t::number_float:
            // dump writes a non-finite number as null, which would mislead in a message.
            return std::isfinite(value.get<double>()) ? "the number " + value.dump()
                                                      : "a number out of range";
        case nlohmann::json::value_t::binary:
            return "binary data";
        case nlohmann::json::value_t::discarded:
            return "not valid JSON";
    }
    return "unknown";
}

// These texts state what the matching jsonAs accepts, so a change to one calls for a change to the
// other.
template <>
std::string jsonKindFor<std::string>() {
    return "a string";
}
template <>
std::string jsonKindFor<bool>() {
    return "true or false";
}
template <>
std::string jsonKindFor<float>() {
    return "a number within float range";
}
template <>
std::string jsonKindFor<double>() {
    return "a finite number";
}
template <>
std::string jsonKindFor<std::int32_t>() {
    return "a 32-bit integer";
}
template <>
std::string jsonKindFor<std::int64_t>() {
    return "a 64-bit integer";
}

// For example, 3000000000 read as int32 gives "Settings: member 'width' is the integer 3000000000,
// not a 32-bit integer".
template <class T>
std::string wrongMemberText(std::string_view where, std::string_view name,
                            const nlohmann::json& value) {
    return std::string(where) + ": member '" + std::string(name) + "' is " + jsonKind(value) +
           ", not " + jsonKindFor<T>();
}

template <class T>
T optionalMember(const nlohmann::json& object, std::string_view name, T fallback,
                 std::string_view where, MemberMatch match) {
    const nlohmann::json* member = findMember(object, name, match);
    if (!member) return fallback;
    // A member that is present but null is not missing: it fails jsonAs and so logs the warning.
    if (std::optional<T> value = jsonAs<T>(*member)) return std::move(*value);
    log::warning(wrongMemberText<T>(where, name, *member) + "; using " + describe(fallback));
    return fallback;
}

// The template bodies live in this .cpp, so each supported T must be instantiated here or callers
// fail to link. A new type needs a jsonAs, a jsonKindFor, a describe overload and a line in this
// list.
#define STAGEHAND_JSON_MEMBER_TYPE(T)                                                          \
    template std::string wrongMemberText<T>(std::string_view, std::string_view,                \
                                            const nlohmann::json&);                            \
    template T optionalMember<T>(const nlohmann::json&, std::string_view, T, std::string_view, \
                                 MemberMatch);
STAGEHAND_JSON_MEMBER_TYPE(std::string)
STAGEHAND_JSON_MEMBER_TYPE(bool)
STAGEHAND_JSON_MEMBER_TYPE(float)
STAGEHAND_JSON_MEMBER_TYPE(double)
STAGEHAND_JSON_MEMBER_TYPE(std::int32_t)
STAGEHAND_JSON_MEMBER_TYPE(std::int64_t)
#undef STAGEHAND_JSON_MEMBER_TYPE

}  // namespace stagehand
