// The dashboard's per-frame cost with 50 points sending one message a second, at 60 frames a
// second: each frame takes the messages that arrived in it (50 in a second, spread over its
// frames), ranks the points worst first and reads what twelve rows show (name, level, margin,
// state, the last 30 s). BM_DashboardSecondInOneFrame is the worst case: a whole second of all
// 50 points arriving in one frame (after an outage, say). Messages are encoded beforehand (the
// publishers' work); the board starts afresh, outside the timing, once they are used up.
// Reported as min and median of 10 repetitions. Single-threaded.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/remote/remote_board.h"
#include "app/remote/remote_topic.h"

namespace {

using stagehand::platform::LinkMessage;
using namespace stagehand::remote;

constexpr int kPoints = 50, kSeconds = 600, kFramesPerSecond = 60, kRows = 12;

// Every message of kSeconds seconds, second by second, each second's points in turn.
const std::vector<LinkMessage>& traffic() {
    static const std::vector<LinkMessage> messages = [] {
        std::vector<LinkMessage> out;
        for (int p = 0; p < kPoints; ++p)
            out.push_back(
                {topicFor("fest", "point" + std::to_string(p), TopicKind::Info),
                 encode(PointInfo{"point" + std::to_string(p), "somewhere", "", 99.0, 1800}), 1,
                 true});
        for (int s = 1; s <= kSeconds; ++s)
            for (int p = 0; p < kPoints; ++p) {
                LevelsMessage m;
                m.point = "point" + std::to_string(p);
                m.sequence = s;
                m.senderTime = 1767530000.0 + s;
                m.elapsed = s;
                m.laeq = 80 + (p * 7 + s) % 20;
                m.lafmax = m.laeq + 3;
                m.lcpeak = m.laeq + 15;
                m.limitLeq = 85 + p % 15;
                m.calibrated = true;
                out.push_back({topicFor("fest", m.point, TopicKind::Levels), encode(m), 1, false});
            }
        return out;
    }();
    return messages;
}

// What the rows read each frame.
double readRows(const RemoteBoard& board) {
    double sum = 0;
    const auto ranked = board.ranked();
    for (std::size_t i = 0; i < ranked.size() && i < kRows; ++i) {
        const RemotePoint& p = *ranked[i];
        sum += double(p.name.size()) + (p.marginDb() ? *p.marginDb() : 0) + double(p.missing());
        for (double db : p.history(30)) sum += db > 0 ? db : 0;
    }
    return sum;
}

void run(benchmark::State& state, std::size_t messagesPerFrame) {
    const auto& messages = traffic();
    auto board = std::make_unique<RemoteBoard>("fest");
    std::size_t next = 0;
    double carry = 0;
    for (auto _ : state) {
        if (next + messagesPerFrame + 1 > messages.size()) {
            state.PauseTiming();
            board = std::make_unique<RemoteBoard>("fest");
            next = 0;
            state.ResumeTiming();
        }
        // 50 messages a second over 60 frames: 0 or 1 a frame, 50 per 60 frames in all.
        std::size_t count = messagesPerFrame;
        if (count == 0) {
            carry += double(kPoints) / kFramesPerSecond;
            count = std::size_t(carry);
            carry -= double(count);
        }
        for (std::size_t i = 0; i < count; ++i) board->receive(messages[next++], 1767530000.0);
        benchmark::DoNotOptimize(readRows(*board));
    }
}

void BM_DashboardFrame(benchmark::State& state) {
    run(state, 0);
}
void BM_DashboardSecondInOneFrame(benchmark::State& state) {
    run(state, kPoints);
}

double minimum(const std::vector<double>& v) {
    return *std::min_element(v.begin(), v.end());
}

BENCHMARK(BM_DashboardFrame)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", minimum)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DashboardSecondInOneFrame)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", minimum)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
