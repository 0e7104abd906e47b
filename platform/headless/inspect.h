// Reading a running scene the way a tester looks at the screen: find nodes
// by the picture they show, their text or their tag, and read where they are
// in scene space.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/math.h"

namespace eng {
class Button;
class Layer;
class Node;
}  // namespace eng

namespace headless {

// From now on the bare name of every asset file the game opens goes into
// `into`: what the browser version's packs must hold for a scene
// (web/packs.py reads it from the tools' --opened).
void recordOpenedAssets(std::set<std::string>& into);
// Prints them, one {"opened":NAME} line each.
void printOpenedAssets(const std::set<std::string>& names);

// Every node under `root` in drawing order (root first).
std::vector<eng::Node*> allNodes(eng::Node* root);
std::vector<eng::Node*> findAll(eng::Node* root, const std::function<bool(eng::Node*)>& pred);
// Nodes showing a picture (sprites, buttons, particle files) by bare file name.
std::vector<eng::Node*> findByImage(eng::Node* root, const std::string& file);
// Labels showing exactly this text.
std::vector<eng::Node*> findByText(eng::Node* root, const std::string& text);
std::vector<eng::Node*> findByTag(eng::Node* root, int tag);
// The first match, or nullptr.
eng::Node* firstByImage(eng::Node* root, const std::string& file);
eng::Node* firstByText(eng::Node* root, const std::string& text);

// The node made last among those the predicate accepts (a question's nodes
// are the newest), or nullptr.
eng::Node* newest(eng::Node* root, const std::function<bool(eng::Node*)>& pred);
// A sprite showing a picture whose bare file name starts with `prefix`.
bool imageStartsWith(eng::Node* n, const std::string& prefix);
// A button showing the picture that the child can press now: it takes
// touches and can be seen. nullptr for none.
eng::Button* pressableButton(eng::Node* root, const std::string& file);
// The completion popup is up: its replay button can be pressed.
bool popupShown(eng::Node* scene);
// The scene's own layer (its first child that is a layer), or nullptr.
eng::Layer* sceneLayer(eng::Node* scene);
// The scene's own listeners are listening (not paused between questions).
bool inputOpen(eng::Node* scene);

// Centre of the node's box in scene (design) space: where a finger would touch it.
eng::Vec2 centreOf(const eng::Node* n);
// True when the node and its parents are visible, its displayed opacity is
// above zero and its scale is not zero: the child can see it.
bool isSeen(const eng::Node* n);

// One JSON object per node (class, image or text, tag, position and box in
// scene space, scale, rotation, opacity, visibility, z, parent index).
std::vector<std::string> dumpScene(eng::Node* root);

}  // namespace headless
