// Ordering and filtering of list entries. Headings are compared with the user's locale's
// collation (ICU; the root collation when the locale has none): alphabetical, letter case only
// breaking ties, accents as the locale orders them; with no locale set (LANG unset or "C") the
// root collation. Main thread only.
#pragma once

#include <cstdint>
#include <string_view>

#include "app/content/list_item.h"

namespace stagehand {

// Negative, zero or positive as a's heading sorts before, with or after b's.
std::int32_t CompareListElements(const ListItem& a, const ListItem& b);

// Uses this locale from now on ("" for the user's default); for tests and settings.
void setCollationLocale(const char* localeName);

// Whether an entry with this heading is shown for the filter: the empty filter and "A" show
// everything, any other filter shows headings containing it (case-sensitive).
bool passesListFilter(std::string_view heading, std::string_view filter);

}  // namespace stagehand
