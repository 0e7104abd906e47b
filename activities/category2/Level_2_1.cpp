#include "activities/category2/Level_2_1.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/director.h"
#include "engine/random.h"

static game::RegisterScene<Level_2_1> registration("Level_2_1");

void Level_2_1::init() {
    FrameSettings s;
    s.background = eng::strFormat("L2_BG_%d.png", STORE_L2);
    s.banner = Banner::Show;
    s.counter = false;
    s.popup = false;
    beginFrame(s);

    // A number whose name cannot serve shows no name.
    numberNames = wordList("Level_2", "Numbers", kKeys + 1).names;
    currentName = numberNames[0];

    buildHeader([this] {
        // The computer is drawn at the reference frame's size, so the keys
        // and the screen's labels are placed in its own coordinates.
        computer = addSprite("Computer.png", {512, 384}, 0, {sx, sy});
        for (int n = 1; n <= kKeys; ++n) {
            int pair = (n - 1) % 6 + 1;
            eng::Button* key =
                eng::Button::create(eng::strFormat("L21_Btn_1_%d.png", pair), eng::strFormat("L21_Btn_2_%d.png", pair));
            key->setTouchEnabled(true);
            key->setPosition(keySpot(n));
            computer->addChild(key, 5);
            keys[size_t(n - 1)] = key;

            eng::Label* digits = eng::Label::create(eng::strFormat("%d", n), "ARLRDBD.ttf", 40);
            digits->setColor(eng::Color3B::black());
            digits->setPosition(keySpot(n) + eng::Vec2{0, 5});
            computer->addChild(digits, 6);
            keyLabels[size_t(n - 1)] = digits;

            key->addClickEventListener([this, n](eng::Button*) { keyPressed(n); });
        }
        numeralLabel = styledLabel("0", 140);
        numeralLabel->setPosition(512, 530);
        computer->addChild(numeralLabel, 0);
        nameLabel = styledLabel(currentName, 70);
        nameLabel->setPosition(512, 400);
        computer->addChild(nameLabel, 0);
    });
    finishFrame();
    scheduleOnce([this](float dt) { Start_Vocal(dt); }, 1.f, "Start_Vocal");
}

eng::Vec2 Level_2_1::keySpot(int n) {
    // Three rows of ten; the middle row is offset and spaced wider.
    if (n <= 10) return {183.f + 73.f * float(n - 1), 250.f};
    if (n <= 20) return {161.f + 78.f * float(n - 11), 170.f};
    return {183.f + 73.f * float(n - 21), 90.f};
}

void Level_2_1::Start_Vocal(float) {
    // Not a voice that silences the last one: a key pressed in the first
    // second goes on speaking under it.
    if (MUSIC == 1) VocalSound = sound("L21_S0.mp3");
}

eng::Color3B Level_2_1::randomColor() {
    eng::Color3B c;
    c.r = uint8_t(eng::randomOneTo(255));
    c.g = uint8_t(eng::randomOneTo(255));
    c.b = uint8_t(eng::randomOneTo(255));
    return c;
}

void Level_2_1::keyPressed(int n) {
    voice(eng::strFormat("L21_S%d.mp3", n));
    numeralLabel->setString(eng::strFormat("%d", n));
    currentName = numberNames[size_t(n)];
    nameLabel->setString(currentName);
    numeralLabel->setColor(randomColor());
    nameLabel->setColor(randomColor());
    lastSparkle = addParticles("Posi_Part.plist", at(512, 450), {1, 1}, 100);
}
