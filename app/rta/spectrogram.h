// The spectrogram's data: a ring of the last columns of band levels (one column per frame, the
// newest replacing the oldest) and their colours on a perceptually uniform map (viridis) over a
// chosen dB range, one RGBA row of pixels per column for a texture updated a column at a time.
// Pure code; push and colourColumn allocate nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace stagehand::rta {

struct Rgba {
    std::uint8_t r, g, b, a;
};

// The viridis map at t in 0..1 (clamped): dark blue-violet through teal to yellow.
Rgba viridis(double t);

class Spectrogram {
  public:
    Spectrogram(std::size_t bandCount, std::size_t columns);

    std::size_t bandCount() const { return bandCount_; }
    std::size_t columns() const { return columns_; }
    std::size_t written() const { return written_; }  // columns pushed since the clear
    // The ring slot the newest column went into (the texture column to update).
    std::size_t newestSlot() const { return (written_ + columns_ - 1) % columns_; }

    // levels: bandCount() values in dB (fewer are padded with the floor, extra ignored).
    void push(std::span<const float> levels);
    void clear();
    // Column age 0 = the newest; band levels in dB.
    std::span<const float> column(std::size_t age) const;
    // The colours of a ring slot's column over [lowDb, highDb], band 0 first.
    void colourSlot(std::size_t slot, float lowDb, float highDb, std::span<Rgba> out) const;

  private:
    std::size_t bandCount_, columns_;
    std::size_t written_ = 0;
    std::vector<float> levels_;  // columns × bands, by slot
};

}  // namespace stagehand::rta
