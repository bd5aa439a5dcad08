// Finding words in the reference texts the way a reader expects: letter case and accents do not
// matter ("MIKROFON" finds "Mikrofon", "cafe" finds "café"), and any run of white space, line
// breaks included, matches one space. A text is folded once (ICU: canonical decomposition, full
// case folding, combining marks dropped); each folded character remembers the bytes of the
// original character it came from, so a match comes back as a byte range of the original UTF-8
// text. Invalid UTF-8 reads as U+FFFD. Any thread; plain values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/content/list_item.h"

namespace stagehand {

// A range of bytes of the original text.
struct TextMatch {
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TextMatch&) const = default;
};

class SearchableText {
  public:
    explicit SearchableText(std::string_view utf8);

    const std::string& original() const { return original_; }
    // The text as it is compared (for tests and queries): UTF-32.
    const std::u32string& folded() const { return folded_; }
    // Whether nothing but white space is left to look for (as a query: it finds nothing).
    bool blank() const;

    // The first match of the query starting at or after the original byte offset `from`.
    std::optional<TextMatch> find(const SearchableText& query, std::size_t from = 0) const;
    // Every match that does not overlap the one before, at most `limit`.
    std::vector<TextMatch> findAll(const SearchableText& query, std::size_t limit) const;

  private:
    void append(char32_t folded, TextMatch origin);

    std::string original_;
    std::u32string folded_;
    std::vector<TextMatch> origins_;  // per folded character
};

// Whether an entry's heading or text (as shown, markup removed) holds the query; a blank query
// holds for every entry.
bool listItemMatches(const ListItem& item, const SearchableText& query);

}  // namespace stagehand
