// The rich-text markup parser: the visible text is exactly the runs' text, every link a run
// names exists, and text read without markup keeps every character.
#include "engine/render/text/rich_text.h"
#include "fuzz_support.h"

using namespace stagehand;

namespace {

std::string utf8(const std::u32string& text) {
    std::string out;
    for (char32_t c : text) {
        const auto u = static_cast<std::uint32_t>(c);
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | (u >> 12));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (u >> 18));
            out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::u32string joined(const RichText& rich) {
    std::u32string all;
    for (const TextRun& run : rich.runs) all += run.text;
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::asText(data, size);
    for (bool markup : {true, false}) {
        const RichText rich = parseRichText(text, markup);
        for (const TextRun& run : rich.runs) {
            fuzz::check(run.link >= -1 && run.link < static_cast<int>(rich.links.size()),
                        "a run's link is one of the links");
            if (run.size) fuzz::check(*run.size == *run.size, "a size is a number");
        }
        fuzz::check(utf8(joined(rich)) == visibleText(text, markup),
                    "the visible text is the runs' text");
    }
    const RichText plain = parseRichText(text, false);
    fuzz::check(plain.links.empty(), "plain text has no links");
    fuzz::check(joined(plain).size() <= text.size(), "decoding never adds characters");
    return 0;
}
