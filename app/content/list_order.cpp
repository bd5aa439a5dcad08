// ICU collation of list headings.
#include "app/content/list_order.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>
#include <string>

#include "engine/core/log.h"

namespace stagehand {
namespace {

std::unique_ptr<icu::Collator>& collator() {
    static std::unique_ptr<icu::Collator> c;
    return c;
}

icu::Collator* makeCollator(const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Collator* c = icu::Collator::createInstance(locale, status);
    if (U_FAILURE(status)) {
        delete c;
        status = U_ZERO_ERROR;
        c = icu::Collator::createInstance(icu::Locale::getRoot(), status);
        if (U_FAILURE(status)) {
            delete c;
            log::warning("No collation is available; list headings sort by character codes");
            return nullptr;
        }
    }
    c->setStrength(icu::Collator::TERTIARY);
    return c;
}

// The user's locale, or the root collation when the environment names none: with LANG unset or
// "C", ICU reports en_US_POSIX, whose collation orders by character codes.
icu::Locale userLocale() {
    const icu::Locale& locale = icu::Locale::getDefault();
    const std::string name = locale.getName();
    if (name.empty() || name == "en_US_POSIX" || name == "c" || name == "C" || name == "POSIX")
        return icu::Locale::getRoot();
    return locale;
}

icu::Collator* current() {
    auto& c = collator();
    if (!c) c.reset(makeCollator(userLocale()));
    return c.get();
}

}  // namespace

void setCollationLocale(const char* localeName) {
    collator().reset(makeCollator(*localeName ? icu::Locale(localeName) : userLocale()));
}

std::int32_t CompareListElements(const ListItem& a, const ListItem& b) {
    icu::Collator* c = current();
    if (!c) return a.heading.compare(b.heading);
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = c->compareUTF8(a.heading, b.heading, status);
    if (U_FAILURE(status)) return a.heading.compare(b.heading);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

bool passesListFilter(std::string_view heading, std::string_view filter) {
    return filter.empty() || filter == "A" || heading.find(filter) != std::string_view::npos;
}

}  // namespace stagehand
