/*
 * Plays questions in which pictures are dragged into the boxes of their own numbers. build stores
 * the setup and starts the first question; Start_Pause draws a run, creates a box and a picture
 * for each number and fills two boxes itself. The touch handlers move one picture with its hit
 * dot, and a correct drop passes to Method_Step_1, which closes input once the run is full. The
 * parallel lists keep number n at index n - 1, and the tag kUsedUp records what is filled.
 */
#include "activities/category1/NumberedBoxes.h"

#include <numeric>

#include "app/GameState.h"
#include "engine/action.h"
#include "engine/random.h"
#include "frame/HitDots.h"

namespace act = eng::act;
using eng::Vec2;

namespace {
const char* kBox = "L1_Item_7_Box.png";
// Where the pictures' hit dots wait while no picture is dragged, and where a
// placed picture goes (scene space).
const Vec2 kPictureDotSpot{100000, 100000};
}  // namespace

void NumberedBoxes::build(const BoxesSetup& s) {
    FrameSettings f;
    f.total = kTotal;
    f.background = eng::strFormat("L1_BG_%d.png", STORE_L1);
    f.banner = Banner::Hide;
    f.secondButton = false;
    f.backButtonAt = {80, 600};
    beginFrame(f);

    setup = s;
    held = kNone;
    pictureCount = s.pictureCount;
    trayOrder.resize(size_t(pictureCount));
    std::iota(trayOrder.begin(), trayOrder.end(), 1);
    boxPositions.assign(size_t(pictureCount), hitdots::farSpot(layout));
    // Cells are appended, so build is meant to run once per object. Start_Pause indexes them
    // unchecked and needs at least pictureCount of them.
    for (Vec2 c : s.trayCells) trayCells.push_back(at(c));

    buildHeader();
    finishFrame();
    Start_Pause(0);
}

std::string NumberedBoxes::picture(int n) const { return eng::strFormat(setup.pictureFormat, n - 1); }

std::string NumberedBoxes::pictureVoice(int n) const { return eng::strFormat("L1%d_Item_S%d.mp3", STORE_L1, n - 1); }

void NumberedBoxes::chooseRun() {
    BoxRun r = setup.firstRun;
    runFirst = 1;
    if (counter > 1) {
        // laterRuns must not be empty here. In each run, boxes plus lastOffset must not exceed
        // pictureCount, as the numbers index boxPositions: {3, 8} starts at 1 to 9, and starting
        // at 9 gives boxes 9, 10 and 11 with runEnd 12.
        int kind = eng::randomOneTo(int(setup.laterRuns.size())) - 1;
        r = setup.laterRuns[size_t(kind)];
        runFirst = eng::randomOneTo(r.lastOffset + 1);  // 1 + random 0 to lastOffset
    }
    runBoxes = r.boxes;
    runEnd = runFirst + runBoxes;
    boardOrigin = r.origin;
}

void NumberedBoxes::layOutBoard() {
    int perRow = runBoxes == 4 ? 2 : 3;
    for (int n = runFirst, i = 0; n < runEnd; ++n, ++i) {
        boxPositions[size_t(n - 1)] =
            at(boardOrigin.x + 200.f * float(i % perRow), boardOrigin.y - 90.f * float(i / perRow));
        runList.push_back(n);
    }
}

