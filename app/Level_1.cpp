#include "app/Level_1.h"

#include <algorithm>
#include <cmath>

#include "app/AdCall_Jni.h"
#include "app/GameState.h"
#include "app/HelloWorld.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/log.h"

namespace {

// How each category lays out its pictures. Items run left to right one step
// apart; an item listed in rowStarts begins a new row one row step lower at
// the given x.
struct RowStart {
    int item;
    int x;
};
struct Grid {
    int firstX, firstY;
    int step;
    int rowStep;
    std::vector<RowStart> rowStarts;
};

const Grid* gridFor(int level) {
    static const Grid grids[4] = {
        {270, 450, 300, 210, {{4, 270}, {7, 420}}},  // the short last row sits between the columns
        {270, 450, 300, 210, {{4, 270}, {7, 270}}},
        {340, 350, 450, 300, {{3, 565}}},  // the third one alone, centred below
        {340, 200, 450, 0, {}},
    };
    if (level < 1 || level > 4) return nullptr;
    return &grids[level - 1];
}

// The files menu item n of a category needs, as a part of a delivery.
std::string partFor(int level, int n) { return eng::strFormat("item-%d-%d", level, n); }

// The global each category's activities read their item from.
int* selectionFor(int level) {
    switch (level) {
        case 1: return &STORE_L1;
        case 2: return &STORE_L2;
        case 3: return &STORE_L3;
        case 4: return &STORE_L4;
        default: return nullptr;
    }
}

}  // namespace

// Which activity serves which item, in menu order: the one list of the
// menu's items, from which the menu's pictures, the tour, the tests, the
// order of the registry's names and the range of each category's selection
// global all come. Several items can share one activity, which reads its
// selection global to know which of them it is. Built on first use, so the
// shared state's table can read it while the program starts.
const std::vector<Level_1::Route>& Level_1::routes() {
    static const std::vector<Route> kRoutes = {
        {1, 1, 6, "Level_1_1"}, {1, 7, 7, "Level_1_2"}, {1, 8, 8, "Level_1_3"}, {2, 1, 1, "Level_2_1"},
        {2, 2, 2, "Level_2_2"}, {2, 3, 3, "Level_2_3"}, {2, 4, 5, "Level_2_4"}, {2, 6, 6, "Level_2_6"},
        {2, 7, 7, "Level_2_7"}, {2, 8, 8, "Level_2_8"}, {2, 9, 9, "Level_2_9"}, {3, 1, 1, "Level_3_1"},
        {3, 2, 2, "Level_3_2"}, {3, 3, 3, "Level_3_3"}, {4, 1, 1, "Level_4_1"}, {4, 2, 2, "Level_4_2"},
    };
    return kRoutes;
}

int Level_1::itemsIn(int level) {
    int count = 0;
    for (const Route& r : routes())
        if (r.level == level) count = std::max(count, r.lastItem);
    return count;
}

std::vector<eng::Vec2> Level_1::itemPositions(int level) {
    std::vector<eng::Vec2> out;
    const Grid* g = gridFor(level);
    if (!g) return out;
    eng::Vec2 p(float(g->firstX), float(g->firstY));
    for (int n = 1, items = itemsIn(level); n <= items; ++n) {
        if (n > 1) {
            bool newRow = false;
            for (const RowStart& r : g->rowStarts)
                if (r.item == n) {
                    p = {float(r.x), p.y - float(g->rowStep)};
                    newRow = true;
                }
            if (!newRow) p.x += float(g->step);
        }
        out.push_back(p);
    }
    return out;
}

std::string Level_1::sceneFor(int level, int n) {
    for (const Route& r : routes())
        if (r.level == level && n >= r.firstItem && n <= r.lastItem) return r.scene;
    return {};
}

bool Level_1::menuPlaceOf(const std::string& scene, int& level, int& item) {
    for (const Route& r : routes())
        if (scene == r.scene) {
            level = r.level;
            item = r.firstItem;
            return true;
        }
    return false;
}

