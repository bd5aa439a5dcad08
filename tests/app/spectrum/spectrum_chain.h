// Test helper: a spectrum source whose band levels the test writes (it has no profile), a filter on
// the same object and level objects below it, in a world with no services. Levels step when the
// test says. Main thread only; the world owns everything.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/spectrum/level.h"
#include "app/spectrum/spectrum_filter.h"
#include "app/spectrum/spectrum_source.h"
#include "world_fixture.h"

namespace stagehand::testing {

class SpectrumChainTest : public WorldTest {
  protected:
    SpectrumChainTest()
        : root(world.createObject("Analyzer")),
          source(root.add<SpectrumSource>()),
          filter(root.add<SpectrumFilter>()) {
        // Without a profile the source leaves its levels to the test.
        source.levels = {0};
        filter.InheritDependencies();
    }
    Level& makeLevel(SceneObject* parent = nullptr, const std::string& name = "Bar") {
        return world.createObject(name, parent ? parent : &root).add<Level>();
    }
    // Steps a level once per value with the single band reading that value.
    void feed(Level& level, const std::vector<float>& values, float seconds = 0.1f) {
        for (float v : values) {
            source.levels[0] = v;
            level.step(seconds);
        }
    }

    SceneObject& root;
    SpectrumSource& source;
    SpectrumFilter& filter;
};

}  // namespace stagehand::testing
