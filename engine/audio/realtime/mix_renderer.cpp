// The render path; see mix_renderer.h. render() and everything it calls run on the audio thread.
#include "engine/audio/realtime/mix_renderer.h"

#include <algorithm>

#include "engine/audio/realtime/capture_session.h"
#include "engine/audio/realtime/flush_to_zero.h"
#include "engine/audio/realtime/mix_graph.h"
#include "engine/audio/realtime/voice.h"

namespace stagehand::realtime {

namespace {

// Removes the first occurrence of item from the first count entries, keeping their order.
template <class T, std::size_t N>
void removeKeepingOrder(std::array<T*, N>& items, std::size_t& count, T* item) {
    auto end = items.begin() + std::ptrdiff_t(count);
    auto it = std::find(items.begin(), end, item);
    if (it == end) return;
    std::copy(it + 1, end, it);
    --count;
}

// into[s] += the buses' samples, added in the buses' order (the same sums as one bus at a time).
// Built for the baseline and, on x86-64, for processors with 256-bit vectors.
#if defined(__x86_64__) && defined(__OPTIMIZE__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("arch=x86-64-v3", "default")))
#endif
void addBuses(float* __restrict into, MixGroup* const* groups, std::size_t count,
              std::size_t samples) {
    const float* __restrict a = groups[0]->bus();
    const float* __restrict b = count > 1 ? groups[1]->bus() : nullptr;
    const float* __restrict c = count > 2 ? groups[2]->bus() : nullptr;
    const float* __restrict d = count > 3 ? groups[3]->bus() : nullptr;
    switch (count) {
        case 1:
            for (std::size_t s = 0; s < samples; ++s) into[s] += a[s];
            break;
        case 2:
            for (std::size_t s = 0; s < samples; ++s) into[s] = into[s] + a[s] + b[s];
            break;
        case 3:
            for (std::size_t s = 0; s < samples; ++s) into[s] = into[s] + a[s] + b[s] + c[s];
            break;
        default:
            for (std::size_t s = 0; s < samples; ++s) into[s] = into[s] + a[s] + b[s] + c[s] + d[s];
            break;
    }
}

template <class T, std::size_t N>
void append(std::array<T*, N>& items, std::size_t& count, T* item) {
    if (count < N && item) items[count++] = item;
}

}  // namespace

MixRenderer::MixRenderer(int sampleRate, std::size_t commandCapacity)
    : sampleRate_(sampleRate), commands_(commandCapacity) {}

std::uint64_t MixRenderer::applyCommands() noexcept {
    AudioCommand c;
    std::uint64_t last = 0;
    while (commands_.pop(c)) {
        apply(c);
        last = c.serial;
    }
    return last;
}

void MixRenderer::apply(const AudioCommand& c) noexcept {
    using Kind = AudioCommand::Kind;
    switch (c.kind) {
        case Kind::AddVoice:
            append(voices_, voiceCount_, c.voice);
            break;
        case Kind::RemoveVoice:
            removeKeepingOrder(voices_, voiceCount_, c.voice);
            break;
        case Kind::SetClip:
            c.voice->setClip(c.clip);
            break;
        case Kind::SetLoop:
            c.voice->setLoop(c.flag);
            break;
        case Kind::SetRoute:
            c.voice->setRoute(c.route);
            break;
        case Kind::SetInsert:
            c.voice->setInsert(c.insert);
            break;
        case Kind::Play:
            c.voice->play(c.frames);
            break;
        case Kind::Pause:
            c.voice->pause();
            break;
        case Kind::Resume:
            c.voice->resume();
            break;
        case Kind::Stop:
            c.voice->stop();
            break;
        case Kind::SetGraph:
            graph_ = c.graph;
            if (graph_)
                for (int g : graph_->order()) graph_->group(std::size_t(g)).beginBlock();
            break;
        case Kind::AddCapture:
            append(captures_, captureCount_, c.capture);
            break;
        case Kind::RemoveCapture:
            removeKeepingOrder(captures_, captureCount_, c.capture);
            break;
    }
    // Voices take their first block's gains at once when they join mid-block.
    if (c.kind == Kind::AddVoice && c.voice) c.voice->beginBlock();
}

float* MixRenderer::busFor(int route, std::size_t frames) noexcept {
    if (!graph_) return plainBus_.data();
    if (route < 0 || std::size_t(route) >= graph_->size()) route = graph_->master();
    return graph_->group(std::size_t(route)).openBus(frames);
}

void MixRenderer::beginBlock() noexcept {
    for (std::size_t i = 0; i < voiceCount_; ++i) voices_[i]->beginBlock();
    if (graph_)
        for (int g : graph_->order()) graph_->group(std::size_t(g)).beginBlock();
}

void MixRenderer::renderChunk(float* out, std::size_t offset, std::size_t frames) noexcept {
    const std::size_t samples = frames * kOutputChannels;
    if (graph_)
        for (int g : graph_->order()) graph_->group(std::size_t(g)).startChunk();
    else
        std::fill_n(plainBus_.begin(), samples, 0.0f);

    for (std::size_t i = 0; i < voiceCount_; ++i)
        voices_[i]->render(busFor(voices_[i]->route(), frames), offset, frames);

    const float* master = plainBus_.data();
    if (graph_) {
        const auto& order = graph_->order();
        for (std::size_t i = 0; i < order.size();) {
            const std::size_t batchSize = std::min(graph_->batchAt(i), order.size() - i);
            // Groups that would only turn silence into silence are left out: adding their zeros
            // into the parent would not change a sum.
            MixGroup* batch[FilterChain::kMaxChains] = {};
            std::size_t done = 0;
            for (std::size_t k = 0; k < batchSize; ++k) {
                MixGroup& g = graph_->group(std::size_t(order[i + k]));
                if (g.silentThisChunk()) continue;
                g.openBus(frames);
                batch[done++] = &g;
            }
            if (done > 0) MixGroup::processTogether(batch, done, offset, frames);
            // Siblings next to each other in the batch add into their parent in one pass.
            for (std::size_t k = 0; k < done;) {
                const int parent = batch[k]->parent();
                std::size_t siblings = 1;
                while (k + siblings < done && batch[k + siblings]->parent() == parent) ++siblings;
                if (parent >= 0)
                    addBuses(graph_->group(std::size_t(parent)).openBus(frames), batch + k,
                             siblings, samples);
                k += siblings;
            }
            i += batchSize;
        }
        master = graph_->group(std::size_t(graph_->master())).openBus(frames);
    }
    std::copy_n(master, samples, out);
    outputTap_.write(master, frames);
}

void MixRenderer::render(float* out, std::size_t frames) noexcept {
    // Decays into silence stay out of subnormals (and the caller's mode comes back afterwards).
    const FlushToZeroScope flushToZero;
    const std::uint64_t applied = applyCommands();
    for (std::size_t i = 0; i < captureCount_; ++i) captures_[i]->render(frames);

    std::size_t done = 0;
    while (done < frames) {
        const std::size_t offset = std::size_t(frame_ % kControlFrames);
        const std::size_t n = std::min(frames - done, kControlFrames - offset);
        if (offset == 0) beginBlock();
        renderChunk(out + done * kOutputChannels, offset, n);
        done += n;
        frame_ += n;
    }
    for (std::size_t i = 0; i < voiceCount_; ++i) voices_[i]->publish();
    rendered_.store(frame_, std::memory_order_release);
    // Only now: what the main thread reads once a command counts as applied (positions, playing
    // flags) already shows its effect.
    if (applied != 0) applied_.store(applied, std::memory_order_release);
}

}  // namespace stagehand::realtime
