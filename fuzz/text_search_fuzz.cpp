// The reference search's matching: the input's first line is the query, the rest the text. Every
// match is a range of the text, matches come in order without overlapping, and the text of each
// match, folded again, holds the query.
#include "app/content/text_search.h"
#include "engine/render/text/utf8.h"
#include "fuzz_support.h"

using namespace stagehand;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::asText(data, size);
    const std::size_t split = std::min(input.find('\n'), input.size());
    const SearchableText query(input.substr(0, split));
    const std::string_view body = split < input.size() ? input.substr(split + 1) : "";
    const SearchableText text(body);
    fuzz::check(text.original() == body, "the original text is kept as given");
    std::size_t previousEnd = 0;
    for (const TextMatch& m : text.findAll(query, 64)) {
        fuzz::check(m.begin < m.end && m.end <= body.size(), "a match is a range of the text");
        fuzz::check(m.begin >= previousEnd, "matches come in order and do not overlap");
        previousEnd = m.end;
        const SearchableText matched(body.substr(m.begin, m.end - m.begin));
        fuzz::check(matched.find(query).has_value(), "the matched text holds the query");
        fuzz::check(codePointCount(body, m.begin) <= m.begin, "a place counts whole characters");
    }
    if (query.blank()) fuzz::check(!text.find(query), "a blank query finds nothing");
    return 0;
}
