/*
 * Keeps a list of timers and fires those that are due as frame time is added. Callbacks may
 * schedule or unschedule while update walks the list, so removal marks timers dead and new ones
 * stay fresh until the pass ends. Dead entries are swept out at the end of update, or at once by
 * unscheduleAllFor outside a pass.
 */
#include "engine/scheduler.h"

#include <algorithm>

namespace eng {

namespace {
// Lets a timer fire when its summed frame times fall just short of the due time through rounding.
constexpr double kEps = 1e-6;
}

void Scheduler::schedule(Node* owner, TimerFn fn, float interval, unsigned repeat, float delay,
                         const std::string& key) {
    // Scheduling a key again replaces its timer.
    for (auto& t : timers_)
        if (t.owner == owner && t.key == key && !t.dead) t.dead = true;
    Timer t;
    t.owner = owner;
    t.key = key;
    t.fn = std::move(fn);
    t.interval = interval;
    t.delay = delay;
    t.repeat = repeat;
    t.fresh = updating_;
    t.isUpdate = key == "__update";
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(Node* owner, const std::string& key) {
    for (auto& t : timers_)
        if (t.owner == owner && t.key == key) t.dead = true;
}

void Scheduler::unscheduleAllFor(Node* owner) {
    for (auto& t : timers_)
        if (t.owner == owner) t.dead = true;
    // Erasing during a pass would shift the entries that update is indexing.
    if (!updating_)
        timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                      timers_.end());
}

void Scheduler::unscheduleAllExceptUpdateFor(Node* owner) {
    for (auto& t : timers_)
        if (t.owner == owner && !t.isUpdate) t.dead = true;
}

bool Scheduler::isScheduled(const Node* owner, const std::string& key) const {
    for (auto& t : timers_)
        if (t.owner == owner && t.key == key && !t.dead) return true;
    return false;
}

void Scheduler::update(float dt) {
    updating_ = true;
    // Timers run in the order they were scheduled; a timer made during this
    // pass waits for the next frame.
    for (size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].dead || timers_[i].fresh) continue;
        timers_[i].elapsed += dt;
        // A timer can fire more than once in a long frame; a per-frame
        // callback (interval 0) fires once.
        for (int guard = 0; guard < 100; ++guard) {
            Timer& t = timers_[i];
            if (t.dead) break;
            // The first firing waits for the delay if there is one, otherwise for one interval.
            double due = t.first ? t.delay + (t.delay > 0 ? 0 : t.interval) : t.interval;
            if (t.interval <= 0 && !t.first) due = 0;
            if (t.elapsed < due - kEps) break;
            float firedDt = float(t.interval <= 0 ? dt : std::max(due, double(dt)));
            // The remainder carries over: interval 0.5 with 1.2 elapsed fires twice and leaves
            // 0.2.
            t.elapsed -= due;
            if (t.elapsed < 0) t.elapsed = 0;
            bool last = false;
            // The first firing is not counted against repeat, so repeat 3 gives 4 firings and
            // repeat 0 gives one.
            if (!t.first && t.repeat != kForever) {
                if (t.repeat > 0) --t.repeat;
                if (t.repeat == 0) last = true;
            } else if (t.first) {
                t.first = false;
                if (t.repeat == 0) last = true;
            }
            // Marked before the call, so a callback that schedules the same key again gets a new
            // timer that survives.
            if (last) t.dead = true;
            TimerFn fn = t.fn;  // the callback may schedule more and reallocate
            fn(firedDt);
            // Indexed afresh, since the callback may have moved the vector's storage and left t
            // dangling.
            if (timers_[i].interval <= 0) break;
        }
    }
    for (auto& t : timers_) t.fresh = false;
    updating_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }), timers_.end());
}

void Scheduler::clear() { timers_.clear(); }

}  // namespace eng
