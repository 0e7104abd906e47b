#include "activities/category2/Level_2_7.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/random.h"
#include "frame/HitDots.h"
#include "frame/LineJoin.h"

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
    setUpRows();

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
            endHits[size_t(i)] = hitdots::make(this, layout, farSpot, "L27_Time_1.png");

            lines[size_t(i)] = linejoin::makeLine(this);
        }
    });
    finishFrame();
    Start_Pause(0);
}

void Level_2_7::Start_Pause(float) {
    pauseListeners();
    eng::shuffle(hourPool);
    placeRows();
    cardStyles = {1, 2, 3, 4};
    eng::shuffle(cardStyles);
    for (int i = 0; i < kPairs; ++i) {
        size_t k = size_t(i);
        clocks[k]->setTexture(eng::strFormat("L27_Watch_%d.png", hour(i)));
        cards[k]->setTexture(eng::strFormat("L27_Time_%d.png", cardStyles[k]));
        hourLabels[k]->setString(eng::strFormat("%d:00", hour(i)));
    }
    showPairs();
}

void Level_2_7::onJoined(size_t k) { voice(eng::strFormat("L27_S%d.mp3", hour(int(k)))); }

void Level_2_7::shrinkQuestion() {
    cardStyles.clear();
    FourPairs::shrinkQuestion();
}
