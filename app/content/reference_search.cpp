// Reading the reference texts and searching them. Main thread only.
#include "app/content/reference_search.h"

#include "app/common/load_file.h"
#include "app/content/list_reader.h"
#include "engine/core/log.h"
#include "engine/render/text/rich_text.h"
#include "engine/render/text/utf8.h"
#include "engine/resources/resources.h"

namespace stagehand {
namespace {

bool startsCodePoint(const std::string& s, std::size_t i) {
    return i >= s.size() || !continuesCodePoint(s[i]);
}

// `count` code points back from `at` (not before 0), then on to just after a space within that
// stretch, so the snippet starts on a word.
std::size_t stepBack(const std::string& s, std::size_t at, std::size_t count) {
    std::size_t i = at;
    for (std::size_t n = 0; n < count && i > 0; ++n) do
            --i;
        while (i > 0 && !startsCodePoint(s, i));
    if (i == 0) return 0;
    const std::size_t space = s.find(' ', i);
    return space != std::string::npos && space < at ? space + 1 : i;
}

std::size_t stepForward(const std::string& s, std::size_t at, std::size_t count) {
    std::size_t i = at;
    for (std::size_t n = 0; n < count && i < s.size(); ++n) do
            ++i;
        while (i < s.size() && !startsCodePoint(s, i));
    if (i >= s.size()) return s.size();
    const std::size_t space = s.rfind(' ', i);
    return space != std::string::npos && space > at ? space : i;
}

// Shown text for a label that reads markup: line breaks as spaces, and no '<' that could start
// a tag.
std::string plainLine(std::string s) {
    std::string out;
    for (char c : s) {
        if (c == '\n' || c == '\r' || c == '\t')
            out += ' ';
        else if (c == '<')
            out += "\xE2\x80\xB9";  // a single angle quotation mark
        else
            out += c;
    }
    return out;
}

}  // namespace

void snippetAround(const std::string& text, TextMatch match, std::size_t context,
                   SearchResult& into) {
    const std::size_t from = stepBack(text, match.begin, context);
    const std::size_t to = stepForward(text, match.end, context);
    into.before = (from > 0 ? kEllipsis : "") + plainLine(text.substr(from, match.begin - from));
    into.match = plainLine(text.substr(match.begin, match.end - match.begin));
    into.after =
        plainLine(text.substr(match.end, to - match.end)) + (to < text.size() ? kEllipsis : "");
}

ReferenceSearch::ReferenceSearch() {
    for (const ReferenceScreen& source : referenceScreens()) {
        if (source.kind == ReferenceKind::Page) {
            const std::string text = LoadFile().text(source.url);
            if (!text.empty())
                documents_.push_back(
                    {&source, {}, SearchableText(""), SearchableText(visibleText(text))});
            continue;
        }
        TextResource r = resources::readText(source.url);
        if (!r.ok()) {
            log::warning(r.error + "Error Reading: " + source.url + "; the search leaves it out");
            continue;
        }
        ListReadResult read = readListItems(r.text);
        if (!read.ok()) log::warning(read.error + "Error Reading: " + source.url);
        for (ListItem& item : read.items)
            documents_.push_back({&source, item.heading, SearchableText(visibleText(item.heading)),
                                  SearchableText(visibleText(item.text))});
    }
}

std::vector<SearchResult> ReferenceSearch::find(std::string_view words, std::size_t limit) const {
    std::vector<SearchResult> results;
    const SearchableText query(words);
    if (query.blank()) return results;
    for (const Document& d : documents_) {
        if (results.size() >= limit) break;
        if (d.source->kind != ReferenceKind::Page) {
            const auto inHeading = d.shownHeading.find(query);
            const auto inBody = inHeading ? std::nullopt : d.body.find(query);
            if (!inHeading && !inBody) continue;
            SearchResult& r = results.emplace_back();
            r.source = d.source;
            r.heading = d.heading;
            r.title =
                std::string(d.source->name) + " \xC2\xB7 " + plainLine(d.shownHeading.original());
            snippetAround(d.body.original(), inBody.value_or(TextMatch{}), kContext * 2, r);
            continue;
        }
        const std::size_t room = std::min(kMatchesPerPage, limit - results.size());
        for (const TextMatch& m : d.body.findAll(query, room)) {
            SearchResult& r = results.emplace_back();
            r.source = d.source;
            r.title = d.source->name;
            r.character = codePointCount(d.body.original(), m.begin);
            snippetAround(d.body.original(), m, kContext, r);
        }
    }
    return results;
}

}  // namespace stagehand
