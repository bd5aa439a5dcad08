// The messages of remote meters: what a publisher writes reads back the same, names cannot
// change a topic's shape, and every kind of bad message is refused with a reason.
#include "app/remote/remote_message.h"

#include <gtest/gtest.h>

#include "app/remote/remote_topic.h"

namespace stagehand::remote {
namespace {

TEST(RemoteTopic, NamesAreCheckedAndTopicsParsed) {
    for (const char* good : {"desk", "Front-Of_Stage", "a", "0123456789"})
        EXPECT_TRUE(isValidName(good)) << good;
    for (const char* bad : {"", "a/b", "+", "#", "$SYS", "two words", "caf\xc3\xa9", "a\nb", "x.y"})
        EXPECT_FALSE(isValidName(bad)) << bad;
    EXPECT_FALSE(isValidName(std::string(kMaxNameLength + 1, 'a')));
    EXPECT_TRUE(isValidName(std::string(kMaxNameLength, 'a')));

    EXPECT_EQ(topicFor("fest", "desk", TopicKind::Levels), "stagehand/fest/desk/levels");
    EXPECT_EQ(eventPattern("fest"), "stagehand/fest/+/#");
    const auto t = parseTopic("stagehand/fest/desk/info");
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->valid);
    EXPECT_EQ(t->point, "desk");
    EXPECT_EQ(t->kind, TopicKind::Info);
    EXPECT_FALSE(parseTopic("other/fest/desk/levels"));
    EXPECT_FALSE(parseTopic("stagehand/fest"));
    EXPECT_FALSE(parseTopic("stagehand/fest/de sk/levels")->valid);
    EXPECT_FALSE(parseTopic("stagehand/fest/desk/levels/extra")->valid);
    EXPECT_EQ(printableName("a\x01\\b"), "a\\x01\\x5cb");
}

TEST(RemoteMessage, LevelsInfoAndStatusReadBackAsWritten) {
    LevelsMessage m;
    m.point = "desk";
    m.sequence = 42;
    m.senderTime = 1767530000.25;
    m.elapsed = 42;
    m.laeq = 93.456;  // two decimals travel, as the per-second log prints them
    m.lafmax = 97.004;
    m.lcpeak = kUnderRange;
    m.limitLeq = 91.5;
    m.overload = true;
    m.calibrated = true;
    m.late = true;
    const auto d = decodeLevels(encode(m));
    ASSERT_TRUE(d.message) << d.error;
    EXPECT_EQ(d.message->point, "desk");
    EXPECT_EQ(d.message->sequence, 42);
    EXPECT_DOUBLE_EQ(d.message->senderTime, 1767530000.25);
    EXPECT_EQ(d.message->laeq, 93.46);
    EXPECT_EQ(d.message->lafmax, 97.0);
    EXPECT_EQ(d.message->lcpeak, kUnderRange);
    EXPECT_EQ(d.message->limitLeq, 91.5);
    EXPECT_TRUE(d.message->overload && d.message->calibrated && d.message->late);

    PointInfo info{"desk", "mixing desk, row 12", "94.0 dB at 1 kHz, 2027-01-04", 99.0, 900};
    const auto di = decodeInfo(encode(info));
    ASSERT_TRUE(di.message) << di.error;
    EXPECT_EQ(di.message->position, "mixing desk, row 12");
    EXPECT_EQ(di.message->limitDb, 99.0);
    EXPECT_EQ(di.message->limitWindowSeconds, 900);
    info.limitDb.reset();
    EXPECT_FALSE(decodeInfo(encode(info)).message->limitDb);

    const auto ds = decodeStatus(encode(StatusMessage{"desk", false}));
    ASSERT_TRUE(ds.message);
    EXPECT_FALSE(ds.message->online);
}

TEST(RemoteMessage, RoundsAsTheLogPrints) {
    // "%.2f" of the double nearest each value, written out by hand.
    const std::pair<double, double> cases[] = {
        {93.454999, 93.45}, {93.455001, 93.46}, {-0.004, -0.0}, {120.0, 120.0}, {1.005, 1.0}};
    for (const auto& [in, out] : cases) EXPECT_EQ(roundedLevel(in), out) << in;
}

TEST(RemoteMessage, BadMessagesAreRefusedWithAReason) {
    const std::string good =
        encode(LevelsMessage{"desk", 1, 1.0, 1.0, 90, 91, 100, 89, false, true, false});
    ASSERT_TRUE(decodeLevels(good).message);
    auto with = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const auto at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    const std::pair<std::string, const char*> cases[] = {
        {"not json", "not a JSON object"},
        {"[1,2]", "not a JSON object"},
        {good.substr(0, good.size() / 2), "not a JSON object"},
        {good.substr(0, good.size() - 1) + ",\"pad\":\"" + std::string(kMaxMessageBytes, 'x') +
             "\"}",
         "larger than"},
        {with("\"v\":1", "\"v\":2"), "format version 2"},
        {with("\"v\":1", "\"v\":\"1\""), "no format version"},
        // The JSON reader refuses a number beyond double range before any member is read.
        {with("\"LAeq1s\":90.0", "\"LAeq1s\":1e999"), "not a JSON object"},
        {with("\"LAeq1s\":90.0", "\"LAeq1s\":-1e999"), "not a JSON object"},
        {with("\"LAeq1s\":90.0", "\"LAeq1s\":NaN"), "not a JSON object"},
        {with("\"LAeq1s\":90.0", "\"LAeq1s\":\"90\""), "no number 'LAeq1s'"},
        {with("\"time\":1.0", "\"time\":null"), "no number 'time'"},
        {with("\"point\":\"desk\"", "\"point\":\"de/sk\""), "no point name"},
        {with("\"point\":\"desk\"", "\"point\":\"d\\u0000k\""), "no point name"},
        {with("\"seq\":1", "\"seq\":0"), "no sequence number"},
        {with("\"seq\":1", "\"seq\":1.5"), "no sequence number"},
        {with("\"late\":false", "\"late\":0"), "'late'"},
    };
    for (const auto& [payload, words] : cases) {
        const auto d = decodeLevels(payload);
        EXPECT_FALSE(d.message) << payload.substr(0, 200);
        EXPECT_NE(d.error.find(words), std::string::npos) << d.error << " / " << words;
    }
    // A limit window outside reason in the info is refused too.
    PointInfo info{"desk", "", "", 99.0, 0};
    EXPECT_FALSE(decodeInfo(encode(info)).message);
}

}  // namespace
}  // namespace stagehand::remote
