// The mixer layout loader: a layout either loads or logs an error; a loaded layout is a tree into
// the master with every value in its parameter's range and every exposed name bound to a group.
#include <cmath>

#include "engine/audio/mixer_layout.h"
#include "engine/core/log.h"
#include "fuzz_support.h"

using namespace stagehand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (log::setConsoleEnabled(false), true);
    (void)quiet;
    LogCapture logs;
    const std::optional<MixerLayout> layout = parseMixerLayout(fuzz::asText(data, size), "fuzz");
    if (!layout) {
        fuzz::check(logs.count(LogLevel::Error) > 0, "a refused layout logs why");
        return 0;
    }
    fuzz::check(!layout->groups.empty(), "a layout has its master");
    fuzz::check(layout->groups[0].parent == -1, "the master has no parent");
    for (std::size_t i = 0; i < layout->groups.size(); ++i) {
        const MixerGroupLayout& g = layout->groups[i];
        fuzz::check(!g.name.empty(), "groups have names");
        if (i > 0) fuzz::check(g.parent >= 0 && g.parent < int(i), "parents come before");
        for (std::size_t p = 0; p < g.values.size(); ++p) {
            const auto& info = realtime::kGroupParameters[p];
            fuzz::check(std::isfinite(g.values[p]), "values are finite");
            fuzz::check(g.values[p] >= info.minimum && g.values[p] <= info.maximum,
                        "values are within range");
        }
    }
    for (const ExposedParameter& e : layout->exposed)
        fuzz::check(!e.name.empty() && e.group >= 0 && e.group < int(layout->groups.size()),
                    "exposed parameters name a group");
    return 0;
}
