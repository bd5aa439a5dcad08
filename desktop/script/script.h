// Scripts that drive the app as a person would: a text file of commands, one a line, read once
// and checked before the app runs. Blank lines and lines starting with '#' are skipped; words are
// separated by spaces and "quoted text" is one word. Plain data; main thread.
//
//   wait N | wait 1.5s | tap X Y | tap "Label text" | tap-if-shown "Label text"
//   drag X1 Y1 X2 Y2 FRAMES
//   pinch X Y FROM_PX TO_PX FRAMES | hold X Y SECONDS | key back|left|right|escape|...
//   type "text" (into the focused text field, one character a frame)
//   compose "text" (an input method's composition, shown uncommitted; "" ends it; \xHH gives
//   any byte, valid UTF-8 or not)
//   resize WIDTH HEIGHT (the window reports a new size in pixels, 0 .. 100000)
//   screenshot NAME | dump NAME | expect-scene NAME | expect-text "words"
//   expect-no-text "words" | expect-log "words" | record NAME SECONDS | quit
//
// Coordinates are screen pixels from the top-left corner (within 1000000). Frame counts are
// whole numbers up to 1000000, durations at most an hour, script files at most kMaxScriptBytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key.h"

namespace stagehand {

struct ScriptCommand {
    enum class Kind {
        WaitFrames,
        WaitSeconds,
        Tap,
        TapLabel,
        TapLabelIfShown,
        Drag,
        Pinch,
        Hold,
        Key,
        Type,
        Compose,
        Resize,
        Screenshot,
        Dump,
        ExpectScene,
        ExpectText,
        ExpectNoText,
        ExpectLog,
        Record,
        Quit,
    };

    Kind kind = Kind::WaitFrames;
    int line = 0;        // 1-based line in the file
    std::string source;  // the line as written
    std::vector<float> numbers;
    int frames = 0;    // the frame count of wait N, drag and pinch
    std::string text;  // label text, words, or a file or scene name
    Key key = Key::Escape;
};

constexpr std::uintmax_t kMaxScriptBytes = 16 * 1024 * 1024;

struct Script {
    std::string name;  // the file's name, for messages
    std::vector<ScriptCommand> commands;
};

// Parses a script. Every line that cannot be read adds "line N: why" to errors; none is returned
// then.
std::optional<Script> parseScript(std::string_view text, std::string name,
                                  std::vector<std::string>* errors);
std::optional<Script> loadScript(const std::filesystem::path& file,
                                 std::vector<std::string>* errors);

// Splits a line into words; "quoted text" (with \" and \\, and \xHH for any byte) is one word,
// and `quoted` (when given) says which words were quoted. False for an unclosed quote.
bool splitScriptLine(std::string_view line, std::vector<std::string>& words,
                     std::vector<bool>* quoted = nullptr);

}  // namespace stagehand
