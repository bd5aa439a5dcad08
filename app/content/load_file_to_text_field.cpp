// Filling the text screen.
#include "app/content/load_file_to_text_field.h"

#include "app/common/load_file.h"
#include "app/common/settings.h"
#include "engine/core/log.h"

namespace stagehand {

void LoadFileToTextField::onStart() {
    RichTextLabel* label = t.get();
    if (!label) {
        log::warning("The text screen has no label to fill", &object());
        return;
    }
    if (!Settings::url || Settings::url->empty()) {
        label->text.clear();
        return;
    }
    LoadText();
}

void LoadFileToTextField::LoadText() {
    RichTextLabel* label = t.get();
    if (!label) return;
    label->text.clear();
    label->alignment = TextAlignment::TopLeft;
    label->fontSize = 25;
    label->color = {0, 0, 0, 1};
    // The same reading as LoadFile: lines each followed by a line feed, or empty and a log line.
    label->text = LoadFile().text(Settings::url.value_or(""));
}

}  // namespace stagehand
