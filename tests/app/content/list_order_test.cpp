// Culture-aware ordering of headings and the filter rules.
#include "app/content/list_order.h"

#include <algorithm>
#include <vector>

#include "gtest/gtest.h"

namespace stagehand {
namespace {

std::vector<std::string> sorted(std::vector<std::string> headings) {
    std::vector<ListItem> items;
    for (auto& h : headings) items.emplace_back(h, "");
    std::sort(items.begin(), items.end(),
              [](const ListItem& a, const ListItem& b) { return CompareListElements(a, b) < 0; });
    std::vector<std::string> out;
    for (auto& i : items) out.push_back(i.heading);
    return out;
}

TEST(ListOrderTest, AlphabeticalWithCaseOnlyBreakingTiesAndAccentsInPlace) {
    setCollationLocale("en_US");
    EXPECT_EQ(sorted({"cherry", "Banana", "apple", "banana"}),
              (std::vector<std::string>{"apple", "banana", "Banana", "cherry"}));
    EXPECT_EQ(sorted({"Equaliser", "Échelon", "Delay", "Éclat", "Fader"}),
              (std::vector<std::string>{"Delay", "Échelon", "Éclat", "Equaliser", "Fader"}));
    EXPECT_EQ(CompareListElements({"Gain", ""}, {"Gain", "other text"}), 0);
    setCollationLocale("");
}

TEST(ListOrderTest, WithNoLocaleTheRootCollationStillSortsAlphabetically) {
    setCollationLocale("en_US_POSIX");  // what ICU reports when LANG is unset or "C"
    setCollationLocale("");
    EXPECT_EQ(sorted({"FOH", "Façade", "PFL", "Pad"}),
              (std::vector<std::string>{"Façade", "FOH", "Pad", "PFL"}));
}

TEST(ListOrderTest, FilterTable) {
    struct Case {
        const char* heading;
        const char* filter;
        bool shown;
    };
    for (Case c :
         {Case{"Phantom power", "", true}, Case{"Phantom power", "A", true},
          Case{"Gain", "A", true}, Case{"Phantom power", "P", true}, Case{"Gain", "P", false},
          Case{"DI box", "box", true}, Case{"DI box", "Box", false}, Case{"Feedback", "e", true}}) {
        EXPECT_EQ(passesListFilter(c.heading, c.filter), c.shown) << c.heading << " / " << c.filter;
    }
}

}  // namespace
}  // namespace stagehand
