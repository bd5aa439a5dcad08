#include "desktop/commands/selftest_command.h"

#include "app/meter/frequency_weighting.h"
#include "app/meter/meter_selftest.h"

namespace stagehand {

int runSelftestCommand(const std::vector<std::string>& arguments, std::FILE* out, std::FILE* err) {
    std::vector<int> rates = {48000, 44100};
    if (arguments.size() == 2 && arguments[0] == "--rate") {
        const int rate = std::atoi(arguments[1].c_str());
        if (!meter::isMeasuringRate(rate)) {
            std::fprintf(err, "stagehand selftest: cannot test at '%s' Hz: %s\n",
                         arguments[1].c_str(), meter::measuringRateRefusal(rate).c_str());
            return 2;
        }
        rates = {rate};
    } else if (arguments.size() == 1 && arguments[0] == "--rate") {
        std::fprintf(err,
                     "stagehand selftest: --rate needs a value (usage: stagehand selftest "
                     "[--rate N])\n");
        return 2;
    } else if (!arguments.empty()) {
        std::fprintf(err,
                     "stagehand selftest: unknown option '%s' (usage: stagehand selftest "
                     "[--rate N])\n",
                     arguments[0].c_str());
        return 2;
    }
    bool pass = true;
    for (int rate : rates) {
        const auto rows = meter::runSelfTest(rate);
        std::fputs(meter::formatSelfTest(rows, rate).c_str(), out);
        pass = pass && meter::allPass(rows);
    }
    std::fprintf(out, "self-test %s\n", pass ? "passed" : "FAILED");
    return pass ? 0 : 1;
}

}  // namespace stagehand
