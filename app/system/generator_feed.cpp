// The measurement signal played by a sound source; see generator_feed.h.
#include "app/system/generator_feed.h"

namespace stagehand::system {

// The starting level is read back from the generator, not from the argument, so appliedLevel_
// matches what the generator really holds. This needs generator_ declared before appliedLevel_,
// and that before level_.
GeneratorFeed::GeneratorFeed(const GeneratorSettings& settings, double sampleRate)
    : settings_(settings),
      generator_(settings, sampleRate),
      appliedLevel_(generator_.settings().levelDbfs),
      level_(appliedLevel_) {}

void GeneratorFeed::render(float* out, std::size_t frames) noexcept {
    const double level = level_.load(std::memory_order_relaxed);
    if (level != appliedLevel_) {
        generator_.setLevelDbfs(level);
        appliedLevel_ = level;
    }
    generator_.setMuted(muted_.load(std::memory_order_relaxed));
    generator_.render(out, frames);
    // Published after rendering, so played() doesn't count samples before they have been produced.
    played_.store(generator_.position(), std::memory_order_release);
}

void GeneratorFeed::restart() noexcept {
    generator_.restart();
    played_.store(0, std::memory_order_release);
}

}  // namespace stagehand::system
