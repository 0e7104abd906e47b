/*
 * Asks for a coin by its written name and offers three pictures. init prepares names and positions
 * and ends by calling Start_Pause, which sets up a question: it shuffles coinOrder, takes the coin
 * at place pick and builds a fresh circle, hit dots and coins. pick links the parts, being the
 * asked coin's place in coinOrder and the tag of both the circle and the right coin.
 */
#include "activities/category2/Level_2_3.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"
#include "frame/HitDots.h"

namespace act = eng::act;

static game::RegisterScene<Level_2_3> registration("Level_2_3");

void Level_2_3::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = eng::strFormat("L2_BG_%d.png", STORE_L2);
    s.banner = Banner::Show;
    s.secondButton = true;  // speaks the asked coin's name
    beginFrame(s);

    WordList list = wordList("Level_2", "Coins", 4);
    coinNames = list.names;
    coinCount = int(coinNames.size());
    coinOrder = list.usable;  // a coin whose name cannot serve is never offered
    currentName = coinNames[size_t(coinOrder[0])];

    circlePos = at(512, 500);
    homePos[0] = at(172, 180);
    homePos[1] = at(512, 180);
    homePos[2] = at(852, 180);

    buildHeader();
    finishFrame();
    Start_Pause(0);
}

std::string Level_2_3::questionVoice() const { return eng::strFormat("L2%d_S%d.mp3", STORE_L2, askedCoin()); }

void Level_2_3::Start_Pause(float) {
    pauseListeners();
    held = 0;
    // The asked coin is always among the three offered (places 1 to 3 of the
    // shuffled order); the coin in place 0 sits this question out.
    pick = eng::randomOneTo(3);
    eng::shuffle(coinOrder);
    // askedCoin reads coinOrder at pick, so the name has to be looked up after the shuffle.
    currentName = coinNames[size_t(askedCoin())];

    drag.clear();
    nameCircle = eng::Sprite::create(eng::strFormat("L23_Circle_%d.png", eng::randomOneTo(6)));
    nameCircle->setPosition(circlePos);
    nameCircle->setScale(0);
    addChild(nameCircle, 0, pick);
    nameLabel = styledLabel(currentName, 45);
    eng::Size cs = nameCircle->getContentSize();
    nameLabel->setPosition(cs.width / 2, cs.height / 2);
    // As a child of the circle the label scales with it, so shrinkQuestion need not handle it.
    nameCircle->addChild(nameLabel);

    targetDot = hitdots::make(this, layout, circlePos);
    drag.setTarget(nameCircle, targetDot);

    for (int i = 0; i < 3; ++i) {
        // Tag and place in coinOrder agree for each picture. With coinOrder {3, 1, 0, 2} and pick
        // = 3 the coins shown are 1, 0 and 2, and the third is right.
        auto* coin = eng::Sprite::create(eng::strFormat("L2_Item_%d_%d.png", STORE_L2, coinOrder[size_t(i + 1)]));
        coin->setPosition(homePos[i]);
        coin->setScale(0);
        addChild(coin, 1, i + 1);
        drag.addPiece(coin, hitdots::make(this, layout, hitdots::farSpot(layout)), homePos[i]);
    }
    for (int n = 1; n <= 3; ++n) SCALE_ACT(0.5f, drag.piece(n));
    SCALE_ACT(1.f, nameCircle);
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

void Level_2_3::shrinkQuestion() {
    nameCircle->runAction(act::scaleTo(1.f, 0.f));
    for (int n = 1; n <= 3; ++n) drag.piece(n)->runAction(act::scaleTo(1.f, 0.f));
}
