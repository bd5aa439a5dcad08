// The meter's self-test page; see self_test_page.h.
#include "app/meter/self_test_page.h"

#include <string>
#include <vector>

#include "app/meter/meter_selftest.h"
#include "engine/core/scene_object.h"
#include "engine/ui/label.h"

namespace stagehand {
namespace {

void setText(const Ref<TextLabel>& label, const std::string& text) {
    if (TextLabel* l = label.get(); l && l->text != text) l->text = text;
}

}  // namespace

void SelfTestPage::show(bool shown) {
    if (SceneObject* p = meterPage.get()) p->setActive(!shown);
    if (SceneObject* p = page.get()) p->setActive(shown);
    if (shown && !done_) {
        // Run at the next frame, once the page has been drawn with this notice.
        setText(summary, "Running the self-test...");
        wait_ = 2;
    }
}

void SelfTestPage::onFrame() {
    if (wait_ > 0 && --wait_ == 0) run();
}

void SelfTestPage::run() {
    done_ = true;
    const std::vector<meter::SelfTestRow> rows = meter::runSelfTest(sampleRate);
    const auto texts = selfTestColumns(rows);
    for (std::size_t i = 0; i < texts.size() && i < columns.size(); ++i)
        setText(columns[i], texts[i]);
    setText(summary,
            "Self-test at " + std::to_string(sampleRate) + " Hz: " + selfTestSummary(rows));
}

}  // namespace stagehand
