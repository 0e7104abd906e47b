/*
 * Remembers, for each canvas, what has been drawn on it since its last clear, so that its picture
 * can be drawn again from nothing. Each round record takes in the pending operations, toDraw then
 * gives either those or the whole history, and drawn ends the replay. record must come before
 * toDraw, or a replay would lack the newest drawing. tooLong and drawing name canvases whose
 * history should be shortened, and fold replaces such a history with one copy of the pixels.
 * Commands hold plain texture pointers, so textureGone must hear of each texture that goes.
 */
#include "platform/sdl/canvas_history.h"

#include <algorithm>
#include <utility>

namespace sdlrt {

// Keeps two rules the other methods rely on: quads is the number of commands over all operations,
// and uses holds the id of each texture they draw, once.
void CanvasHistory::add(History& h, const eng::TargetOp& op) {
    if (op.kind == eng::TargetOp::Clear) {
        // Nothing drawn before a clear can show again.
        h.ops.clear();
        h.ops.push_back(op);
        h.quads = 0;
        h.uses.clear();
        // The copy goes last: its end can come back through textureGone, and by now neither the
        // operations nor uses mention it.
        h.copy.reset();
        return;
    }
    if (op.cmds.empty()) return;
    // Runs of drawing stay one operation.
    if (h.ops.empty() || h.ops.back().kind != eng::TargetOp::Draw) h.ops.push_back(eng::TargetOp{});
    std::vector<eng::DrawCmd>& cmds = h.ops.back().cmds;
    cmds.insert(cmds.end(), op.cmds.begin(), op.cmds.end());
    h.quads += op.cmds.size();
    const eng::Texture* last = nullptr;
    for (const eng::DrawCmd& c : op.cmds) {
        // Neighbouring commands often share a texture, so a repeat is skipped before the slower
        // search through uses. Commands without a texture add to quads only.
        if (!c.texture || c.texture == last) continue;
        last = c.texture;
        if (std::find(h.uses.begin(), h.uses.end(), c.texture->id()) == h.uses.end()) h.uses.push_back(c.texture->id());
    }
}

void CanvasHistory::record(const std::vector<eng::RenderTexture*>& targets) {
    for (eng::RenderTexture* rt : targets) {
        if (!rt || rt->pendingOps().empty()) continue;
        // The first drawing on a canvas creates its history; a canvas with nothing pending gets
        // none.
        History& h = byCanvas_[rt->texture()->id()];
        h.canvas = rt->texture();
        for (const eng::TargetOp& op : rt->pendingOps()) add(h, op);
    }
}

const std::vector<eng::TargetOp>& CanvasHistory::toDraw(eng::RenderTexture* rt) {
    auto it = byCanvas_.find(rt->texture()->id());
    // The history already contains the pending operations, so a replay returns it alone and
    // nothing is drawn twice.
    if (it != byCanvas_.end() && it->second.replay) return it->second.ops;
    return rt->pendingOps();
}

void CanvasHistory::replayAll() {
    // Only marks the canvases; the drawing happens when toDraw is next asked, and the mark stays
    // until drawn.
    for (auto& [id, h] : byCanvas_) h.replay = true;
}

// Returns the ids of the copies that the replayed histories draw from, and takes the mark off
// every canvas.
std::vector<uint64_t> CanvasHistory::drawn() {
    std::vector<uint64_t> copies;
    for (auto& [id, h] : byCanvas_) {
        if (h.replay && h.copy) copies.push_back(h.copy->id());
        h.replay = false;
    }
    return copies;
}

// Canvases waiting for a replay are left out, since their pixels have yet to be drawn again and
// would make a wrong copy.
std::vector<const eng::Texture*> CanvasHistory::tooLong() const {
    std::vector<const eng::Texture*> out;
    for (const auto& [id, h] : byCanvas_)
        if (!h.replay && h.quads > kFoldQuads) out.push_back(h.canvas);
    return out;
}

std::vector<const eng::Texture*> CanvasHistory::drawing(uint64_t id) const {
    std::vector<const eng::Texture*> out;
    for (const auto& [canvas, h] : byCanvas_)
        if (!h.replay && std::find(h.uses.begin(), h.uses.end(), id) != h.uses.end()) out.push_back(h.canvas);
    return out;
}

// Takes over the surface: it is freed here when the canvas has no history, and otherwise handed to
// the new texture. With null the history stays as it was.
void CanvasHistory::fold(const eng::Texture* canvas, SDL_Surface* pixels) {
    if (!pixels) return;
    auto it = byCanvas_.find(canvas->id());
    if (it == byCanvas_.end()) {
        SDL_FreeSurface(pixels);
        return;
    }
    History& h = it->second;
    auto copy = std::make_unique<eng::Texture>(eng::TextureKind::Image, "canvas copy", pixels->w, pixels->h);
    copy->setSurface(pixels);
    // The copy replaces the canvas's pixels exactly: a clear, then the copy
    // put over the whole canvas with its colour and alpha as they are.
    float w = float(pixels->w), hgt = float(pixels->h);
    eng::Color4B white{255, 255, 255, 255};
    eng::DrawCmd put;
    // This pointer stays good after the swap at the end, which moves ownership and not the texture
    // itself.
    put.texture = copy.get();
    // The picture is turned over vertically, as v runs against y: for a copy 50 high, y = 0 takes
    // v = 1 and y = 50 takes v = 0.
    put.quad = {eng::Vertex{0, 0, 0, 1, white}, eng::Vertex{w, 0, 1, 1, white}, eng::Vertex{w, hgt, 1, 0, white},
                eng::Vertex{0, hgt, 0, 0, white}};
    // Source times one plus target times zero: the copy overwrites and does not blend.
    put.blend = {eng::kOne, eng::kZero};
    eng::TargetOp clear;
    clear.kind = eng::TargetOp::Clear;
    clear.clearColor = {0, 0, 0, 0};
    eng::TargetOp draw;
    draw.cmds.push_back(put);
    h.ops.clear();
    h.ops.push_back(clear);
    h.ops.push_back(std::move(draw));
    // The count and the texture list are set to match the single command that is left.
    h.quads = 1;
    h.uses.assign(1, copy->id());
    // The copy before goes last: its going is heard here again (textureGone),
    // when no history draws it any more.
    std::swap(h.copy, copy);
}

void CanvasHistory::textureGone(uint64_t id) {
    if (byCanvas_.erase(id)) return;
    // Commands that draw the lost texture are taken out so that no replay follows a dead pointer.
    // What they drew is then missing from a replay, unless the canvas was folded beforehand.
    for (auto& [canvas, h] : byCanvas_) {
        auto used = std::find(h.uses.begin(), h.uses.end(), id);
        if (used == h.uses.end()) continue;
        h.uses.erase(used);
        for (eng::TargetOp& op : h.ops) {
            size_t before = op.cmds.size();
            op.cmds.erase(std::remove_if(op.cmds.begin(), op.cmds.end(),
                                         [id](const eng::DrawCmd& c) { return c.texture && c.texture->id() == id; }),
                          op.cmds.end());
            // With five commands before and three after, the count falls by two.
            h.quads -= before - op.cmds.size();
        }
    }
}

size_t CanvasHistory::quads() const {
    size_t n = 0;
    for (const auto& [id, h] : byCanvas_) n += h.quads;
    return n;
}

void CanvasHistory::clear() {
    // The copies' going is heard by whoever holds this history: the map is
    // empty by then.
    auto old = std::move(byCanvas_);
    // A map that was moved from is valid but not promised to be empty, so it is cleared before the
    // old histories go.
    byCanvas_.clear();
    old.clear();
}

}  // namespace sdlrt
