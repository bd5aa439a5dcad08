// Case- and accent-insensitive matching through ICU. Any thread.
#include "app/content/text_search.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "engine/render/text/rich_text.h"

namespace stagehand {
namespace {

constexpr char32_t kSpace = U' ';

const icu::Normalizer2* decomposition() {
    static const icu::Normalizer2* nfd = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
        return U_SUCCESS(status) ? n : nullptr;
    }();
    return nfd;
}

icu::UnicodeString decomposed(const icu::UnicodeString& s) {
    const icu::Normalizer2* nfd = decomposition();
    if (!nfd) return s;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = nfd->normalize(s, status);
    return U_SUCCESS(status) ? out : s;
}

// The characters one original character compares as: decomposed, case-folded, decomposed again
// (folding can give composed letters) and without its combining marks.
template <class Emit>
void foldCodePoint(UChar32 c, Emit&& emit) {
    if (c < 0x80) {
        emit(static_cast<char32_t>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
        return;
    }
    icu::UnicodeString s = decomposed(icu::UnicodeString(c));
    s.foldCase();
    s = decomposed(s);
    for (int32_t i = 0; i < s.length();) {
        const UChar32 f = s.char32At(i);
        i += U16_LENGTH(f);
        if (u_charType(f) != U_NON_SPACING_MARK) emit(static_cast<char32_t>(f));
    }
}

}  // namespace

SearchableText::SearchableText(std::string_view utf8) : original_(utf8) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(original_.data());
    const auto length = static_cast<int32_t>(original_.size());
    folded_.reserve(original_.size());
    origins_.reserve(original_.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0) c = 0xFFFD;
        const TextMatch origin{static_cast<std::size_t>(start), static_cast<std::size_t>(i)};
        if (u_isUWhiteSpace(c)) {
            append(kSpace, origin);
            continue;
        }
        bool any = false;
        foldCodePoint(c, [&](char32_t f) {
            append(f, origin);
            any = true;
        });
        // A character that folds to nothing (a lone combining mark) belongs to the one before.
        if (!any && !origins_.empty()) origins_.back().end = origin.end;
    }
}

void SearchableText::append(char32_t folded, TextMatch origin) {
    if (folded == kSpace && !folded_.empty() && folded_.back() == kSpace) {
        origins_.back().end = origin.end;  // a run of white space is one space
        return;
    }
    folded_.push_back(folded);
    origins_.push_back(origin);
}

bool SearchableText::blank() const {
    return folded_.find_first_not_of(kSpace) == std::u32string::npos;
}

std::optional<TextMatch> SearchableText::find(const SearchableText& query, std::size_t from) const {
    if (query.blank()) return std::nullopt;
    // The query without its outer spaces: "  mic " finds "mic" inside a word too.
    const std::size_t first = query.folded_.find_first_not_of(kSpace);
    const std::size_t last = query.folded_.find_last_not_of(kSpace);
    const std::u32string_view needle =
        std::u32string_view(query.folded_).substr(first, last - first + 1);
    std::size_t start = 0;
    while (start < origins_.size() && origins_[start].begin < from) ++start;
    const std::size_t at = std::u32string_view(folded_).find(needle, start);
    if (at == std::u32string_view::npos) return std::nullopt;
    return TextMatch{origins_[at].begin, origins_[at + needle.size() - 1].end};
}

std::vector<TextMatch> SearchableText::findAll(const SearchableText& query,
                                               std::size_t limit) const {
    std::vector<TextMatch> matches;
    std::size_t from = 0;
    while (matches.size() < limit) {
        const auto m = find(query, from);
        if (!m) break;
        matches.push_back(*m);
        from = m->end;
    }
    return matches;
}

bool listItemMatches(const ListItem& item, const SearchableText& query) {
    if (query.blank()) return true;
    return SearchableText(visibleText(item.heading)).find(query) ||
           SearchableText(visibleText(item.text)).find(query);
}

}  // namespace stagehand
