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
class Node;
}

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

// Centre of the node's box in scene (design) space: where a finger would touch it.
eng::Vec2 centreOf(const eng::Node* n);
// True when the node and its parents are visible, its displayed opacity is
// above zero and its scale is not zero: the child can see it.
bool isSeen(const eng::Node* n);

// One JSON object per node (class, image or text, tag, position and box in
// scene space, scale, rotation, opacity, visibility, z, parent index).
std::vector<std::string> dumpScene(eng::Node* root);

}  // namespace headless
