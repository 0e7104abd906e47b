#include "activities/category2/Level_2_8.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"
#include "frame/HitDots.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_2_8> registration("Level_2_8");

void Level_2_8::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = eng::strFormat("L2_BG_%d.png", STORE_L2);
    s.banner = Banner::Show;
    s.backButtonAt = {80, 590};
    s.praiseInStep2 = true;  // the praise voice once the row is full
    beginFrame(s);
    held = kNone;

    // The grid: two rows of nine and a row of seven, 100 apart.
    for (int k = 1; k <= kNumbers; ++k) gridOrder.push_back(k);
    for (int place = 1; place <= kNumbers; ++place) {
        int row = (place - 1) / 9, col = (place - 1) % 9;
        // The last row holds seven, so it starts one column further in: place 19 stands at x 212
        // and place 25 at 812, centred under the nine above.
        float x = row < 2 ? 112.f + 100.f * float(col) : 212.f + 100.f * float(col);
        gridSpot[size_t(place)] = at(x, 270.f - 100.f * float(row));
    }
    farGap = at(5e7f, 5e7f);
    // This differs from farGap, so the idle dot of a piece and the gap dot of a number outside the
    // row do not wait at the same place.
    parkedSpot = {100000.f, 100000.f};

    buildHeader();
    finishFrame();
    Start_Pause(0);
}

// The colours repeat after twelve, so 1, 13 and 25 share picture 1. Gap and piece both take theirs
// from here and therefore match.
std::string Level_2_8::colourOf(int k) { return eng::strFormat("L28_Circle_%d.png", (k - 1) % 12 + 1); }

void Level_2_8::fillGap(int k) {
    gaps[size_t(k - 1)]->setTexture(colourOf(k));
    gapLabels[size_t(k - 1)]->setVisible(true);
}

void Level_2_8::Start_Pause(float) {
    pauseListeners();
    held = kNone;
    // Shuffled before any piece is placed and left alone until the next question, because home(k)
    // reads it again to send a wrong drop back.
    eng::shuffle(gridOrder);
    gapSpot.fill(farGap);

    // A row of b + 4 numbers centred on x 512, ending at 24 at most.
    int b = int(eng::random32() % 5);
    rowLength = b + 4;
    // b = 0 puts four numbers at 362 to 662, and b = 4 puts eight at 162 to 862. The first number
    // is at most 21 - b, so with b = 4 the longest row can begin at 17 and end at 24.
    float rowStart = 362.f - 50.f * float(b);
    firstNumber = eng::randomOneTo(21 - b);
    for (int j = 0; j < rowLength; ++j) {
        int n = firstNumber + j;
        // The list is only appended to here; shrinkQuestion must have emptied it after the
        // previous question, or old numbers would be counted in the new row.
        rowNumbers.push_back(n);
        gapSpot[size_t(n)] = at(rowStart + 100.f * float(j), 500);
    }

    auto numberLabel = [this](eng::Sprite* on, int k, bool shown) {
        eng::Label* l = styledLabel(eng::strFormat("%d", k), 60);
        eng::Size cs = on->getContentSize();
        l->setPosition(cs.width / 2, cs.height / 2);
        l->setVisible(shown);
        on->addChild(l);
        return l;
    };
    for (int k = 1; k <= kNumbers; ++k) {
        size_t i = size_t(k - 1);
        gaps[i] = eng::Sprite::create("L28_Circle.png");
        gaps[i]->setPosition(gapSpot[size_t(k)]);
        gaps[i]->setScale(0);
        addChild(gaps[i], 0, k);
        gapLabels[i] = numberLabel(gaps[i], k, false);
        gapDots[i] = hitdots::make(this, layout, gapSpot[size_t(k)]);

        pieces[i] = eng::Sprite::create(colourOf(k));
        pieces[i]->setPosition(home(k));
        pieces[i]->setScale(0);
        addChild(pieces[i], 1, k);
        pieceLabels[i] = numberLabel(pieces[i], k, true);
        pieceDots[i] = hitdots::make(this, layout, parkedSpot);

        SCALE_ACT(1.f, pieces[i]);
        SCALE_ACT(0.5f, gaps[i]);
    }

    // Two numbers of the row are given: their circles move up into the row
    // and leave blank circles in the grid.
    eng::shuffle(rowNumbers);
    for (size_t g = 0; g < 2; ++g) {
        int m = rowNumbers[g];
        size_t i = size_t(m - 1);
        fillGap(m);
        // With this tag onTouchBegan passes the blank circle over, and Method_Step_1 counts its
        // number as filled from the start.
        pieces[i]->setTag(kNone);
        pieces[i]->setTexture("L28_Circle.png");
        pieceLabels[i]->setVisible(false);
    }
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

bool Level_2_8::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    for (int k = 1; k <= kNumbers; ++k) {
        eng::Sprite* piece = pieces[size_t(k - 1)];
        if (!piece->getBoundingBox().containsPoint(p) || piece->getTag() != k) continue;
        voice(eng::strFormat("L21_S%d.mp3", k));
        held = k;
        piece->setLocalZOrder(2);
        return true;
    }
    return false;
}

void Level_2_8::onTouchMoved(Vec2 p) {
    if (!inputOpen || held == kNone) return;
    pieces[size_t(held - 1)]->setPosition(p);
    // The dot travels with the circle because the drop is judged by the dots, not by the pictures.
    pieceDots[size_t(held - 1)]->setPosition(p);
}

void Level_2_8::onTouchEnded(Vec2) {
    if (!inputOpen || held == kNone) return;
    int k = held;
    size_t i = size_t(k - 1);
    if (hitdots::meet(gapDots[i], pieceDots[i]) && gaps[i]->getTag() == pieces[i]->getTag()) {
        // The tag must change before Method_Step_1 runs, or the number just placed would be
        // missing from its count.
        pieces[i]->setTag(kNone);
        pieces[i]->setPosition(parkedSpot);
        fillGap(k);
        Method_Step_1(0, k);
    } else {
        sound("Swipe_S.mp3");
        pieces[i]->setPosition(home(k));
    }
    pieceDots[i]->setPosition(parkedSpot);
    held = kNone;
}

void Level_2_8::Method_Step_1(int start, int k) {
    sound("Sparkle_S_3.mp3");
    lastParticles = addParticles("Posi_Part.plist", gapDots[size_t(k - 1)]->getPosition(), {1, 1}, 100);
    int filled = start;
    for (int n : rowNumbers)
        if (pieces[size_t(n - 1)]->getTag() == kNone) ++filled;
    // In a row of six the two given numbers count at once, so the first three drops end here with
    // 3, 4 and 5, and the fourth reaches 6 and goes on to the praise.
    if (filled < rowLength) return;  // the child goes on placing
    pauseListeners();
    inputOpen = false;
    scheduleOnce([this](float dt) { Method_Step_2(dt); }, 1.f, "Method_Step_2");
}

void Level_2_8::shrinkQuestion() {
    rowNumbers.clear();
    for (size_t i = 0; i < kNumbers; ++i) {
        gaps[i]->runAction(act::scaleTo(1.f, 0.f));
        pieces[i]->runAction(act::scaleTo(1.f, 0.f));
    }
}
