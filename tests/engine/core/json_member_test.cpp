// Optional JSON members read through the checked helper: every wrong type gives the default and
// one warning naming the file and the member; nothing throws.
#include "engine/core/json_member.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/log.h"

namespace stagehand {
namespace {

using nlohmann::json;

TEST(JsonMember, WrongTypesGiveTheDefaultAndOneLineNamingFileAndMember) {
    struct Case {
        const char* document;
        std::string expected;  // the string member "name" as read
        bool warns;
    };
    const Case cases[] = {
        {R"({"name": "Vocals"})", "Vocals", false},
        {R"({})", "fallback", false},
        {R"({"name": 5})", "fallback", true},
        {R"({"name": null})", "fallback", true},
        {R"({"name": {}})", "fallback", true},
        {R"({"name": ["a"]})", "fallback", true},
        {R"({"name": true})", "fallback", true},
        {R"([1, 2])", "fallback", false},  // not an object: nothing to read, nothing to say
        {R"("text")", "fallback", false},
    };
    for (const Case& c : cases) {
        LogCapture logs;
        const json doc = json::parse(c.document);
        EXPECT_EQ(optionalMember(doc, "name", std::string("fallback"), "Mixers/Test.json"),
                  c.expected)
            << c.document;
        EXPECT_EQ(logs.count(LogLevel::Warning), c.warns ? 1u : 0u) << c.document;
        if (c.warns) {
            EXPECT_TRUE(logs.contains("Mixers/Test.json: member 'name' is ")) << c.document;
            EXPECT_TRUE(logs.contains("not a string; using 'fallback'")) << c.document;
        }
    }
}

TEST(JsonMember, NumbersAreCheckedForRangeBeforeConversion) {
    // Each document's "v": whether it reads as float, as double, as a 32-bit integer.
    struct Case {
        const char* value;
        bool asFloat, asDouble, asInt32;
    };
    const Case cases[] = {
        {"0.5", true, true, false},         {"3", true, true, true},
        {"1e300", false, true, false},      {"-1e300", false, true, false},
        {"2147483647", true, true, true},   {"2147483648", true, true, false},
        {"-2147483649", true, true, false}, {"18446744073709551615", true, true, false},
        {"\"3\"", false, false, false},     {"true", false, false, false},
    };
    for (const Case& c : cases) {
        const json doc = json::parse(std::string(R"({"v": )") + c.value + "}");
        const json& v = doc["v"];
        EXPECT_EQ(jsonAs<float>(v).has_value(), c.asFloat) << c.value;
        EXPECT_EQ(jsonAs<double>(v).has_value(), c.asDouble) << c.value;
        EXPECT_EQ(jsonAs<std::int32_t>(v).has_value(), c.asInt32) << c.value;
    }
    // The parser refuses 1e400, but a document built in code may hold an infinity.
    EXPECT_FALSE(jsonAs<double>(json(std::numeric_limits<double>::infinity())));
    LogCapture logs;
    EXPECT_EQ(optionalMember(json::parse(R"({"gain": 1e300})"), "gain", 0.5f, "settings.json"),
              0.5f);
    EXPECT_TRUE(
        logs.contains("settings.json: member 'gain' is the number 1e+300, not a number "
                      "within float range; using 0.5"));
}

TEST(JsonMember, MembersCanBeMatchedWithoutRegardToCase) {
    const json doc = json::parse(R"({"HeAdInG": "x"})");
    EXPECT_EQ(findMember(doc, "heading"), nullptr);
    ASSERT_NE(findMember(doc, "heading", MemberMatch::IgnoringCase), nullptr);
    EXPECT_EQ(optionalMember(doc, "heading", std::string(), "list", MemberMatch::IgnoringCase),
              "x");
}

}  // namespace
}  // namespace stagehand
