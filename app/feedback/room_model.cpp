// Seeded rooms for the ringing trainer; see room_model.h.
#include "app/feedback/room_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/feedback/sections.h"

namespace stagehand {

namespace {

// A small generator of our own, so a seed gives the same room with any standard library.
struct Draw {
    std::uint32_t state;
    double uniform(double lo, double hi) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return lo + (hi - lo) * (double(state) / 4294967296.0);
    }
};

}  // namespace

std::complex<double> RoomModel::response(double frequency) const {
    std::complex<double> sum = leak;
    for (const RoomResonance& r : resonances)
        sum += r.gain *
               responseAt(bandPassSection(r.frequency, r.q, sampleRate), frequency, sampleRate);
    const double delay = double(delaySamples) / sampleRate;
    return sum * std::polar(1.0, -2 * std::numbers::pi * frequency * delay);
}

RoomModel drawRoom(std::uint32_t seed, int sampleRate) {
    Draw draw{seed * 2654435761u + 12345u};
    for (int i = 0; i < 4; ++i) draw.uniform(0, 1);  // stir a small seed
    RoomModel room;
    room.sampleRate = sampleRate;
    room.delaySamples = int(std::lround(
        draw.uniform(RoomModel::kShortestDelay, RoomModel::kLongestDelay) * sampleRate));
    std::size_t strongest = 0;
    for (std::size_t i = 0; i < RoomModel::kResonances; ++i) {
        RoomResonance& r = room.resonances[i];
        r.frequency = 250 * std::pow(20.0, draw.uniform(0, 1));
        r.q = draw.uniform(4, 12);
        r.gain = draw.uniform(0.4, 1.0);
        if (r.gain > room.resonances[strongest].gain) strongest = i;
    }
    room.resonances[strongest].gain = 1;
    return room;
}

}  // namespace stagehand
