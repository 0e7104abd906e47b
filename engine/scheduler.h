// Per-node timed callbacks. A callback scheduled during a frame starts
// counting from that moment; it never receives the frame it was made in.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"

namespace eng {

class Scheduler {
public:
    static constexpr unsigned kForever = ~0u;
    void schedule(Node* owner, TimerFn fn, float interval, unsigned repeat, float delay, const std::string& key);
    void unschedule(Node* owner, const std::string& key);
    void unscheduleAllFor(Node* owner);
    // Everything but the per-frame update (scheduleUpdate).
    void unscheduleAllExceptUpdateFor(Node* owner);
    bool isScheduled(const Node* owner, const std::string& key) const;
    void update(float dt);
    void clear();
    size_t size() const { return timers_.size(); }

private:
    struct Timer {
        Node* owner;
        std::string key;
        TimerFn fn;
        double interval;
        double delay;
        unsigned repeat;  // runs left after the first; kForever for endless
        double elapsed = 0;
        bool first = true;
        bool dead = false;
        bool fresh = true;  // made during the current update: waits for the next frame
        bool isUpdate = false;
    };
    std::vector<Timer> timers_;
    bool updating_ = false;
    friend class Node;
};

}  // namespace eng
