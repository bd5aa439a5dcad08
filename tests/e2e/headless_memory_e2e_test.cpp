// A headless run's memory stays flat and small: the peak resident size of a 3,000-frame run of a
// screen is at most 20 MB above that of a 300-frame run, and at most 120 MB. Without a wait for
// the software GL driver at each present, every frame's vertex uploads stayed queued and the size
// grew by hundreds of MB; with the mixer's stems decoded whole, the mixer needed over 150 MB.
// A small window keeps the runs short.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "app_run.h"

extern char** environ;

namespace stagehand {
namespace {

class HeadlessMemory : public AppRun {
  protected:
    // Peak resident size in kilobytes of one run (the shell, timeout and the app: the largest).
    long peakResidentKb(const std::string& arguments) {
        const std::string line = command(arguments + " > /dev/null", 300);
        const char* argv[] = {"/bin/sh", "-c", line.c_str(), nullptr};
        pid_t pid = 0;
        if (::posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) !=
            0)
            return -1;
        int status = 0;
        rusage usage{};
        if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0)
            return -1;
        return usage.ru_maxrss;
    }
};

TEST_F(HeadlessMemory, ThreeThousandFramesStayWithinTwentyMegabytesOfThreeHundredAndUnder120) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's own bookkeeping (freed memory held back, shadow) grows with "
                    "the run";
#endif
    for (const char* scene : {"Main", "Mixer", "FFT"}) {
        SCOPED_TRACE(scene);
        const std::string screen = std::string("--scene ") + scene + " --size 90x160 --frames ";
        const long early = peakResidentKb(screen + "300");
        const long late = peakResidentKb(screen + "3000");
        ASSERT_GT(early, 0);
        ASSERT_GT(late, 0);
        EXPECT_LE(late - early, 20 * 1024)
            << early << " KB after 300 frames, " << late << " KB after 3000";
        EXPECT_LE(late, 120 * 1024) << late << " KB after 3000 frames";
    }
}

}  // namespace
}  // namespace stagehand
