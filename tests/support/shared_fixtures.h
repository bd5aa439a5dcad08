// The public test data beside the repository (the JSON parsing test suite). Its absence skips a
// test on a developer's machine but fails it under CI, where the data is always laid out.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace stagehand::testing {

inline bool runningUnderCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string_view(ci) == "true";
}

}  // namespace stagehand::testing

// Skips (or, under CI, fails) the current test when the fixture folder `dir` is missing.
#define STAGEHAND_REQUIRE_FIXTURES(dir)                                                       \
    do {                                                                                      \
        if (!std::filesystem::is_directory(dir)) {                                            \
            if (::stagehand::testing::runningUnderCi()) FAIL() << "no fixtures at " << (dir); \
            GTEST_SKIP() << "no fixtures at " << (dir);                                       \
        }                                                                                     \
    } while (false)
