// What the main thread asks of the audio thread, one plain record per request, sent through the
// renderer's preallocated queue in order. Objects named by pointer are owned by the main thread and
// kept alive until the audio thread has applied a later command (see CommandLink).
#pragma once

#include <cstdint>

#include "engine/audio/realtime/clip_data.h"

namespace stagehand::realtime {

class Voice;
class MixGraph;
class CaptureSession;
class VoiceInsert;

struct AudioCommand {
    enum class Kind : std::uint8_t {
        AddVoice,
        RemoveVoice,
        SetClip,
        SetLoop,
        SetRoute,
        SetInsert,  // null: none
        Play,       // from the start after `frames` output frames (0: at once)
        Pause,
        Resume,
        Stop,
        SetGraph,
        AddCapture,
        RemoveCapture,
    };

    Kind kind = Kind::Stop;
    std::uint64_t serial = 0;  // set by the sender
    Voice* voice = nullptr;
    MixGraph* graph = nullptr;
    CaptureSession* capture = nullptr;
    VoiceInsert* insert = nullptr;
    ClipData clip{};
    std::int64_t frames = 0;
    int route = -1;
    bool flag = false;
};

}  // namespace stagehand::realtime
