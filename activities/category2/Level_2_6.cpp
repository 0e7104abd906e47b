#include "activities/category2/Level_2_6.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_2_6> registration("Level_2_6");

void Level_2_6::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = eng::strFormat("L2_BG_%d.png", STORE_L2);
    s.banner = Banner::Show;
    s.secondButton = true;
    s.praiseInStep2 = true;
    beginFrame(s);

    tapCount = 0;
    // Set before buildHeader, whose builder already places the pictures there.
    farSpot = at(500000, 500000);
    // Boxes 1 to 5 stand at x 272 to 752 in the upper row, and boxes 6 to 10 at the same x values
    // below them.
    for (int k = 0; k < kSlots; ++k) boxSpot[size_t(k)] = at(272 + 120 * float(k % 5), k < 5 ? 190 : 70);

    // The pictures come between the counter and the back button; every
    // question gives them their picture and place.
    buildHeader([this] {
        for (size_t i = 0; i < kSlots; ++i) {
            items[i] = eng::Sprite::create(eng::strFormat("L26_Item_%d.png", counter));
            items[i]->setPosition(farSpot);
            items[i]->setScale(0);
            addChild(items[i], 1);
            itemLabels[i] = styledLabel(eng::strFormat("%d", tapCount), 80);
            eng::Size cs = items[i]->getContentSize();
            itemLabels[i]->setPosition(cs.width / 2, cs.height / 2);
            itemLabels[i]->setVisible(false);
            items[i]->addChild(itemLabels[i], 0);
        }
    });
    finishFrame();
    Start_Pause(0);
}

void Level_2_6::Posi_Method(int n, float oddX, float evenX, float topY, float rowGap) {
    itemSpot.fill(farSpot);
    auto row = [&](size_t first, int k, float y) {
        for (int j = 0; j < k; ++j) {
            // Three pictures stand at 362, 512 and 662 for oddX 512. Four stand at 287, 437, 587
            // and 737 for evenX 437, which is also centred on 512, so the two values must stay
            // half a step (75) apart.
            float x = k % 2 ? oddX + 150 * (float(j) - float(k - 1) / 2) : evenX + 150 * float(j - (k / 2 - 1));
            itemSpot[first + size_t(j)] = at(x, y);
        }
    };
    if (n >= 1 && n <= 5) {
        // A single row hangs 50 below topY, while two rows start at topY itself. Seven pictures
        // with topY 500 and rowGap 150 give five at 500 and two at 350.
        row(0, n, topY - 50);
    } else if (n >= 6 && n <= kSlots) {
        row(0, 5, topY);
        row(5, n - 5, topY - rowGap);
    }
}

void Level_2_6::Start_Pause(float) {
    pauseListeners();
    scheduleOnce([this](float dt) { Sound_Method(dt); }, 1.f, "Sound_Method");
    tapCount = 0;
    itemCount = eng::randomOneTo(kSlots);
    // From question 11 on the pictures stand higher and their rows further apart.
    if (counter <= 10)
        Posi_Method(itemCount, 512, 437, 500, 150);
    else
        Posi_Method(itemCount, 512, 437, 550, 200);

    for (size_t i = 0; i < kSlots; ++i) {
        eng::Sprite* box = eng::Sprite::create(eng::strFormat("L26_Box_%d.png", eng::randomOneTo(12)));
        box->setPosition(boxSpot[i]);
        box->setScale(0);
        box->setTag(int(i) + 1);
        addChild(box, 1);
        boxLabels[i] = styledLabel(eng::strFormat("%d", int(i) + 1), 70);
        eng::Size cs = box->getContentSize();
        boxLabels[i]->setPosition(cs.width / 2, cs.height / 2);
        box->addChild(boxLabels[i]);
        boxes[i] = box;

        items[i]->setTexture(eng::strFormat("L26_Item_%d.png", counter));
        // Slots past itemCount also get tag 1, but they are parked at farSpot, where no touch on
        // the screen reaches them.
        items[i]->setPosition(itemSpot[i]);
        items[i]->setScale(0);
        items[i]->setOpacity(255);
        items[i]->setTag(1);
        itemLabels[i]->setVisible(false);
    }
    for (size_t i = 0; i < kSlots; ++i) {
        items[i]->runAction(act::sequence(act::delay(1.f), act::scaleTo(0.5f, Vec2{bsx, sy})));
        SCALE_ACT(0.5f, boxes[i]);
    }
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

bool Level_2_6::countPicture(int i, Vec2 p) {
    eng::Sprite* item = items[size_t(i)];
    // The tag check keeps a picture from being counted twice, so tapCount cannot exceed the number
    // of pictures shown.
    if (!item->getBoundingBox().containsPoint(p) || item->getTag() != 1) return false;
    // The number is spoken before tapCount goes up, hence the + 1: the third picture tapped says 3
    // and is then labelled 3.
    voice(eng::strFormat("L21_S%d.mp3", tapCount + 1));
    item->setTag(2);
    item->setOpacity(200);
    ++tapCount;
    itemLabels[size_t(i)]->setString(eng::strFormat("%d", tapCount));
    itemLabels[size_t(i)]->setVisible(true);
    bounce(item, {bsx, sy});
    return true;
}

bool Level_2_6::answerBox(int i, Vec2 p) {
    eng::Sprite* box = boxes[size_t(i)];
    if (!box->getBoundingBox().containsPoint(p) || box->getTag() != i + 1) return false;
    int number = i + 1;
    if (number == itemCount) {
        voice(eng::strFormat("L21_S%d.mp3", number));
        bounce(box, {bsx, sy});
        // Input closes before the praise starts, so a further tap cannot answer the same question
        // again.
        inputOpen = false;
        Method_Step_1();
    } else {
        // The buzzer and a shake; the question stays open.
        ROT_ACT(box);
    }
    return true;
}

bool Level_2_6::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    for (int i = 0; i < kSlots; ++i)
        if (countPicture(i, p) || answerBox(i, p)) break;
    return false;
}

void Level_2_6::shrinkQuestion() {
    for (size_t i = 0; i < kSlots; ++i) {
        boxes[i]->runAction(act::scaleTo(1.f, 0.f));
        items[i]->runAction(act::scaleTo(1.f, 0.f));
    }
}
