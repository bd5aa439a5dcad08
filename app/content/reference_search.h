// The search across every reference text the app ships (the reference screens' table): the
// lists (each entry's heading and text) and the text pages, read once when the search is made and
// matched with SearchableText. A result names the screen it belongs to, the entry or the place in
// the page, and a snippet of the shown text around the match. Main thread only (it reads
// resources); results are plain values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/common/reference_screens.h"
#include "app/content/text_search.h"

namespace stagehand {

struct SearchResult {
    const ReferenceScreen* source = nullptr;
    std::string heading;        // the entry's heading as written (lists); empty for a page
    std::string title;          // the screen's name, and the entry's heading as shown
    std::size_t character = 0;  // pages: where the match starts, in code points of the shown text
    // The snippet, as shown: the words before the match, the match, the words after. For a
    // match in an entry's heading, the start of its text, with no match marked.
    std::string before, match, after;
};

class ReferenceSearch {
  public:
    // How many matches of one page are listed, and how many characters a snippet shows on each
    // side of its match.
    static constexpr std::size_t kMatchesPerPage = 5;
    static constexpr std::size_t kContext = 40;

    // Reads every source; one that cannot be read is logged by its reader and left out.
    ReferenceSearch();
    // For the sources in order: one result per entry that holds the words, and up to
    // kMatchesPerPage per page; at most `limit` in all. Blank words find nothing.
    std::vector<SearchResult> find(std::string_view words, std::size_t limit) const;

  private:
    struct Document {
        const ReferenceScreen* source;
        std::string heading;  // as written, markup included (lists)
        SearchableText shownHeading;
        SearchableText body;  // the shown text: markup removed
    };
    std::vector<Document> documents_;
};

// The snippet of a text around a match: up to `context` code points on each side, cut at a space
// where one is near, with "…" where the text goes on; line breaks read as spaces.
void snippetAround(const std::string& text, TextMatch match, std::size_t context,
                   SearchResult& into);

}  // namespace stagehand
