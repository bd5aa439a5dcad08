// The script parser: a script either reads or names its bad lines; what reads stays within the
// bounds (frame counts, durations, coordinates) and each command points at a real line.
#include <algorithm>
#include <cmath>

#include "desktop/script/script.h"
#include "fuzz_support.h"

using namespace stagehand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
    std::vector<std::string> errors;
    const std::optional<Script> script = parseScript(text, "fuzz.txt", &errors);
    fuzz::check(script.has_value() == errors.empty(), "a script reads or has errors");
    for (const std::string& e : errors) {
        fuzz::check(e.rfind("line ", 0) == 0, "every error names its line");
        const int line = std::atoi(e.c_str() + 5);
        fuzz::check(line >= 1 && line <= lines, "the line named exists");
    }
    if (!script) return 0;
    for (const ScriptCommand& c : script->commands) {
        fuzz::check(c.line >= 1 && c.line <= lines, "a command comes from a line");
        fuzz::check(c.frames >= 0 && c.frames <= 1'000'000, "frame counts are bounded");
        for (float n : c.numbers) {
            fuzz::check(std::isfinite(n), "numbers are finite");
            fuzz::check(std::abs(n) <= 1'000'000, "numbers are bounded");
        }
        if (c.kind == ScriptCommand::Kind::WaitSeconds || c.kind == ScriptCommand::Kind::Record)
            fuzz::check(c.numbers.back() <= 3600, "durations are at most an hour");
    }
    return 0;
}