void Level_1::selectAsTheMenuWould(const std::string& scene) {
    int level = 0, item = 0;
    if (!menuPlaceOf(scene, level, item)) return;
    STORE_LEVEL = level;
    if (int* selection = selectionFor(level)) *selection = item;
}

eng::Scene* Level_1::createScene() {
    Level_1* layer = eng::makeNode<Level_1>();
    layer->build();
    return eng::Scene::createWithLayer(layer);
}

Level_1::Level_1() = default;

void Level_1::build() {
    AdCall_Jni::HideBanner();
    addKeyListener([this](int code) { onKey(code); });

    const Grid* grid = gridFor(STORE_LEVEL);
    if (grid) {
        itemCount = itemsIn(STORE_LEVEL);
        firstX = grid->firstX;
        firstY = grid->firstY;
    } else {
        // Only the home scene's buttons choose a category; anything else gets
        // an empty menu that still leads home.
        eng::logError("Level_1", eng::strFormat("there is no category %d; the menu is empty", STORE_LEVEL));
    }

    visibleSize = eng::Director::get().getVisibleSize();
    Layout L = Layout::fromVisibleSize(visibleSize);
    sx = L.sx;
    sy = L.sy;
    bsx = L.bsx;

    background = L.addSprite(this, "Select_BG.png", {512, 0}, {sx, sy}, 0);
    background->setAnchorPoint({0.5f, 0.f});  // standing on the bottom edge

    ambientParticles = eng::ParticleSystem::create("BG_Part.plist");
    ambientParticles->setPosition(L.at(512, 768));
    ambientParticles->setScale(sx, sy);
    addChild(ambientParticles, 1);

    homeButton = eng::Button::create("Home_BTN.png", "Home_BTN.png");
    homeButton->setTouchEnabled(true);
    homeButton->setPosition(L.at(80, 600));
    homeButton->setScale(bsx, sy);
    homeButton->addClickEventListener([this](eng::Button*) { Home_Method(); });
    addChild(homeButton, 10);

    std::vector<eng::Vec2> at = itemPositions(STORE_LEVEL);
    for (int n = 1; n <= itemCount; ++n) {
        std::string file = eng::strFormat("Level_%d_L%d.png", STORE_LEVEL, n);
        eng::Button* item = eng::Button::create(file, file);
        itemButtons.push_back(item);
        item->setAnchorPoint({0.5f, 0.f});
        item->setTouchEnabled(true);
        // Item pictures take the background's scale, not the smaller button one.
        item->setScale(sx, sy);
        item->setPosition(L.at(at[size_t(n - 1)]));
        addChild(item, 0);
        item->addClickEventListener([this, n](eng::Button*) { itemClicked(n); });
    }
    // Where files arrive in parts, this menu's activities come first.
    std::vector<std::string> parts;
    for (int n = 1; n <= itemCount; ++n) parts.push_back(partFor(STORE_LEVEL, n));
    eng::assets::preferParts(parts);
    // A menu waits for a touch: the rest may come in the background now.
    eng::assets::holdBackground(false);
}

void Level_1::itemClicked(int n) {
    // The name keeps playing through the fade and into the activity.
    if (MUSIC == 1)
        eng::Director::get().audio().playEffect(eng::strFormat("LS_L%d_%d.mp3", STORE_LEVEL, n), false, 1.f, 0.f, 1.f);
    Level_Method(n);
}

void Level_1::Level_Method(int n) {
    if (n < 1 || n > int(itemButtons.size())) return;
    if (waitingItem == n) return;
    stopWaiting();
    if (eng::assets::partState(partFor(STORE_LEVEL, n)) != eng::assets::PartState::Here) {
        waitForItem(n);
        return;
    }
    itemButtons[size_t(n - 1)]->runAction(eng::act::pulse(0.2f, eng::Vec2{sx, sy}, 1.05f));
    openItem(n);
}

