// The base of every gesture recogniser: the screen rectangle in which its touches must begin,
// the handlers it reports to, its state and a reset. Main thread only. Recognisers are shared:
// the component that made one and the gesture facility that feeds it both hold it.
//
// A recogniser follows the touches that went down inside its boundary while it was listening;
// the subclass turns them into reports. Each report calls every handler, in the order added.
// Touches have one owner (touch_claims.h): a recogniser that claims takes its touches when it
// recognises its gesture, before its first report, and from then on no button, scroll view or other
// recogniser gets them; a touch owned by someone else is not followed, and a recogniser whose
// followed touch is taken starts over.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/input/gestures/gesture_frame.h"

namespace stagehand {

// Waiting: no touch followed. Possible: touches followed, not yet recognised. Active: recognised
// (continuous gestures keep reporting). Ended: over, until every followed touch has lifted.
// Failed: will not be recognised until every followed touch has lifted.
enum class GestureState { Waiting, Possible, Active, Ended, Failed };

class GestureRecognizer {
  public:
    using Handler = std::function<void(GestureRecognizer&)>;

    GestureRecognizer() = default;
    virtual ~GestureRecognizer() = default;
    GestureRecognizer(const GestureRecognizer&) = delete;
    GestureRecognizer& operator=(const GestureRecognizer&) = delete;

    void addHandler(Handler handler) { handlers_.push_back(std::move(handler)); }
    void clearHandlers() { handlers_.clear(); }

    // Touches must go down inside this screen rectangle (pixels from the bottom-left corner);
    // none: anywhere on the screen.
    void setBoundary(std::optional<Rect> boundary) { boundary_ = boundary; }
    const std::optional<Rect>& boundary() const { return boundary_; }

    // Whether recognising takes the touches (on by default; a tap shares its touch, see there).
    void setClaimsTouches(bool on) { claimsTouches_ = on; }
    bool claimsTouches() const { return claimsTouches_; }

    GestureState state() const { return state_; }
    // Where the gesture is: the tap's point, the fingers' centre, the turning finger.
    Vec2 focus() const { return focus_; }

    // Forgets the gesture in progress; the touches down now are ignored until they lift.
    void reset();

    // One frame of touches (called by the gesture facility).
    void update(const GestureFrame& frame);

  protected:
    // The followed touches of this frame, in the order they went down (ended ones included in
    // their last frame). Called every frame, also with none.
    virtual void track(const GestureFrame& frame, std::span<const Touch> followed) = 0;
    virtual void clear() {}

    // Active claims the followed touches (when claiming is on).
    void setState(GestureState s);
    void setFocus(Vec2 p) { focus_ = p; }
    void report();

  private:
    bool isFollowed(int id) const;
    bool isIgnored(int id) const;
    bool takenByOther(int id) const { return claims_ && claims_->heldByOther(id, this); }
    void claimFollowed();

    std::vector<Handler> handlers_;
    bool claimsTouches_ = true;
    TouchClaims* claims_ = nullptr;  // the frame's table, during update only
    std::optional<Rect> boundary_;
    GestureState state_ = GestureState::Waiting;
    Vec2 focus_;
    std::vector<int> followedIds_;
    std::vector<int> ignoredIds_;
    std::vector<int> lastSeenIds_;  // touches down at the last update
    std::vector<Touch> followedScratch_;
};

// Distance between two screen points.
float distanceBetween(Vec2 a, Vec2 b);
// Whether a touch has gone more than this many centimetres from where it went down.
bool movedFarther(const Touch& touch, float centimetres, const GestureFrame& frame);

}  // namespace stagehand
