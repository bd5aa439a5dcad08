// The on-disk queue of unacknowledged seconds: acknowledged ones go (in any order), the rest come
// back after a restart in order and marked late, the file is private, and the bound drops the
// oldest.
#include "app/remote/second_queue.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "engine/core/log.h"
#include "temp_folder.h"

namespace stagehand::remote {
namespace {

LevelsMessage second(std::int64_t seq) {
    LevelsMessage m;
    m.point = "desk";
    m.sequence = seq;
    m.senderTime = 1000.0 + double(seq);
    m.elapsed = double(seq);
    m.laeq = 80 + double(seq) / 100;
    return m;
}

std::vector<std::int64_t> sequences(const SecondQueue& q) {
    std::vector<std::int64_t> out;
    for (const auto& m : q.seconds()) out.push_back(m.sequence);
    return out;
}

TEST(SecondQueue, KeepsTheUnacknowledgedAcrossARestart) {
    stagehand::testing::TempFolder folder("queue");
    const auto file = folder.path() / "queue.jsonl";
    {
        SecondQueue q(file);
        for (int s = 1; s <= 6; ++s) ASSERT_TRUE(q.push(second(s)));
        q.acknowledge(2);
        q.acknowledge(1);
        q.acknowledge(5);
        q.acknowledge(9);  // never queued: nothing happens
        EXPECT_EQ(sequences(q), (std::vector<std::int64_t>{3, 4, 6}));
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }  // as if the app stopped here
    SecondQueue q(file);
    // 5 was acknowledged after the last mark; it may come again, a receiver drops repeats.
    const auto back = sequences(q);
    ASSERT_GE(back.size(), 3u);
    EXPECT_EQ(back.front(), 3);
    EXPECT_EQ(back.back(), 6);
    EXPECT_TRUE(std::is_sorted(back.begin(), back.end()));
    for (const auto& m : q.seconds()) {
        EXPECT_TRUE(m.late);
        EXPECT_EQ(m.laeq, second(m.sequence).laeq);
    }
    EXPECT_EQ(q.lastSequence(), 6);
    for (std::int64_t s : back) q.acknowledge(s);
    EXPECT_TRUE(q.empty());
    EXPECT_EQ(std::filesystem::file_size(file), 0u);  // emptied once everything went
    SecondQueue again(file);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(again.lastSequence(), 6);  // numbering goes on
}

TEST(SecondQueue, DropsTheOldestBeyondItsBoundAndSkipsBadLines) {
    stagehand::testing::TempFolder folder("queue");
    const auto file = folder.path() / "queue.jsonl";
    LogCapture logs;
    {
        SecondQueue q(file, 3);
        for (int s = 1; s <= 5; ++s) q.push(second(s));
        EXPECT_EQ(sequences(q), (std::vector<std::int64_t>{3, 4, 5}));
        EXPECT_EQ(q.dropped(), 2u);
    }
    std::ofstream(file, std::ios::app) << "not json\n{\"v\":1,\"point\":\"desk\",\"seq\":\n";
    SecondQueue q(file, 3);
    EXPECT_EQ(sequences(q), (std::vector<std::int64_t>{3, 4, 5}));
    bool loggedBad = false, loggedFull = false;
    for (const auto& r : logs.records()) {
        loggedBad |= r.message.find("unreadable line") != std::string::npos;
        loggedFull |= r.message.find("is full") != std::string::npos;
    }
    EXPECT_TRUE(loggedBad);
    EXPECT_TRUE(loggedFull);
}

}  // namespace
}  // namespace stagehand::remote
