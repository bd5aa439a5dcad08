// Reading the members of JSON documents that come from files (mixer layouts, lists, settings,
// and any loader to come) without exceptions. A member of the wrong type never throws: the
// checked forms return nothing, and `optionalMember` logs a line naming the file and the member
// and gives the caller's default. Main thread (it may log).
//
//   const std::string parent = optionalMember(group, "parent", std::string(), "Mixer layout X");
//   // "parent": {}  ->  "Mixer layout X: member 'parent' is an object, not a string; using ''"
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace stagehand {

enum class MemberMatch { Exact, IgnoringCase };

// The member `name` of `object`; null when `object` is not an object or has no such member.
const nlohmann::json* findMember(const nlohmann::json& object, std::string_view name,
                                 MemberMatch match = MemberMatch::Exact);

// `value` as T when it holds one: std::string (a string), bool (true or false), float and double
// (a finite number within T's range), std::int32_t and std::int64_t (an integer within range).
template <class T>
std::optional<T> jsonAs(const nlohmann::json& value);

template <>
std::optional<std::string> jsonAs<std::string>(const nlohmann::json& value);
template <>
std::optional<bool> jsonAs<bool>(const nlohmann::json& value);
template <>
std::optional<float> jsonAs<float>(const nlohmann::json& value);
template <>
std::optional<double> jsonAs<double>(const nlohmann::json& value);
template <>
std::optional<std::int32_t> jsonAs<std::int32_t>(const nlohmann::json& value);
template <>
std::optional<std::int64_t> jsonAs<std::int64_t>(const nlohmann::json& value);

// What a JSON value is, for messages: "a string", "a number", "null", "an object", ...
std::string jsonKind(const nlohmann::json& value);
// What T reads from, for messages: "a string", "a finite number", "an integer", ...
template <class T>
std::string jsonKindFor();
template <>
std::string jsonKindFor<std::string>();
template <>
std::string jsonKindFor<bool>();
template <>
std::string jsonKindFor<float>();
template <>
std::string jsonKindFor<double>();
template <>
std::string jsonKindFor<std::int32_t>();
template <>
std::string jsonKindFor<std::int64_t>();

// "<where>: member 'name' is an object, not a string".
template <class T>
std::string wrongMemberText(std::string_view where, std::string_view name,
                            const nlohmann::json& value);

// The member as T; the fallback when it is missing (silently) or holds something else (with a
// warning naming `where` and the member, and saying which default is used).
template <class T>
T optionalMember(const nlohmann::json& object, std::string_view name, T fallback,
                 std::string_view where, MemberMatch match = MemberMatch::Exact);

}  // namespace stagehand
