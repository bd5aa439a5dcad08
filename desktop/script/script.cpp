// Script parsing. Main thread only.
#include "desktop/script/script.h"

#include <charconv>
#include <cmath>
#include <map>

#include "engine/core/file_read.h"

namespace stagehand {
namespace {

// Bounds that keep a script from running for ever or queueing without end.
constexpr int kMaxFrames = 1'000'000;
constexpr float kMaxSeconds = 3600;
constexpr float kMaxCoordinate = 1'000'000;

bool number(const std::string& word, float& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    return ec == std::errc() && p == end && std::isfinite(out);
}

// A frame count: digits only, read as an integer (never through a float).
std::string frameCount(const std::string& word, int& out) {
    const char* end = word.data() + word.size();
    auto [p, ec] = std::from_chars(word.data(), end, out);
    if (p != end || (ec != std::errc() && ec != std::errc::result_out_of_range) || out < 0)
        return "'" + word + "' is not a frame count";
    if (ec == std::errc::result_out_of_range || out > kMaxFrames)
        return "'" + word + "' frames is more than the limit of " + std::to_string(kMaxFrames);
    return {};
}

std::string secondsLimit(const std::string& word, float seconds) {
    if (seconds <= kMaxSeconds) return {};
    return "'" + word + "' seconds is more than the limit of an hour (3600 s)";
}

// A name that stays inside the output folder: no separators, not "." or "..".
bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

struct Shape {
    ScriptCommand::Kind kind;
    int numbers;        // how many numbers follow the command word
    bool wholeLast;     // the last number counts frames
    bool positiveLast;  // the last number must be above 0
};

const std::map<std::string, Shape, std::less<>>& shapes() {
    using K = ScriptCommand::Kind;
    static const std::map<std::string, Shape, std::less<>> s = {
        {"drag", {K::Drag, 5, true, true}},
        {"pinch", {K::Pinch, 5, true, true}},
        {"hold", {K::Hold, 3, false, true}},
    };
    return s;
}

std::string parseLine(const std::vector<std::string>& w, const std::vector<bool>& quoted,
                      ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const std::string& verb = w[0];
    const std::size_t args = w.size() - 1;
    auto one = [&](K kind, const char* what) -> std::string {
        if (args != 1) return verb + " takes one " + what;
        c.kind = kind;
        c.text = w[1];
        return {};
    };
    auto fileName = [&](K kind) -> std::string {
        std::string why = one(kind, "name");
        if (why.empty() && !plainFileName(c.text))
            why = "'" + c.text + "' is not a plain file name (no folders)";
        return why;
    };

    if (verb == "wait") {
        if (args != 1) return "wait takes a frame count or seconds such as 1.5s";
        std::string v = w[1];
        float n = 0;
        if (!v.empty() && v.back() == 's') {
            v.pop_back();
            if (!number(v, n) || n < 0) return "'" + w[1] + "' is not a time in seconds";
            if (std::string why = secondsLimit(v, n); !why.empty()) return why;
            c.kind = K::WaitSeconds;
        } else {
            if (std::string why = frameCount(v, c.frames); !why.empty()) return why;
            n = static_cast<float>(c.frames);
            c.kind = K::WaitFrames;
        }
        c.numbers = {n};
        return {};
    }
    if (verb == "tap") {
        float x = 0, y = 0;
        if (args == 2 && number(w[1], x) && number(w[2], y)) {
            if (std::abs(x) > kMaxCoordinate || std::abs(y) > kMaxCoordinate)
                return "tap's coordinates must be within 1000000 pixels";
            c.kind = K::Tap;
            c.numbers = {x, y};
            return {};
        }
        if (args == 1 && quoted[1]) return one(K::TapLabel, "label text");
        return "tap takes X Y or \"label text\" in quotes";
    }
    if (verb == "tap-if-shown") {
        if (args == 1 && quoted[1]) return one(K::TapLabelIfShown, "label text");
        return "tap-if-shown takes \"label text\" in quotes";
    }
    if (auto it = shapes().find(verb); it != shapes().end()) {
        const Shape& s = it->second;
        if (static_cast<int>(args) != s.numbers)
            return verb + " takes " + std::to_string(s.numbers) + " numbers";
        c.kind = s.kind;
        for (std::size_t i = 1; i <= args; ++i) {
            float n = 0;
            const bool last = static_cast<int>(i) == s.numbers;
            if (last && s.wholeLast) {
                if (std::string why = frameCount(w[i], c.frames); !why.empty()) return why;
                n = static_cast<float>(c.frames);
            } else if (!number(w[i], n)) {
                return "'" + w[i] + "' is not a number";
            } else if (!last && std::abs(n) > kMaxCoordinate) {
                return verb + "'s coordinates must be within 1000000 pixels";
            } else if (last) {
                if (std::string why = secondsLimit(w[i], n); !why.empty()) return why;
            }
            if (last && s.positiveLast && n <= 0) return verb + "'s last number must be above 0";
            c.numbers.push_back(n);
        }
        return {};
    }
    if (verb == "key") {
        if (args != 1) return "key takes one key name";
        const auto key = keyFromWord(w[1]);
        if (!key) return "unknown key '" + w[1] + "'";
        c.kind = K::Key;
        c.key = *key;
        return {};
    }
    if (verb == "type") {
        if (args == 1 && quoted[1] && !w[1].empty()) return one(K::Type, "text");
        return "type takes \"text\" in quotes";
    }
    if (verb == "compose") {
        if (args == 1 && quoted[1]) return one(K::Compose, "text");
        return "compose takes \"text\" in quotes";
    }
    if (verb == "resize") {
        constexpr int kMaxWindowPixels = 100000;
        int width = -1, height = -1;
        if (args != 2 || !frameCount(w[1], width).empty() || !frameCount(w[2], height).empty() ||
            width > kMaxWindowPixels || height > kMaxWindowPixels)
            return "resize takes a width and a height in pixels from 0 to 100000";
        c.kind = K::Resize;
        c.numbers = {float(width), float(height)};
        return {};
    }
    if (verb == "screenshot") return fileName(K::Screenshot);
    if (verb == "dump") return fileName(K::Dump);
    if (verb == "expect-scene") return one(K::ExpectScene, "scene name");
    if (verb == "expect-text") return one(K::ExpectText, "quoted text");
    if (verb == "expect-no-text") return one(K::ExpectNoText, "quoted text");
    if (verb == "expect-log") return one(K::ExpectLog, "quoted text");
    if (verb == "record") {
        float seconds = 0;
        if (args != 2 || !number(w[2], seconds) || seconds <= 0)
            return "record takes a name and a time in seconds above 0";
        if (std::string why = secondsLimit(w[2], seconds); !why.empty()) return why;
        c.kind = K::Record;
        c.text = w[1];
        c.numbers = {seconds};
        if (!plainFileName(c.text)) return "'" + c.text + "' is not a plain file name";
        return {};
    }
    if (verb == "quit") {
        if (args != 0) return "quit takes nothing";
        c.kind = K::Quit;
        return {};
    }
    return "unknown command '" + verb + "'";
}

// The byte of "xHH" at the start of text; -1 when it is not that.
int hexByte(std::string_view text) {
    if (text.size() < 3 || text[0] != 'x') return -1;
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data() + 1, text.data() + 3, value, 16);
    return ec == std::errc() && end == text.data() + 3 ? value : -1;
}

}  // namespace

