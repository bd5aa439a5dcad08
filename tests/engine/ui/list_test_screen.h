// A test helper: a long list in a scroll view, shaped like the app's lists (each entry a column
// of a heading panel with its text and a closed body), in the UI test world.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/label.h"
#include "engine/ui/layout/fit_to_content.h"
#include "engine/ui/layout/layout_size.h"
#include "engine/ui/layout/linear_layout.h"
#include "engine/ui/widgets/scroll_view.h"
#include "ui_test_world.h"

namespace stagehand::testing {

struct ListTestScreen {
    ScrollView* view = nullptr;
    UiRect* content = nullptr;
    std::vector<SceneObject*> entries;
    std::vector<TextLabel*> headings;

    // A 400 x 800 view (200 x 400 pixels, centred) over `count` entries of about 130 units.
    void build(UiTestWorld& w, int count) {
        w.build([&](SceneObject& canvas) {
            SceneObject& viewObject = element(canvas, "View", {0.5f, 0.5f}, {0, 0}, {400, 800});
            viewObject.add<UiImage>();
            view = &viewObject.add<ScrollView>();
            SceneObject& column = viewObject.createChild("Content");
            content = &column.add<UiRect>();
            content->anchorMin = {0, 1};
            content->anchorMax = {1, 1};
            content->pivot = {0.5f, 1};
            content->size = {0, 0};
            column.add<VerticalLayout>().spacing = 10;
            column.add<FitToContent>().vertical = FitToContent::Fit::Preferred;
            view->content = content;
            for (int i = 0; i < count; ++i) addEntry(column, i);
        });
    }

    void addEntry(SceneObject& column, int index) {
        SceneObject& entry = column.createChild("Entry " + std::to_string(index));
        entry.add<UiRect>();
        entry.add<VerticalLayout>();
        SceneObject& heading = entry.createChild("Heading");
        heading.add<UiRect>();
        heading.add<UiImage>();
        heading.add<VerticalLayout>().padding = {10, 10, 10, 10};
        heading.add<LayoutSize>().minHeight = 120;
        SceneObject& text = heading.createChild("Text");
        text.add<UiRect>();
        TextLabel& label = text.add<TextLabel>();
        label.text = "Term " + std::to_string(index);
        label.fontSize = 40;
        SceneObject& body = entry.createChild("Body");
        body.add<UiRect>();
        body.add<UiImage>();
        body.add<VerticalLayout>();
        SceneObject& bodyText = body.createChild("Text");
        bodyText.add<UiRect>();
        bodyText.add<TextLabel>().text = "What the term means, in a few words.";
        body.setActive(false);
        entries.push_back(&entry);
        headings.push_back(&label);
    }
};

}  // namespace stagehand::testing
