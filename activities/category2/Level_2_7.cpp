#include "activities/category2/Level_2_7.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"
#include "frame/HitDots.h"
#include "frame/LineJoin.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_2_7> registration("Level_2_7");

void Level_2_7::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = eng::strFormat("L2_BG_%d.png", STORE_L2);
    s.banner = Banner::Hide;
    s.backButtonAt = {80, 600};
    s.praiseSteps = 2;
    beginFrame(s);

    for (int h = 1; h <= 12; ++h) hourPool.push_back(h);
    matched = 0;
    rowYs = {580, 420, 260, 100};
    farSpot = at(5e6f, 5e6f);

    // The clocks, cards and lines come between the counter and the back
    // button; each question gives them their hours, rows and designs.
    buildHeader([this] {
        for (int i = 0; i < kPairs; ++i) {
            clocks[size_t(i)] = eng::Sprite::create("L27_Watch_1.png");
            clocks[size_t(i)]->setPosition(farSpot);
            clocks[size_t(i)]->setScale(0);
            addChild(clocks[size_t(i)], 1);

            tracers[size_t(i)] = hitdots::make(this, layout, farSpot);

            eng::Sprite* card = eng::Sprite::create("L27_Time_1.png");
            card->setPosition(farSpot);
            card->setScale(0);
            addChild(card, 1);
            cards[size_t(i)] = card;

            eng::Label* text = styledLabel(eng::strFormat("%d:00", i + 1), 60);
            eng::Size cs = card->getContentSize();
            text->setPosition(cs.width / 2, cs.height / 2);
            card->addChild(text, 0);
            hourLabels[size_t(i)] = text;

            // Hidden, and wider than the card the child sees (which has the
            // button scale): a line counts on the card's whole width.
            cardHits[size_t(i)] = hitdots::make(this, layout, farSpot, "L27_Time_1.png");

            lines[size_t(i)] = linejoin::makeLine(this);
        }
    });
    finishFrame();
    Start_Pause(0);
}

void Level_2_7::Start_Pause(float) {
    pauseListeners();
    eng::shuffle(hourPool);
    eng::shuffle(rowYs);
    for (size_t i = 0; i < kPairs; ++i) clockSpot[i] = at(272, float(rowYs[i]));
    // A second shuffle: a clock may stand in the row of its own card.
    eng::shuffle(rowYs);
    for (size_t i = 0; i < kPairs; ++i) cardSpot[i] = at(784, float(rowYs[i]));
    cardStyles = {1, 2, 3, 4};
    eng::shuffle(cardStyles);
    held = 0;
    matched = 0;

    for (int i = 0; i < kPairs; ++i) {
        size_t k = size_t(i);
        clocks[k]->setTexture(eng::strFormat("L27_Watch_%d.png", hour(i)));
        cards[k]->setTexture(eng::strFormat("L27_Time_%d.png", cardStyles[k]));
        hourLabels[k]->setString(eng::strFormat("%d:00", hour(i)));
        clocks[k]->setTag(i + 1);
        cards[k]->setTag(i + 1);
        clocks[k]->setPosition(clockSpot[k]);
        tracers[k]->setPosition(clockSpot[k]);
        cards[k]->setPosition(cardSpot[k]);
        cardHits[k]->setPosition(cardSpot[k]);
        clocks[k]->setScale(0);
        cards[k]->setScale(0);
        lines[k]->clear();
    }
    for (size_t k = 0; k < kPairs; ++k) {
        SCALE_ACT(0.5f, clocks[k]);
        SCALE_ACT(0.5f, cards[k]);
    }
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

bool Level_2_7::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    held = linejoin::startUnder(clocks, p);
    if (held) {
        sound("Tap_3.mp3");
        bounce(clocks[size_t(held - 1)], {bsx, sy});
    }
    return held != 0;
}

void Level_2_7::onTouchMoved(Vec2 p) {
    if (!inputOpen || !held) return;
    size_t k = size_t(held - 1);
    linejoin::follow(lines[k], tracers[k], clockSpot[k], p);
}

void Level_2_7::onTouchEnded(Vec2 p) {
    if (!inputOpen || !held) return;
    size_t k = size_t(held - 1);
    held = 0;
    if (linejoin::reaches(tracers[k], cardHits[k]) && clocks[k]->getTag() == cards[k]->getTag()) {
        // Joined: the hour is spoken and the line stays where the finger left it.
        voice(eng::strFormat("L27_S%d.mp3", hour(int(k))));
        tracers[k]->setPosition(farSpot);
        cardHits[k]->setPosition(farSpot);
        clocks[k]->setTag(0);
        cards[k]->setTag(0);
        lastParticles = addParticles("Posi_Part.plist", cards[k]->getPosition(), {1, 1}, 100);
        if (++matched == kPairs) {
            inputOpen = false;
            Method_Step_1();
        }
        return;
    }
    if (eng::Sprite* card = linejoin::firstUnder(cards, p)) ROT_ACT(card);
    linejoin::letGo(lines[k], tracers[k], clockSpot[k]);
}

void Level_2_7::shrinkQuestion() {
    cardStyles.clear();
    for (size_t k = 0; k < kPairs; ++k) {
        cards[k]->runAction(act::scaleTo(1.f, 0.f));
        clocks[k]->runAction(act::scaleTo(1.f, 0.f));
        lines[k]->clear();
    }
}