bool splitScriptLine(std::string_view line, std::vector<std::string>& words,
                     std::vector<bool>* quoted) {
    words.clear();
    if (quoted) quoted->clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
            ++i;
            continue;
        }
        std::string word;
        const bool isQuoted = line[i] == '"';
        if (quoted) quoted->push_back(isQuoted);
        if (isQuoted) {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char ch = line[i++];
                if (ch == '"') {
                    closed = true;
                    break;
                }
                if (ch == '\\' && i < line.size()) {
                    if (const int byte = hexByte(line.substr(i)); byte >= 0) {
                        word += static_cast<char>(byte);
                        i += 3;
                    } else {
                        word += line[i++];
                    }
                    continue;
                }
                word += ch;
            }
            if (!closed) return false;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

std::optional<Script> parseScript(std::string_view text, std::string name,
                                  std::vector<std::string>* errors) {
    Script script;
    script.name = std::move(name);
    bool ok = true;
    int lineNumber = 0;
    std::size_t start = 0;
    std::vector<std::string> words;
    std::vector<bool> quoted;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        auto complain = [&](const std::string& why) {
            ok = false;
            if (errors) errors->push_back("line " + std::to_string(lineNumber) + ": " + why);
        };
        if (!splitScriptLine(line, words, &quoted)) {
            complain("a quote is not closed");
            continue;
        }
        if (words.empty() || words[0].rfind('#', 0) == 0) continue;
        ScriptCommand c;
        c.line = lineNumber;
        c.source = std::string(line);
        while (!c.source.empty() && (c.source.back() == '\r' || c.source.back() == ' '))
            c.source.pop_back();
        if (const std::string why = parseLine(words, quoted, c); !why.empty()) {
            complain(why);
            continue;
        }
        script.commands.push_back(std::move(c));
    }
    if (!ok) return std::nullopt;
    return script;
}

std::optional<Script> loadScript(const std::filesystem::path& file,
                                 std::vector<std::string>* errors) {
    const FileText text = readFileText(file, kMaxScriptBytes);
    if (!text.ok()) {
        if (errors)
            errors->push_back("cannot read the script " + file.string() + ": " + text.error);
        return std::nullopt;
    }
    return parseScript(text.text, file.filename().string(), errors);
}

}  // namespace stagehand
