// Letter tracing: the child follows the current stroke with a finger, point
// by point, from the tracer to the finish marker.
#include <algorithm>
#include <cmath>

#include "autoplay/Autoplay.h"
#include "engine/layer.h"
#include "engine/sprite.h"
#include "platform/headless/inspect.h"

namespace autoplay {

namespace {

struct Tracing {
    struct Stroke {
        eng::Node* fill = nullptr;
        std::vector<eng::Vec2> points;
    };

    // The strokes in tracing order. Each stroke's teal fill comes first, then
    // its guide, then its invisible points; the pencil-coloured letter under
    // them is a child of the letter picture, not of the layer.
    static std::vector<Stroke> strokes(eng::Node* scene) {
        std::vector<Stroke> out;
        eng::Layer* layer = headless::sceneLayer(scene);
        if (!layer) return out;
        std::vector<eng::Node*> nodes(layer->getChildren().begin(), layer->getChildren().end());
        std::sort(nodes.begin(), nodes.end(),
                  [](eng::Node* a, eng::Node* b) { return a->orderOfArrival() < b->orderOfArrival(); });
        for (eng::Node* n : nodes) {
            if (headless::imageStartsWith(n, "capital_alphabet_")) {
                out.push_back({n, {}});
            } else if (!out.empty() && headless::imageStartsWith(n, "brush.png")) {
                out.back().points.push_back(n->getPosition());
            }
        }
        return out;
    }
    static eng::Node* tracer(eng::Node* scene) {
        return headless::newest(scene, [](eng::Node* n) { return headless::imageStartsWith(n, "moving_object_"); });
    }
    static bool same(eng::Vec2 a, eng::Vec2 b) { return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f; }

    // The points still to trace in the current stroke, the next one first.
    static std::vector<eng::Vec2> remaining(eng::Node* scene) {
        eng::Node* t = tracer(scene);
        if (!t || t->getPositionX() > 10000) return {};  // the letter is complete
        std::vector<Stroke> all = strokes(scene);
        // Traced strokes and the current one have their fills hidden.
        int current = -1;
        for (size_t k = 0; k < all.size(); ++k)
            if (!all[k].fill->isVisible()) current = int(k);
        if (current < 0 || all[size_t(current)].points.empty()) return {};
        const std::vector<eng::Vec2>& P = all[size_t(current)].points;
        // The tracer waits on the first point, or stands on the last one reached.
        size_t next = 0;
        if (!same(t->getPosition(), P[0])) {
            for (size_t j = 1; j < P.size(); ++j)
                if (same(t->getPosition(), P[j])) {
                    next = j + 1;
                    break;
                }
        }
        if (next >= P.size()) return {};
        return std::vector<eng::Vec2>(P.begin() + long(next), P.end());
    }

    static std::optional<Move> right(eng::Node* scene) {
        std::vector<eng::Vec2> path = remaining(scene);
        if (path.empty()) return std::nullopt;
        return Move::trace(path);
    }

    // Starting beside the stroke and sliding onto it starts nothing.
    static std::optional<Move> wrong(eng::Node* scene, std::mt19937& rng) {
        std::vector<eng::Vec2> path = remaining(scene);
        if (path.empty()) return std::nullopt;
        float side = (rng() % 2) ? 100.f : -100.f;
        eng::Vec2 start{std::clamp(path[0].x + side, 250.f, 1000.f), std::clamp(path[0].y, 60.f, 600.f)};
        if (std::fabs(start.x - path[0].x) < 60.f) start.x = path[0].x - side;
        path.insert(path.begin(), start);
        return Move::trace(path);
    }

    // Done when replay (and next) have come in beside the back button.
    static bool done(eng::Node* scene) {
        eng::Node* replay = headless::firstByImage(scene, "Replay_BTN.png");
        return replay && replay->getPositionX() <= 1086.5f;
    }
};

RegisterPlayer reg("Level_3_1", {Tracing::right, Tracing::wrong, Tracing::done});

}  // namespace

}  // namespace autoplay
