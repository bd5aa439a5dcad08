// Test folders: a fresh temporary folder named after the test and the process (so tests that run
// in parallel never share one), removed with its contents when it goes; and a resource root set
// for as long as it lives. Main thread only.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/resources/resources.h"

namespace stagehand::testing {

class TempFolder {
  public:
    // "<system temp>/stagehand-<label>-<test>-<pid>-<n>", empty and existing.
    explicit TempFolder(std::string_view label = "test") {
        static std::atomic<int> count{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "stagehand-" + std::string(label) + "-" +
                           (info ? std::string(info->test_suite_name()) + "." + info->name()
                                 : std::string("none")) +
                           "-" + std::to_string(::getpid()) + "-" + std::to_string(count++);
        for (char& c : name)
            if (c == '/') c = '_';  // parameterised test names
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& part) const {
        return path_ / part;
    }

    // Writes a file under the folder (making its folders), bytes as given; returns its path.
    std::filesystem::path write(const std::filesystem::path& relative,
                                std::string_view text) const {
        const std::filesystem::path file = path_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

  private:
    std::filesystem::path path_;
};

// Points the resource root at a folder while it lives, then back at the previous root.
class ResourceRoot {
  public:
    explicit ResourceRoot(const std::filesystem::path& root) : previous_(resources::root()) {
        resources::setRoot(root);
    }
    // The app's own resources.
    ResourceRoot() : ResourceRoot(STAGEHAND_RESOURCE_DIR) {}
    ~ResourceRoot() { resources::setRoot(previous_); }
    ResourceRoot(const ResourceRoot&) = delete;
    ResourceRoot& operator=(const ResourceRoot&) = delete;

  private:
    std::filesystem::path previous_;
};

}  // namespace stagehand::testing