void NumberedBoxes::Start_Pause(float) {
    pauseListeners();
    held = kNone;
    eng::shuffle(trayOrder);
    // The last run's positions are wiped first, or its numbers would still stand on the new board.
    boxPositions.assign(size_t(pictureCount), hitdots::farSpot(layout));
    chooseRun();
    layOutBoard();

    boxes.clear();
    boxLabels.clear();
    boxDots.clear();
    pictures.clear();
    pictureDots.clear();
    for (int n = 1; n <= pictureCount; ++n) {
        Vec2 boxAt = boxPositions[size_t(n - 1)];
        auto* box = eng::Sprite::create(kBox);
        box->setPosition(boxAt);
        box->setScale(0);
        addChild(box, 0, n);
        boxes.push_back(box);

        eng::Label* label = styledLabel(eng::strFormat("%d", n), 60);
        eng::Size bs = box->getContentSize();
        label->setPosition(bs.width / 2, bs.height / 2);
        box->addChild(label, 1);
        boxLabels.push_back(label);

        boxDots.push_back(hitdots::make(this, layout, boxAt));

        auto* pic = eng::Sprite::create(picture(n));
        pic->setPosition(trayCells[size_t(trayOrder[size_t(n - 1)] - 1)]);
        pic->setScale(0);
        addChild(pic, 1, n);
        pictures.push_back(pic);

        pictureDots.push_back(hitdots::make(this, layout, kPictureDotSpot));

        SCALE_ACT(1.f, pic);
        SCALE_ACT(0.5f, box);
    }

    // Two boxes of the run come filled; their pictures leave empty boxes in
    // the tray that cannot be picked up.
    eng::shuffle(runList);
    for (size_t i = 0; i < 2 && i < runList.size(); ++i) {
        size_t m = size_t(runList[i] - 1);
        // The box must take the picture's texture before the picture takes the box's, or both
        // would show an empty box.
        boxes[m]->setTexture(pictures[m]->getTexture());
        boxLabels[m]->setVisible(false);
        // onTouchBegan wants the tag to equal the picture's number, so this tag bars it from being
        // picked up; that holds only while pictureCount stays below 100.
        pictures[m]->setTag(kUsedUp);
        pictures[m]->setTexture(kBox);
    }
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

bool NumberedBoxes::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    for (int n = 1; n <= pictureCount; ++n) {
        eng::Sprite* pic = pictures[size_t(n - 1)];
        if (pic->getBoundingBox().containsPoint(p) && pic->getTag() == n) {
            pic->setLocalZOrder(2);
            held = n;
            return true;
        }
    }
    return false;
}

void NumberedBoxes::onTouchMoved(Vec2 p) {
    if (!inputOpen || held == kNone) return;
    pictures[size_t(held - 1)]->setPosition(p);
    pictureDots[size_t(held - 1)]->setPosition(p);
}

void NumberedBoxes::onTouchEnded(Vec2) {
    if (!inputOpen || held == kNone) return;
    int n = held;
    size_t i = size_t(n - 1);
    eng::Sprite* pic = pictures[i];
    // Picture n is tested against box n alone, so a drop on a wrong box counts as a miss and sends
    // the picture back to its cell.
    if (hitdots::meet(boxDots[i], pictureDots[i]) && boxes[i]->getTag() == pic->getTag()) {
        pic->setTag(kUsedUp);
        pic->setPosition(kPictureDotSpot);
        boxes[i]->setTexture(pic->getTexture());
        boxLabels[i]->setVisible(false);
        Method_Step_1(0, n);
    } else {
        sound("Swipe_S.mp3");
        pic->setPosition(trayCells[size_t(trayOrder[i] - 1)]);
    }
    // The dot is parked again so that a later touch that lifts without moving is not tested at the
    // old drop place.
    pictureDots[i]->setPosition(kPictureDotSpot);
    held = kNone;
}

void NumberedBoxes::Method_Step_1(int count, int n) {
    sound(pictureVoice(n));
    sound("Sparkle_S_3.mp3");
    lastParticles = addParticles("Posi_Part.plist", boxDots[size_t(n - 1)]->getPosition(), {1, 1}, 100);
    // The two boxes filled at the start count too: in a run of five the first correct drop gives 3
    // and the third gives 5, which ends the question.
    for (int m : runList)
        if (pictures[size_t(m - 1)]->getTag() == kUsedUp) ++count;
    if (count == runBoxes) {
        pauseListeners();
        inputOpen = false;
        scheduleOnce([this](float dt) { Method_Step_2(dt); }, 1.f, "Method_Step_2");
    }
}

// Praise step 2 (sparkles over the screen, no voice) and step 3 (praise,
// counting on, the next question or the completion) are the frame's own.
void NumberedBoxes::shrinkQuestion() {
    // layOutBoard only appends, so numbers left here would be counted with the next run.
    runList.clear();
    for (eng::Sprite* b : boxes) b->runAction(act::scaleTo(1.f, 0.f));
    for (eng::Sprite* p : pictures) p->runAction(act::scaleTo(1.f, 0.f));
}
