// Filling the text screen.
#include "app/content/load_file_to_text_field.h"

#include "app/content/load_file.h"
#include "app/navigation/settings.h"
#include "engine/core/log.h"
#include "engine/resources/resources.h"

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
    const std::string url = Settings::url.value_or("");
    TextResource r = resources::readText(url);
    if (!r.ok()) {
        log::info(r.error + "Error Reading: " + url);
        return;
    }
    appendLines(r.text, label->text);
}

}  // namespace stagehand
