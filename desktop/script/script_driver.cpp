// Running scripts frame by frame. Main thread only.
#include "desktop/script/script_driver.h"

#include <algorithm>
#include <cmath>

#include "desktop/script/scene_dump.h"
#include "desktop/script/ui_query.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/platform/text_entry.h"
#include "engine/render/render_service.h"
#include "engine/render/text/utf8.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/widgets/scroll_view.h"

namespace stagehand {
namespace {

constexpr int kPinchFingerA = 1;
constexpr int kPinchFingerB = 2;
constexpr int kPointerFinger = 1;
// Bringing an element into view: drags of at most this share of the view, at most this many.
constexpr float kScrollShare = 0.6f;
constexpr int kScrollAttempts = 40;
// How long a tap on a label waits for its element to become tappable.
constexpr double kPatienceSeconds = 1.0;

bool containsText(const std::vector<std::string>& texts, const std::string& words) {
    for (const std::string& t : texts)
        if (t.find(words) != std::string::npos) return true;
    return false;
}

// The text cut before each byte that starts a UTF-8 sequence (or stands alone).
std::vector<std::string> splitCodePoints(const std::string& text) {
    std::vector<std::string> parts;
    for (char c : text) {
        if (parts.empty() || !continuesCodePoint(c)) parts.emplace_back();
        parts.back().push_back(c);
    }
    return parts;
}

}  // namespace

ScriptDriver::ScriptDriver(Script script, ScriptEnvironment environment)
    : script_(std::move(script)), env_(std::move(environment)) {}

void ScriptDriver::fail(const std::string& why) {
    failure_ = "script " + script_.name + " line " + std::to_string(current_ ? current_->line : 0) +
               ": " + (current_ ? current_->source : std::string()) + ": " + why;
}

Vec2 ScriptDriver::toScreen(float x, float yFromTop) const {
    return {x, UiSystem::screenSize(env_.world).y - yFromTop};
}

void ScriptDriver::pointerDown(Vec2 p) {
    if (env_.device == DeviceType::Desktop) {
        env_.input.push(InputEvent::mouseMove(p));
        env_.input.push(InputEvent::mouseDown(p));
    } else {
        env_.input.push(InputEvent::touchDown(kPointerFinger, p));
    }
}

void ScriptDriver::pointerMove(Vec2 p) {
    env_.input.push(env_.device == DeviceType::Desktop ? InputEvent::mouseMove(p)
                                                       : InputEvent::touchMove(kPointerFinger, p));
}

void ScriptDriver::pointerUp(Vec2 p) {
    env_.input.push(env_.device == DeviceType::Desktop ? InputEvent::mouseUp(p)
                                                       : InputEvent::touchUp(kPointerFinger, p));
}

void ScriptDriver::queueTapAt(Vec2 p) {
    steps_.push_back([this, p] {
        pointerDown(p);
        return Outcome::Next;
    });
    steps_.push_back([this, p] {
        pointerUp(p);
        return Outcome::Next;
    });
}

void ScriptDriver::queueEachFrame(int frames, std::function<void(float share)> each) {
    if (frames <= 0) return;
    steps_.push_back([frames, each = std::move(each), done = 0]() mutable {
        ++done;
        if (each) each(static_cast<float>(done) / static_cast<float>(frames));
        return done < frames ? Outcome::Repeat : Outcome::Next;
    });
}

void ScriptDriver::queueDrag(Vec2 from, Vec2 to, int frames, int holdFrames, int settleFrames) {
    steps_.push_back([this, from] {
        pointerDown(from);
        return Outcome::Next;
    });
    queueEachFrame(frames,
                   [this, from, to](float share) { pointerMove(from + (to - from) * share); });
    queueEachFrame(holdFrames, {});
    steps_.push_back([this, to] {
        pointerUp(to);
        return Outcome::Next;
    });
    queueEachFrame(settleFrames, {});
}

ScriptDriver::Step ScriptDriver::waitFor(float seconds, std::function<void()> atEnd) {
    auto until = std::make_shared<double>(-1);
    return [this, seconds, until, atEnd = std::move(atEnd)] {
        const double now = env_.world.clock().sinceStart;
        if (*until < 0) *until = now + static_cast<double>(seconds);
        // Frames last whole steps: stop at the frame closest to the time.
        const double frame = static_cast<double>(env_.world.clock().frameSeconds);
        if (now + frame * 0.5 < *until) return Outcome::Repeat;
        if (atEnd) atEnd();
        return Outcome::Next;
    };
}

std::filesystem::path ScriptDriver::outFile(const std::string& name, const char* extension) const {
    std::filesystem::path p = env_.outDir / name;
    if (p.extension() != extension) p += extension;
    return p;
}

ScriptDriver::Outcome ScriptDriver::planLabelTap(const std::shared_ptr<LabelTap>& tap) {
    const double now = env_.world.clock().sinceStart;
    if (tap->firstTry < 0) tap->firstTry = now;
    std::string why;
    const auto target = findTapTarget(env_.world, tap->text, &why);
    if (!target) {
        if (tap->optional) return Outcome::Next;
        fail("no interactable element shows \"" + tap->text + "\": " + why);
        return Outcome::Fail;
    }
    if (target->reachable) {
        queueTapAt(target->point);
        return Outcome::Next;
    }
    if (tap->optional) return Outcome::Next;  // shown but not reachable now: skipped
    ScrollView* scroller = target->scroller;
    const UiRect* view = scroller ? scroller->viewRect() : nullptr;
    if (!view || !scroller->acceptsDrag()) {
        // Not yet tappable (fading in, covered for a moment): look again for a while.
        if (now - tap->firstTry < kPatienceSeconds) return Outcome::Repeat;
        fail("\"" + tap->text + "\" cannot be tapped: " + target->notReachable);
        return Outcome::Fail;
    }
    const Vec2 position = scroller->normalizedPosition();
    if (tap->drags >= kScrollAttempts || (tap->lastPosition && position == *tap->lastPosition)) {
        // Scrolled out of view, or in view under something scrolling does not move it from.
        if (target->notReachable.starts_with("it is covered"))
            fail("\"" + tap->text + "\" cannot be tapped: " + target->notReachable);
        else
            fail("scrolling does not bring \"" + tap->text + "\" into view");
        return Outcome::Fail;
    }
    // Drag the content so that the element comes towards the middle of the view.
    const Rect v = screenBounds(*view, target->element.space);
    const Vec2 centre = v.center();
    Vec2 shift = centre - target->point;
    if (!scroller->horizontal) shift.x = 0;
    if (!scroller->vertical) shift.y = 0;
    shift.x = std::clamp(shift.x, -v.width * kScrollShare, v.width * kScrollShare);
    shift.y = std::clamp(shift.y, -v.height * kScrollShare, v.height * kScrollShare);
    queueDrag(centre - shift * 0.5f, centre + shift * 0.5f, 12, 20, 12);
    ++tap->drags;
    tap->lastPosition = position;
    steps_.push_back([this, tap] { return planLabelTap(tap); });
    return Outcome::Next;
}

void ScriptDriver::expand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    const auto& n = c.numbers;
    auto once = [this](std::function<Outcome()> f) { steps_.push_back(std::move(f)); };
    switch (c.kind) {
        case K::WaitFrames:
            queueEachFrame(c.frames, {});
            break;
        case K::WaitSeconds:
            once(waitFor(n[0], {}));
            break;
        case K::Tap:
            queueTapAt(toScreen(n[0], n[1]));
            break;
        case K::TapLabel:
        case K::TapLabelIfShown: {
            auto tap = std::make_shared<LabelTap>();
            tap->text = c.text;
            tap->optional = c.kind == K::TapLabelIfShown;
            once([this, tap] { return planLabelTap(tap); });
        } break;
        case K::Drag:
            queueDrag(toScreen(n[0], n[1]), toScreen(n[2], n[3]), c.frames, 0, 0);
            break;
        case K::Pinch: {
            const Vec2 centre = toScreen(n[0], n[1]);
            const float from = n[2] * 0.5f, to = n[3] * 0.5f;
            once([this, centre, from] {
                env_.input.push(InputEvent::touchDown(kPinchFingerA, centre - Vec2{from, 0}));
                env_.input.push(InputEvent::touchDown(kPinchFingerB, centre + Vec2{from, 0}));
                return Outcome::Next;
            });
            queueEachFrame(c.frames, [this, centre, from, to](float share) {
                const float half = from + (to - from) * share;
                env_.input.push(InputEvent::touchMove(kPinchFingerA, centre - Vec2{half, 0}));
                env_.input.push(InputEvent::touchMove(kPinchFingerB, centre + Vec2{half, 0}));
            });
            once([this, centre, to] {
                env_.input.push(InputEvent::touchUp(kPinchFingerA, centre - Vec2{to, 0}));
                env_.input.push(InputEvent::touchUp(kPinchFingerB, centre + Vec2{to, 0}));
                return Outcome::Next;
            });
            break;
        }
        case K::Hold: {
            const Vec2 p = toScreen(n[0], n[1]);
            once([this, p] {
                pointerDown(p);
                return Outcome::Next;
            });
            once(waitFor(n[2], {}));
            once([this, p] {
                pointerUp(p);
                return Outcome::Next;
            });
            break;
        }
        case K::Key:
            once([this, key = c.key] {
                env_.input.push(InputEvent::keyDown(key));
                return Outcome::Next;
            });
            once([this, key = c.key] {
                env_.input.push(InputEvent::keyUp(key));
                return Outcome::Next;
            });
            break;
        case K::Type: {
            // One character a frame, as a person types; only a focused field takes text.
            once([this] {
                if (platform::textEntryActive()) return Outcome::Next;
                fail("no text field has the focus (tap one first)");
                return Outcome::Fail;
            });
            for (std::string& character : splitCodePoints(c.text))
                once([this, character = std::move(character)] {
                    env_.input.push(InputEvent::typed(character));
                    return Outcome::Next;
                });
            break;
        }
        case K::Compose:
            once([this, text = c.text] {
                env_.input.push(InputEvent::composing(text));
                return Outcome::Next;
            });
            break;
        case K::Resize:
            once([this, width = int(n[0]), height = int(n[1])] {
                env_.input.push(InputEvent::resized(width, height));
                return Outcome::Next;
            });
            break;
        case K::Screenshot:
            once([this, name = c.text] {
                if (!env_.render) {
                    fail("screenshots need the renderer");
                    return Outcome::Fail;
                }
                env_.render->requestScreenshot(outFile(name, ".png"));
                return Outcome::Next;
            });
            break;
        case K::Dump:
            once([this, name = c.text] {
                std::string error;
                if (writeSceneDump(env_.world, outFile(name, ".json"), &error))
                    return Outcome::Next;
                fail(error);
                return Outcome::Fail;
            });
            break;
        case K::ExpectScene:
            once([this, name = c.text] {
                if (env_.world.scenes().isLoaded(name)) return Outcome::Next;
                std::string loaded;
                for (std::size_t i = 0; i < env_.world.scenes().loadedCount(); ++i)
                    loaded += (i ? ", " : "") + env_.world.scenes().loaded(i).name();
                fail("the scene \"" + name + "\" is not loaded (loaded: " + loaded + ")");
                return Outcome::Fail;
            });
            break;
        case K::ExpectText:
        case K::ExpectNoText:
            once([this, words = c.text, wanted = c.kind == K::ExpectText] {
                if (containsText(shownTexts(env_.world), words) == wanted) return Outcome::Next;
                fail(wanted ? "no visible label contains \"" + words + "\""
                            : "a visible label contains \"" + words + "\"");
                return Outcome::Fail;
            });
            break;
        case K::ExpectLog:
            once([this, words = c.text] {
                if (env_.log && env_.log->contains(words)) return Outcome::Next;
                fail("no log line contains \"" + words + "\"");
                return Outcome::Fail;
            });
            break;
        case K::Record: {
            once([this, name = c.text, seconds = n[0]] {
                std::string error;
                if (!env_.recorder) {
                    fail("recording needs the audio output capture, which this run lacks");
                    return Outcome::Fail;
                }
                if (env_.recorder->begin(outFile(name, ".wav"), seconds, &error))
                    return Outcome::Next;
                fail(error);
                return Outcome::Fail;
            });
            once(waitFor(n[0], {}));
            once([this] {
                std::string error;
                if (env_.recorder->finish(&error)) return Outcome::Next;
                fail(error);
                return Outcome::Fail;
            });
            break;
        }
        case K::Quit:
            once([this] {
                log::info("Script asks the app to quit");
                env_.world.quit(0);
                return Outcome::Next;
            });
            break;
    }
}

void ScriptDriver::beforeFrame() {
    if (finished_ || failed()) return;
    // Commands that take no frame of their own (wait 0) give way to the next at once.
    while (steps_.empty()) {
        if (next_ >= script_.commands.size()) {
            finished_ = true;
            log::info("Script " + script_.name + " finished");
            return;
        }
        current_ = &script_.commands[next_++];
        expand(*current_);
    }
    Step step = std::move(steps_.front());
    steps_.pop_front();
    const Outcome outcome = step();
    if (outcome == Outcome::Repeat) steps_.push_front(std::move(step));
    if (outcome == Outcome::Fail && failure_.empty()) fail("failed");
}

}  // namespace stagehand
