#include "app/HelloWorld.h"

#include "app/AdCall_Jni.h"
#include "app/GameState.h"
#include "app/Level_1.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/assets.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/log.h"

namespace {
// Where the category buttons sit, button 1 first.
const eng::Vec2 kCategoryAt[4] = {{362, 280}, {662, 280}, {362, 120}, {662, 120}};
}  // namespace

eng::Scene* HelloWorld::createScene() {
    HelloWorld* layer = eng::makeNode<HelloWorld>();
    layer->build();
    return eng::Scene::createWithLayer(layer);
}

HelloWorld::HelloWorld() = default;

void HelloWorld::build() {
    AdCall_Jni::HideBanner();
    addKeyListener([this](int code) { onKey(code); });

    visibleSize = eng::Director::get().getVisibleSize();
    Layout L = Layout::fromVisibleSize(visibleSize);
    sx = L.sx;
    sy = L.sy;
    bsx = L.bsx;

    background = L.addSprite(this, "Main_BG.png", {512, 384}, {sx, sy}, 1);

    particles = eng::ParticleSystem::create("BG_Part.plist");
    particles->setPosition(L.at(512, 768));
    particles->setScale(sx, sy);
    addChild(particles, 1);

    // The title drops in from above the screen, then breathes and rocks.
    title = L.addSprite(this, "Main_Title.png", {512, 1288}, {sx, sy}, 6);
    title->runAction(eng::act::easeBackInOut(eng::act::moveTo(1.5f, L.at(512, 520))));
    title->runAction(eng::act::repeatForever(eng::act::sequence(
        eng::act::scaleTo(1.f, eng::Vec2{0.95f * sx, 0.95f * sy}), eng::act::scaleTo(0.5f, eng::Vec2{sx, sy}))));
    title->runAction(
        eng::act::repeatForever(eng::act::sequence(eng::act::rotateTo(0.5f, 2.f), eng::act::rotateTo(0.5f, -2.f))));

    for (int n = 1; n <= 4; ++n) {
        std::string file = eng::strFormat("Main_Btn_%d.png", n);
        eng::Button* b = eng::Button::create(file, file);
        b->setTouchEnabled(true);
        b->setPosition(L.at(kCategoryAt[n - 1]));
        b->setScale(bsx, sy);
        b->addClickEventListener([this, n](eng::Button* button) { categoryClicked(n, button); });
        addChild(b, 5);
        categoryButtons[size_t(n - 1)] = b;
    }

    moreGames = L.addSprite(this, "More_BTN.png", {70, 70}, {bsx, sy}, 5);
    rate = L.addSprite(this, "Star_BTN.png", {950, 70}, {bsx, sy}, 5);
    soundControl = L.addSprite(this, "Sound_On_BTN.png", {950, 200}, {bsx, sy}, 5);

    // The music follows the switch: still paused if the child turned it off.
    if (MUSIC == 1) {
        eng::Director::get().audio().resumeBackgroundMusic();
        soundControl->setTexture("Sound_On_BTN.png");
    } else {
        eng::Director::get().audio().pauseBackgroundMusic();
        soundControl->setTexture("Sound_Off_BTN.png");
    }

    addTouchListener([this](const eng::Touch& t) { return touchBegan(t); },
                     [this](const eng::Touch& t) { touchPoint = convertTouchToNodeSpace(t); },
                     [this](const eng::Touch& t) { touchPoint = convertTouchToNodeSpace(t); });

    scheduleOnce([this](float dt) { Title_Name(dt); }, 1.5f, "Title_Name");
    // At home the rest of the game may come in the background.
    eng::assets::holdBackground(false);
}

void HelloWorld::Title_Name(float) {
    // MUSIC is read when the delay is over, so switching the sound off during the drop keeps the
    // voice from starting.
    if (MUSIC == 1) VocalSound = eng::Director::get().audio().playEffect("Title_Sound.mp3", false, 1.f, 0.f, 1.f);
}

// The pulse is given (bsx, sy) as its base scale, so this suits only nodes built at that scale:
// the category buttons and the three controls, but not the title.
void HelloWorld::pressBounce(eng::Node* node) { node->runAction(eng::act::pulse(0.2f, eng::Vec2{bsx, sy}, 0.8f)); }

void HelloWorld::categoryClicked(int n, eng::Button* button) {
    if (MUSIC == 1) eng::Director::get().audio().playEffect("Sparkle_S_6.mp3", false, 1.f, 0.f, 1.f);
    // One press is enough: the menu is already on its way.
    button->setTouchEnabled(false);
    pressBounce(button);
    // Must come before createScene, because Level_1 reads STORE_LEVEL while it is being built to
    // choose its grid and pictures.
    STORE_LEVEL = n;
    eng::Director::get().replaceScene(Level_1::createScene(), 0.5f);
}

bool HelloWorld::touchBegan(const eng::Touch& touch) {
    // The controls are direct children of this layer, so the converted point and their bounding
    // boxes are in the same coordinates.
    touchPoint = convertTouchToNodeSpace(touch);
    // Each control is tested on its own, and reacts as soon as the finger lands.
    if (moreGames->getBoundingBox().containsPoint(touchPoint)) {
        if (MUSIC == 1) eng::Director::get().audio().playEffect("Tap_3.mp3", false, 1.f, 0.f, 1.f);
        pressBounce(moreGames);
        AdCall_Jni::MoreGame();
    }
    if (rate->getBoundingBox().containsPoint(touchPoint)) {
        if (MUSIC == 1) eng::Director::get().audio().playEffect("Tap_3.mp3", false, 1.f, 0.f, 1.f);
        pressBounce(rate);
        AdCall_Jni::RateGame();
    }
    if (soundControl->getBoundingBox().containsPoint(touchPoint)) {
        // The tap is heard when sound goes off, not when it comes back on.
        if (MUSIC == 1) eng::Director::get().audio().playEffect("Tap_3.mp3", false, 1.f, 0.f, 1.f);
        pressBounce(soundControl);
        sound_method();
    }
    return true;
}

// Keeps the music, the switch picture and MUSIC in step. Effects are not paused here; later ones
// stay silent because each caller tests MUSIC first.
void HelloWorld::sound_method() {
    if (MUSIC == 1) {
        eng::Director::get().audio().pauseBackgroundMusic();
        soundControl->setTexture("Sound_Off_BTN.png");
        MUSIC = 0;
    } else {
        eng::Director::get().audio().resumeBackgroundMusic();
        soundControl->setTexture("Sound_On_BTN.png");
        MUSIC = 1;
    }
}

void HelloWorld::onKey(int code) {
    // The host decides what back means on the home scene.
    if (code == eng::kKeyBack) AdCall_Jni::BackButtonClicked();
}

// The registry's name sorting looks for exactly this string to put the home scene first.
static game::RegisterScene<HelloWorld> registerHelloWorld("HelloWorld");
