// Reading rich-text markup into runs of one style. Tags are only taken when they can be read in
// full; anything else stays in the text as written. Any thread; plain values.
#include "engine/render/text/rich_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace stagehand {
namespace {

// Text is decoded to code points first; parseRichText then looks for a tag body after each '<' and
// offers it to a Reader, which either changes its current style or refuses it. Characters outside
// accepted tags go to Reader::text, which starts a new run once a tag has changed the style. Style
// keeps what is open as counters and stacks, while link identifiers collect in the result and runs
// refer to them by index. visibleText goes through the same parse and joins the runs again, so
// both agree on what is a tag.
constexpr char32_t kReplacement = 0xFFFD;

// A malformed sequence costs one U+FFFD and one byte, then reading restarts at the next byte. A
// three-byte sequence cut after two bytes therefore gives two replacements, and the text after it
// is still read.
std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // Continuation bytes that follow the lead byte.
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // The added one lets a single-byte character through at the last position; a longer
        // sequence is refused when its last byte would lie past the end.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the lead byte. E2 82 AC starts as 0x2, becomes 0x82
        // with the second byte and ends as 0x20AC.
        char32_t cp = extra == 0 ? b : b & (0x3F >> extra);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c >> 6) != 2) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
        // Overlong forms fall below the minimum for their length: C0 80 decodes to 0, less than
        // 0x80. Surrogates and values above 0x10FFFF are refused as well.
        if (!ok || cp < kMinimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string encodeUtf8(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// An empty result also stands for a non-ASCII character anywhere in the body, value included.
// Otherwise there is one byte per character, which Reader::tag relies on for its positions.
std::string lowerAscii(std::u32string_view s) {
    std::string out;
    for (char32_t c : s) {
        if (c >= 0x80) return {};  // tags are plain ASCII; anything else is not a tag
        out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    }
    return out;
}

std::string trim(std::string s) {
    auto notSpace = [](unsigned char c) { return c != ' ' && c != '\t'; };
    s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
    s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
    return s;
}

// A value as written after '=', without its quotes. None when a quote is not closed.
std::optional<std::string> unquote(std::string v) {
    v = trim(std::move(v));
    if (!v.empty() && (v.front() == '"' || v.front() == '\'')) {
        // The length test catches a lone quote, which is both its own first and last character.
        if (v.size() < 2 || v.back() != v.front()) return std::nullopt;
        return v.substr(1, v.size() - 2);
    }
    return v;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A size in layout units, written as a number with or without "px".
std::optional<float> parseSize(const std::string& v) {
    std::string s = v;
    if (s.size() > 2 && s.compare(s.size() - 2, 2, "px") == 0) s.resize(s.size() - 2);
    float value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // The number must use up the whole string, so "12 px" and "150%" are refused. from_chars also
    // reads "inf" and "nan", hence the test for a finite value.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// The style in force while reading: each kind of tag has its own stack, so closing tags need
// only match a tag of their kind.
struct Style {
    // These are depths, not flags: after two opened b tags and one closed, text is still bold.
    int bold = 0, italic = 0, underline = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
    std::vector<int> links;
};

class Reader {
  public:
    explicit Reader(RichText& out) : out_(out) {}

    void text(char32_t c) {
        // A run starts only when a character arrives, so tags with nothing between them leave no
        // empty run. The flag says that a tag was applied, not that the style differs, so
        // neighbouring runs can look alike.
        if (out_.runs.empty() || changed_) {
            TextRun run;
            run.bold = style_.bold > 0;
            run.italic = style_.italic > 0;
            run.underline = style_.underline > 0;
            if (!style_.colors.empty()) run.color = style_.colors.back();
            if (!style_.sizes.empty()) run.size = style_.sizes.back();
            if (!style_.links.empty()) run.link = style_.links.back();
            out_.runs.push_back(std::move(run));
            changed_ = false;
        }
        out_.runs.back().text.push_back(c);
    }

    // Applies a tag; false when it is not one this markup knows, so it shows as written.
    bool tag(std::u32string_view body) {
        std::string t = lowerAscii(body);
        // A blank right after the bracket rules out a tag, so "a < b > c" keeps all its
        // characters.
        if (t.empty() || t.front() == ' ' || t.front() == '\t') return false;
        bool closing = t.front() == '/';
        if (closing) return close(trim(t.substr(1)));
        std::size_t eq = t.find('=');
        std::string name = trim(t.substr(0, eq));
        if (eq == std::string::npos) return open(name, std::nullopt);
        // Values keep their letter case (link identifiers are addresses).
        return open(name, unquote(encodeUtf8(body.substr(eq + 1))));
    }

  private:
    // value: none when the tag has no '='; an empty inner value when its quote is not closed.
    bool open(const std::string& name, std::optional<std::optional<std::string>> value) {
        bool hasValue = value.has_value();
        if (hasValue && !value->has_value()) return false;  // an unclosed quote
        std::string v = hasValue ? **value : std::string();
        // A value on a tag that takes none matches no branch, so b=1 is refused and shows as
        // written.
        if (name == "b" && !hasValue) return bump(style_.bold);
        if (name == "i" && !hasValue) return bump(style_.italic);
        if (name == "u" && !hasValue) return bump(style_.underline);
        if (name == "br" && !hasValue) {
            text(U'\n');
            return true;
        }
        if (name == "color" && hasValue) {
            // Parsed before anything is pushed, so a refused tag leaves the style as it was.
            std::optional<Color> c = parseColor(v);
            if (!c) return false;
            style_.colors.push_back(*c);
            changed_ = true;
            return true;
        }
        if (name == "size" && hasValue) {
            std::optional<float> size = parseSize(v);
            if (!size) return false;
            style_.sizes.push_back(*size);
            changed_ = true;
            return true;
        }
        if (name == "link" && hasValue) {
            // Taken before the push, so it is the index the identifier is about to get. A repeated
            // identifier gets an entry of its own.
            style_.links.push_back(static_cast<int>(out_.links.size()));
            out_.links.push_back(v);
            changed_ = true;
            return true;
        }
        return false;
    }

    bool close(const std::string& name) {
        auto pop = [this](auto& stack) {
            // A closing tag with nothing of its kind open is refused and stays in the text.
            if (stack.empty()) return false;
            stack.pop_back();
            changed_ = true;
            return true;
        };
        if (name == "b") return drop(style_.bold);
        if (name == "i") return drop(style_.italic);
        if (name == "u") return drop(style_.underline);
        if (name == "color") return pop(style_.colors);
        if (name == "size") return pop(style_.sizes);
        if (name == "link") return pop(style_.links);
        return false;
    }

    bool bump(int& depth) {
        ++depth;
        changed_ = true;
        return true;
    }
    bool drop(int& depth) {
        if (depth == 0) return false;
        --depth;
        changed_ = true;
        return true;
    }

    RichText& out_;
    Style style_;
    bool changed_ = false;
};

}  // namespace

std::optional<Color> parseColor(std::string_view value) {
    std::string v;
    for (char c : value) v.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
    if (!v.empty() && v.front() == '#') {
        if (v.size() != 7 && v.size() != 9) return std::nullopt;
        float channels[4] = {1, 1, 1, 1};
        // Each step reads one pair of digits: i = 0, 2, 4 and, with nine characters, 6 for alpha,
        // which otherwise stays 1. #ff8000 gives 1, 128 / 255 (about 0.502), 0 and 1.
        for (std::size_t i = 0; i + 1 < v.size(); i += 2) {
            int hi = hexDigit(v[i + 1]), lo = i + 2 < v.size() ? hexDigit(v[i + 2]) : -1;
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    struct Named {
        const char* name;
        Color color;
    };
    static constexpr Named kNamed[] = {
        {"black", {0, 0, 0, 1}},
        {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"blue", {0, 0, 1, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"orange", {1, 0.647f, 0, 1}},
        {"purple", {0.5f, 0, 0.5f, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}},
        {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
        {"brown", {0.647f, 0.165f, 0.165f, 1}},
    };
    for (const Named& n : kNamed)
        if (v == n.name) return n.color;
    return std::nullopt;
}

RichText parseRichText(std::string_view text, bool markup) {
    RichText out;
    std::u32string chars = decodeUtf8(text);
    Reader reader(out);
    std::size_t i = 0;
    while (i < chars.size()) {
        char32_t c = chars[i];
        if (markup && c == U'<') {
            std::size_t close = i + 1;
            // Stopping at another '<' or a line feed keeps a stray bracket from hiding a tag
            // behind it. The first '>' ends the body even inside quotes: link="a>b" is cut to
            // link="a and refused as unclosed.
            while (close < chars.size() && chars[close] != U'>' && chars[close] != U'<' &&
                   chars[close] != U'\n')
                ++close;
            if (close < chars.size() && chars[close] == U'>' &&
                reader.tag(std::u32string_view(chars).substr(i + 1, close - i - 1))) {
                i = close + 1;
                continue;
            }
        }
        // After a refusal only the bracket itself is taken as text; the rest of the would-be tag
        // is read as ordinary characters in the next rounds.
        reader.text(c);
        ++i;
    }
    return out;
}

std::string visibleText(std::string_view text, bool markup) {
    std::u32string all;
    for (const TextRun& run : parseRichText(text, markup).runs) all += run.text;
    return encodeUtf8(all);
}

}  // namespace stagehand
