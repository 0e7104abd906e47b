/*
 * Runs a picture-matching question loop. init builds the lasting parts (header, hidden name label,
 * positions) and then starts the first question; Start_Pause draws a new answer and rebuilds the
 * target and the three pieces. The order in init matters, because Start_Pause writes to the label
 * that the buildHeader callback creates. The answer is tied to its piece by t, which is both its
 * place in itemPool and the tag of target and piece.
 */
#include "activities/category1/Level_1_1.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"
#include "frame/HitDots.h"

namespace act = eng::act;

static game::RegisterScene<Level_1_1> registration("Level_1_1");

void Level_1_1::init() {
    FrameSettings s;
    s.total = 20;
    s.background = eng::strFormat("L1_BG_%d.png", STORE_L1);
    s.banner = Banner::Show;
    s.secondButton = true;
    beginFrame(s);

    WordList list = wordList("Level_1", eng::strFormat("Item_%d", STORE_L1), 4);
    names = list.names;
    itemCount = int(names.size());
    itemPool = list.usable;  // a name that cannot serve is never asked for
    answerName = names[size_t(itemPool[0])];

    targetPos = at(512, 500);
    homes[0] = at(172, 150);
    homes[1] = at(512, 150);
    homes[2] = at(852, 150);

    buildHeader([this] {
        // The item's name grows in under the picture once it is matched.
        nameLabel = addLabel(answerName, 60, {512, 360}, 5);
        nameLabel->setScale(0);
    });
    finishFrame();
    Start_Pause(0);
}

std::string Level_1_1::picture(int item) const { return eng::strFormat("L1_Item_%d_%d.png", STORE_L1, item); }

std::string Level_1_1::questionVoice() const { return eng::strFormat("L1%d_Item_S%d.mp3", STORE_L1, answer); }

void Level_1_1::Start_Pause(float) {
    pauseListeners();
    held = 0;
    t = eng::randomOneTo(3);
    eng::shuffle(itemPool);
    // Places 1 to 3 are read unchecked, so itemPool must hold at least four entries; place 0 sits
    // the question out. With itemPool {2, 0, 3, 1} and t = 2 the answer is item 3, and piece 2
    // below shows the same item.
    answer = itemPool[size_t(t)];
    answerName = names[size_t(answer)];
    nameLabel->setString(answerName);

    drag.clear();
    auto* target = eng::Sprite::create(picture(answer));
    target->setPosition(targetPos);
    target->setScale(0);
    target->setOpacity(100);  // a faded copy to match
    addChild(target, 0, t);
    drag.setTarget(target, hitdots::make(this, layout, targetPos));

    for (int n = 1; n <= 3; ++n) {
        auto* piece = eng::Sprite::create(picture(itemPool[size_t(n)]));
        piece->setPosition(homes[n - 1]);
        piece->setScale(0);
        addChild(piece, 1, n);
        drag.addPiece(piece, hitdots::make(this, layout, hitdots::farSpot(layout)), homes[n - 1]);
    }
    for (int n = 1; n <= 3; ++n) SCALE_ACT(0.5f, drag.piece(n));
    SCALE_ACT(1.f, target);
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

void Level_1_1::Method_Step_1() {
    ActivityFrame::Method_Step_1();
    nameLabel->runAction(act::scaleTo(1.f, eng::Vec2{sx, sy}));
}

void Level_1_1::shrinkQuestion() {
    drag.target()->runAction(act::scaleTo(1.f, 0.f));
    // The label is kept between questions, so left at full size it would show the next answer as
    // soon as Start_Pause sets its text.
    nameLabel->runAction(act::scaleTo(1.f, 0.f));
    for (int n = 1; n <= 3; ++n) drag.piece(n)->runAction(act::scaleTo(1.f, 0.f));
}
