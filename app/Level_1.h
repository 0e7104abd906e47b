// The category menu: the activities of the category chosen on the home
// scene (STORE_LEVEL) as a grid of picture buttons.
#pragma once

#include <string>
#include <vector>

#include "app/Layout.h"
#include "engine/button.h"
#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/sprite.h"

class Level_1 : public eng::Layer {
public:
    static eng::Scene* createScene();
    const char* className() const override { return "Level_1"; }

    // Opens item n of the current category.
    void Level_Method(int n);
    // Back to the home scene.
    void Home_Method();

    // Item firstItem to lastItem of category `level` opens `scene`.
    struct Route {
        int level;
        int firstItem, lastItem;
        const char* scene;
    };
    // Every menu item's activity, in menu order (app/Level_1.cpp's kRoutes).
    static const std::vector<Route>& routes();
    // How many items category `level` shows: its last routed item (0 for an
    // unknown category).
    static int itemsIn(int level);
    // Where item n (1-based) of a category sits, in the reference frame
    // (bottom centre of its picture); an empty list for an unknown category.
    static std::vector<eng::Vec2> itemPositions(int level);
    // The activity class that serves item n of a category, or "" when there
    // is none.
    static std::string sceneFor(int level, int n);
    // The first menu item that opens `scene`: its category and item number.
    static bool menuPlaceOf(const std::string& scene, int& level, int& item);
    // Writes STORE_LEVEL and the category's selection as a tap on that item
    // would, so a scene started directly is the one the menu opens.
    static void selectAsTheMenuWould(const std::string& scene);

private:
    template <class T, class... A>
    friend T* eng::makeNode(A&&...);
    Level_1();
    void build();
    void itemClicked(int n);
    void onKey(int code);
    // Opens item n now that what it needs is here.
    void openItem(int n);
    // What item n needs has not all arrived (a browser's packs): it stays
    // pressed with a small ring of stars filling over it, and opens when it has.
    void waitForItem(int n);
    void stopWaiting();
    void drawWaitRing(float progress);

    eng::Vec2 touchPoint;
    eng::Size visibleSize;
    float sx = 1, sy = 1, bsx = 1;
    int itemCount = 0;
    int firstX = 0, firstY = 0;
    eng::Sprite* background = nullptr;
    eng::ParticleSystem* ambientParticles = nullptr;
    eng::Button* homeButton = nullptr;
    std::vector<eng::Button*> itemButtons;
    eng::ParticleSystem* changeParticles = nullptr;
    int waitingItem = 0;  // the item that waits for its files, 0 for none
    eng::Node* waitRing = nullptr;
};