void Level_1::waitForItem(int n) {
    std::string part = partFor(STORE_LEVEL, n);
    eng::assets::askForPart(part);
    waitingItem = n;
    eng::Button* item = itemButtons[size_t(n - 1)];
    item->runAction(eng::act::scaleTo(0.2f, eng::Vec2{1.05f * sx, 1.05f * sy}));
    waitRing = eng::Node::create();
    eng::Rect box = item->getBoundingBox();
    waitRing->setPosition({box.midX(), box.midY()});
    addChild(waitRing, 50);
    drawWaitRing(eng::assets::partProgress(part));
    waitRing->runAction(eng::act::repeatForever(eng::act::rotateBy(2.f, 360.f)));
    schedule(
        [this, n, part](float) {
            switch (eng::assets::partState(part)) {
                case eng::assets::PartState::Here:
                    stopWaiting();
                    openItem(n);
                    break;
                case eng::assets::PartState::Unavailable:
                    // Said once, in a picture; the rest of the menu plays on.
                    stopWaiting();
                    eng::assets::sayUnavailable(part);
                    break;
                case eng::assets::PartState::Coming: drawWaitRing(eng::assets::partProgress(part)); break;
            }
        },
        0.1f, "waitForItem");
}

void Level_1::stopWaiting() {
    if (!waitingItem) return;
    unschedule("waitForItem");
    itemButtons[size_t(waitingItem - 1)]->runAction(eng::act::scaleTo(0.2f, eng::Vec2{sx, sy}));
    waitingItem = 0;
    if (waitRing) waitRing->removeFromParent();
    waitRing = nullptr;
}

void Level_1::drawWaitRing(float progress) {
    // Twelve little stars in a ring, turning orange as the files arrive
    // (the star is one of the home scene's own pictures: always here).
    constexpr int kStars = 12;
    if (waitRing->getChildren().empty()) {
        float r = 44.f * sy;
        for (int i = 0; i < kStars; ++i) {
            float a = float(i) * 6.2831853f / float(kStars);
            eng::Sprite* star = eng::Sprite::create("particle_star.png");
            star->setPosition({r * std::sin(a), r * std::cos(a)});
            star->setScale(0.34f * sx, 0.34f * sy);
            waitRing->addChild(star);
        }
    }
    int i = 0;
    for (eng::Node* star : waitRing->getChildren()) {
        bool lit = float(i++) < progress * float(kStars) + 0.5f;
        star->setColor(lit ? eng::Color3B{250, 150, 40} : eng::Color3B{170, 190, 215});
        star->setOpacity(lit ? 255 : 200);
    }
}

void Level_1::openItem(int n) {
    eng::Button* item = itemButtons[size_t(n - 1)];
    std::string name = sceneFor(STORE_LEVEL, n);
    int* selection = selectionFor(STORE_LEVEL);
    if (name.empty() || !selection) return;

    // The activity reads its item while it is being built, so write it first.
    *selection = n;
    eng::Scene* next = game::isSceneRegistered(name) ? game::createSceneByName(name) : nullptr;
    if (!next) {
        // Not in this build yet, or its data is broken (said once, by the
        // registry): the menu stays, and its pictures keep working.
        if (!game::isSceneRegistered(name))
            eng::logErrorOnce("Level_1", name + " is not available; staying in the menu");
        return;
    }

    changeParticles = eng::ParticleSystem::create("Char_Change_Part.plist");
    changeParticles->setPosition(item->getPosition());
    changeParticles->setScale(sx, sy);
    addChild(changeParticles, 100);

    // While the activity plays, the background download waits: every frame
    // and every touch is the child's.
    eng::assets::holdBackground(true);
    eng::Director::get().replaceScene(next, 1.f);
}

void Level_1::Home_Method() {
    if (MUSIC == 1) eng::Director::get().audio().playEffect("Tap_3.mp3", false, 1.f, 0.f, 1.f);
    homeButton->runAction(eng::act::pulse(0.2f, eng::Vec2{bsx, sy}, 1.1f));
    eng::Director::get().replaceScene(HelloWorld::createScene(), 1.f);
}

void Level_1::onKey(int code) {
    if (code == eng::kKeyBack) eng::Director::get().replaceScene(HelloWorld::createScene(), 0.5f);
}

static game::RegisterScene<Level_1> registerLevel_1("Level_1");
