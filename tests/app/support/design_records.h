// The records the design makes process-wide (the navigation record, the dialogs' template names
// and localisation switch, the remembered scroll positions, the info panel, the meter's
// microphone flags, the indicator bars' analyzer, the line drawing's caches), put back to their
// start-of-run values. Every test of a program that includes this header starts with them so
// (a listener added once per program), and fixtures may call resetDesignRecords() when they make
// a second world, so that no world sees what another left there. Main thread only.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/common/settings.h"
#include "app/content/info_box.h"
#include "app/content/scroll_view_position.h"
#include "app/dialogs/menu_box.h"
#include "app/dialogs/message_box.h"
#include "app/meter/audio_levels.h"
#include "app/meter/indicator_element.h"
#include "app/visuals/draw_gl.h"

namespace stagehand::testing {

inline void resetDesignRecords() {
    Settings::reset();
    MessageBox::PrefabResourceName = "Message Box";
    MessageBox::Localize = [](const std::string& s) { return s; };
    MessageBox::LocalizeTitleAndMessage = false;
    MenuBox::PrefabResourceName = "Menu Box";
    ScrollViewPosition::savedPositions = {1, 1};
    ScrollViewPosition::positionsByText.clear();
    InfoBox::box.reset();
    AudioLevels::micReady = false;
    AudioLevels::micNotAvailable = false;
    IndicatorElement::analyzer.reset();
    DrawGL::vertexCache = {0, 0, 0};
    DrawGL::colorCache = {0, 0, 0, 0};
    DrawGL::firstVertex = true;
}

class DesignRecordsReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetDesignRecords(); }
};

inline const bool kDesignRecordsResetEachTest = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DesignRecordsReset);
    return true;
}();

}  // namespace stagehand::testing
