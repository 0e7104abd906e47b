/*
 * Flattens a live node tree into a list in drawing order and answers questions about it. The find
 * functions all filter the list from allNodes, so "first" in their results means furthest back on
 * screen, and pressableButton adds the isSeen test on top of an image search. dumpScene prints the
 * same list as JSON, where a node's place in the list is its number. The returned pointers are the
 * tree's own nodes and stay good only as long as the tree keeps them. Separately,
 * recordOpenedAssets swaps in an asset opener that notes file names.
 */
#include "platform/headless/inspect.h"

#include <SDL.h>

#include <cstdio>
#include <unordered_map>

#include "engine/assets.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/node.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "platform/headless/runtime.h"

namespace headless {

namespace {
// Back to front: children with negative z go before their parent, the others after it. Children at
// z -1, 0 and 2 give child(-1), n, child(0), child(2). The first loop stops at the first child
// that is not negative, so it relies on sortedChildren being in ascending z order.
void walk(eng::Node* n, std::vector<eng::Node*>& out) {
    std::vector<eng::Node*> kids = n->sortedChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) walk(kids[i], out);
    out.push_back(n);
    for (; i < kids.size(); ++i) walk(kids[i], out);
}

// An empty result means the node has no picture; dumpScene then leaves the image field out.
std::string imageOf(eng::Node* n) {
    if (auto* s = dynamic_cast<eng::Sprite*>(n)) return s->getFileName();
    if (auto* b = dynamic_cast<eng::Button*>(n)) return b->currentFile();
    if (auto* p = dynamic_cast<eng::ParticleSystem*>(n)) return p->getFileName();
    return {};
}
}  // namespace

std::vector<eng::Node*> allNodes(eng::Node* root) {
    std::vector<eng::Node*> out;
    if (root) walk(root, out);
    return out;
}

std::vector<eng::Node*> findAll(eng::Node* root, const std::function<bool(eng::Node*)>& pred) {
    std::vector<eng::Node*> out;
    for (eng::Node* n : allNodes(root))
        if (pred(n)) out.push_back(n);
    return out;
}

std::vector<eng::Node*> findByImage(eng::Node* root, const std::string& file) {
    return findAll(root, [&](eng::Node* n) {
        // A button also matches by its normal picture, so it is still found while it shows another
        // one.
        if (auto* b = dynamic_cast<eng::Button*>(n)) return b->getNormalFile() == file || b->currentFile() == file;
        return imageOf(n) == file;
    });
}

// The comparison is strict, so on equal arrival numbers the node drawn earlier wins.
eng::Node* newest(eng::Node* root, const std::function<bool(eng::Node*)>& pred) {
    eng::Node* best = nullptr;
    for (eng::Node* n : allNodes(root))
        if (pred(n) && (!best || n->orderOfArrival() > best->orderOfArrival())) best = n;
    return best;
}

bool imageStartsWith(eng::Node* n, const std::string& prefix) {
    auto* s = dynamic_cast<eng::Sprite*>(n);
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; an empty prefix accepts any sprite.
    return s && s->getFileName().rfind(prefix, 0) == 0;
}

eng::Button* pressableButton(eng::Node* root, const std::string& file) {
    // A hidden or disabled button with the same picture does not end the search; the loop goes on
    // to the next match.
    for (eng::Node* n : findByImage(root, file))
        if (auto* b = dynamic_cast<eng::Button*>(n); b && b->isTouchEnabled() && isSeen(b)) return b;
    return nullptr;
}

bool popupShown(eng::Node* scene) { return pressableButton(scene, "Replay_BTN.png") != nullptr; }

eng::Layer* sceneLayer(eng::Node* scene) {
    if (!scene) return nullptr;
    // Only direct children are looked at, so a layer nested deeper is not found.
    for (eng::Node* c : scene->getChildren())
        if (auto* l = dynamic_cast<eng::Layer*>(c)) return l;
    return nullptr;
}

bool inputOpen(eng::Node* scene) {
    eng::Layer* l = sceneLayer(scene);
    // A scene without a layer counts as closed.
    return l && !l->listenersPaused();
}

std::vector<eng::Node*> findByText(eng::Node* root, const std::string& text) {
    return findAll(root, [&](eng::Node* n) {
        auto* l = dynamic_cast<eng::Label*>(n);
        return l && l->getString() == text;
    });
}

std::vector<eng::Node*> findByTag(eng::Node* root, int tag) {
    return findAll(root, [&](eng::Node* n) { return n->getTag() == tag; });
}

eng::Node* firstByImage(eng::Node* root, const std::string& file) {
    auto v = findByImage(root, file);
    return v.empty() ? nullptr : v.front();
}

eng::Node* firstByText(eng::Node* root, const std::string& text) {
    auto v = findByText(root, text);
    return v.empty() ? nullptr : v.front();
}

eng::Vec2 centreOf(const eng::Node* n) {
    eng::Rect r = n->getWorldBoundingBox();
    return {r.midX(), r.midY()};
}

bool isSeen(const eng::Node* n) {
    if (!n->isShown() || n->getDisplayedOpacity() == 0) return false;
    // Starts at the node itself and climbs to the top: a zero scale on any ancestor flattens
    // everything below it, though the node's own scale may be 1.
    for (const eng::Node* p = n; p; p = p->getParent())
        if (p->getScaleX() == 0.f || p->getScaleY() == 0.f) return false;
    return true;
}

std::vector<std::string> dumpScene(eng::Node* root) {
    std::vector<eng::Node*> nodes = allNodes(root);
    std::unordered_map<const eng::Node*, size_t> index;
    // All numbers are given out before any line is written, because a child with negative z comes
    // earlier in the list than its parent.
    for (size_t i = 0; i < nodes.size(); ++i) index[nodes[i]] = i;
    std::vector<std::string> out;
    for (size_t i = 0; i < nodes.size(); ++i) {
        eng::Node* n = nodes[i];
        // A node's position is in its parent's space, so the parent converts it; a node without a
        // parent is taken as it stands.
        eng::Vec2 p = n->getParent() ? n->getParent()->convertToWorldSpace(n->getPosition()) : n->getPosition();
        eng::Rect b = n->getWorldBoundingBox();
        std::string what;
        if (auto* l = dynamic_cast<eng::Label*>(n))
            what = ",\"text\":\"" + jsonEscape(l->getString()) + "\"";
        else if (std::string img = imageOf(n); !img.empty())
            what = ",\"image\":\"" + jsonEscape(img) + "\"";
        char buf[2048];
        // The parent is -1 when there is none or when it lies outside the dumped subtree. The
        // count check comes first so that operator[] is used only on nodes that are already in the
        // map.
        std::snprintf(buf, sizeof buf,
                      "{\"node\":%zu,\"class\":\"%s\"%s,\"tag\":%d,\"pos\":[%.2f,%.2f],\"box\":[%.2f,%.2f,%.2f,%.2f],"
                      "\"scale\":[%.4f,%.4f],\"rotation\":%.2f,\"opacity\":%d,\"visible\":%s,\"z\":%d,\"parent\":%lld}",
                      i, n->className(), what.c_str(), n->getTag(), p.x, p.y, b.minX(), b.minY(), b.size.width,
                      b.size.height, n->getScaleX(), n->getScaleY(), n->getRotation(), int(n->getOpacity()),
                      n->isVisible() ? "true" : "false", n->getLocalZOrder(),
                      n->getParent() && index.count(n->getParent()) ? (long long)index[n->getParent()] : -1LL);
        out.push_back(buf);
    }
    return out;
}

// The opener keeps a reference to the set, so the set must live as long as the opener is
// installed.
void recordOpenedAssets(std::set<std::string>& into) {
    eng::assets::setRoot(eng::assets::defaultRoot(), [&into](const std::string& path) {
        SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
        // Only files that did open are noted. "a/b/x.png" gives "x.png"; without a slash rfind
        // returns npos, npos + 1 wraps to 0 and the whole path is kept.
        if (rw) into.insert(path.substr(path.rfind('/') + 1));
        return rw;
    });
}

void printOpenedAssets(const std::set<std::string>& names) {
    for (const std::string& name : names) std::printf("{\"opened\":\"%s\"}\n", name.c_str());
}

}  // namespace headless
