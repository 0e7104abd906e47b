/*
 * Asks how many pictures are shown, using thirty picture sprites made once in init and reused by
 * every question. Start_Pause draws the count, has Posi_Method work out places and size, then
 * dresses the first N sprites and parks the rest. The answer box and number boxes are made anew
 * each time and go through the drag object. Touches serve two purposes: onTouchBegan first tries
 * to count a picture, then passes the touch on to the frame for dragging.
 */
#include "activities/category2/Level_2_2.h"

#include <initializer_list>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"
#include "frame/HitDots.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_2_2> registration("Level_2_2");

namespace {

// The x positions of the rows the pictures stand in, left to right.
using Pattern = std::initializer_list<float>;
// The digit in a name is the number of pictures in the row. Fuller rows stand closer: neighbours
// are 150 apart in A5, 120 in B6, and from 100 in C7 down to 70 in C10.
const Pattern A1{512}, A2{412, 612}, A3{362, 512, 662}, A4{287, 437, 587, 737}, A5{212, 362, 512, 662, 812};
const Pattern B2{392, 632}, B3{392, 512, 632}, B4{332, 452, 572, 692}, B5{272, 392, 512, 632, 752},
    B6{212, 332, 452, 572, 692, 812};
const Pattern C7{212, 312, 412, 512, 612, 712, 812}, C8{197, 287, 377, 467, 557, 647, 738, 827},
    C9{192, 272, 352, 432, 512, 592, 672, 752, 832}, C10{197, 267, 337, 407, 477, 547, 617, 687, 757, 827};

struct Row {
    float y;
    const Pattern* xs;
};
// Entry n - 1 of the table serves n pictures, and its row lengths must add up to n, since
// Start_Pause shows exactly the first n places. For 13 the rows are C7 over B6, 7 + 6, at scale
// 0.65.
struct Arrangement {
    float scale;
    std::initializer_list<Row> rows;  // top row first
};

// How n pictures are laid out, for n = 1 to 30.
const Arrangement kLayouts[] = {
    {1, {{450, &A1}}},
    {1, {{450, &A2}}},
    {1, {{450, &A3}}},
    {1, {{450, &A4}}},
    {1, {{450, &A5}}},
    {0.9f, {{560, &A3}, {370, &A3}}},
    {0.9f, {{560, &A4}, {370, &A3}}},
    {0.9f, {{560, &A4}, {370, &A4}}},
    {0.9f, {{560, &A5}, {370, &A4}}},
    {0.9f, {{560, &A5}, {370, &A5}}},
    {0.78f, {{560, &B6}, {370, &A5}}},
    {0.78f, {{560, &B6}, {370, &B6}}},
    {0.65f, {{560, &C7}, {370, &B6}}},
    {0.6f, {{590, &B6}, {470, &B2}, {350, &B6}}},
    {0.6f, {{590, &B6}, {470, &B3}, {350, &B6}}},
    {0.6f, {{590, &B6}, {470, &B4}, {350, &B6}}},
    {0.6f, {{590, &B6}, {470, &B5}, {350, &B6}}},
    {0.6f, {{590, &B6}, {470, &B6}, {350, &B6}}},
    {0.5f, {{590, &C7}, {470, &B5}, {350, &C7}}},
    {0.5f, {{590, &C7}, {470, &B6}, {350, &C7}}},
    {0.5f, {{590, &C7}, {470, &C7}, {350, &C7}}},
    {0.5f, {{590, &C8}, {470, &C7}, {350, &C7}}},
    {0.5f, {{590, &C8}, {470, &C7}, {350, &C8}}},
    {0.5f, {{590, &C8}, {470, &C8}, {350, &C8}}},
    {0.45f, {{590, &C10}, {470, &B5}, {350, &C10}}},
    {0.45f, {{590, &C10}, {470, &B6}, {350, &C10}}},
    {0.45f, {{590, &C10}, {470, &C7}, {350, &C10}}},
    {0.45f, {{590, &C10}, {470, &C8}, {350, &C10}}},
    {0.45f, {{590, &C10}, {470, &C9}, {350, &C10}}},
    {0.45f, {{590, &C10}, {470, &C10}, {350, &C10}}},
};

}  // namespace

void Level_2_2::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = eng::strFormat("L2_BG_%d.png", STORE_L2);
    s.banner = Banner::Show;
    s.secondButton = true;
    s.backButtonAt = {70, 590};
    s.praiseInStep2 = true;
    beginFrame(s);

    countedSoFar = 0;
    for (int k = 1; k <= maxCount; ++k) numbers.push_back(k);
    targetPos = at(512, 220);
    homePos = {at(287, 70), at(437, 70), at(587, 70), at(737, 70)};
    farSpot = at(500000, 500000);

    // The thirty pictures come between the counter and the back button;
    // every question gives them their picture and place.
    buildHeader([this] {
        // Each number label is a child of its picture, so it moves and shrinks with it and needs
        // no place of its own later.
        for (int i = 0; i < maxCount; ++i) {
            eng::Sprite* picture = eng::Sprite::create("L22_Item_1.png");
            picture->setPosition(farSpot);
            picture->setScale(0);
            addChild(picture, 1);
            eng::Label* number = styledLabel(eng::strFormat("%d", countedSoFar), 80);
            number->setPosition(75, 75);
            number->setScale(0);
            picture->addChild(number);
            objectSprites[size_t(i)] = picture;
            objectLabels[size_t(i)] = number;
        }
    });
    finishFrame();
    Start_Pause(0);
}

// Filling with farSpot first is what parks the entries from n on. For n = 7 places 0 to 3 lie at y
// = 560 and places 4 to 6 at y = 370. An n outside 1 to 30 parks everything and leaves objectScale
// as it was.
void Level_2_2::Posi_Method(int n) {
    objectPositions.fill(farSpot);
    if (n < 1 || n > maxCount) return;
    const Arrangement& a = kLayouts[n - 1];
    objectScale = a.scale;
    size_t i = 0;
    for (const Row& row : a.rows)
        for (float x : *row.xs) objectPositions[i++] = at(x, row.y);
}

void Level_2_2::SCALE_ITEM_ACT(float delay, eng::Node* sprite) {
    sprite->runAction(act::sequence(act::delay(delay), act::scaleTo(0.5f, Vec2{objectScale * bsx, objectScale * sy})));
}

void Level_2_2::Start_Pause(float) {
    pauseListeners();
    scheduleOnce([this](float dt) { Sound_Method(dt); }, 1.f, "Sound_Method");
    countedSoFar = 0;
    held = 0;

    pick = eng::randomOneTo(kBoxes);
    // The boxes show places 1 to 4 of the shuffled numbers, and the count is one of these. As each
    // number occurs once, no two boxes agree. If the list begins 9, 4, 17, 22, 6 and pick is 2,
    // then N is 17, the boxes read 4, 17, 22, 6, and box 2 is right.
    eng::shuffle(numbers);
    N = numbers[size_t(pick)];

    drag.clear();
    eng::Sprite* answerBox = eng::Sprite::create("L26_Box.png");
    answerBox->setPosition(targetPos);
    answerBox->setScale(0);
    // The answer box carries the tag of the right number box, as box i + 1 is tagged with its
    // place in numbers.
    addChild(answerBox, 0, pick);
    drag.setTarget(answerBox, hitdots::make(this, layout, targetPos));

    // Needs N, and must come before the loop below and SCALE_ITEM_ACT, which read the places and
    // the scale it sets.
    Posi_Method(N);
    std::string picture = eng::strFormat("L26_Item_%d.png", eng::randomOneTo(30));
    for (int i = 0; i < maxCount; ++i) {
        eng::Sprite* s = objectSprites[size_t(i)];
        if (i >= N) {
            // Out of this question: parked, so that no touch can find it
            // where it stood before, shrunk to nothing.
            s->setPosition(objectPositions[size_t(i)]);
            continue;
        }
        // The sprite may still bear the marks of an earlier question, so the faded look, the
        // counted tag and the visible number are all undone here.
        s->setTexture(picture);
        s->setPosition(objectPositions[size_t(i)]);
        s->setScale(0);
        s->setOpacity(255);
        s->setTag(1);  // not counted yet
        objectLabels[size_t(i)]->setScale(0);
    }

    for (int i = 0; i < kBoxes; ++i) {
        eng::Sprite* box = eng::Sprite::create(eng::strFormat("L26_Box_%d.png", i + 1));
        box->setPosition(homePos[size_t(i)]);
        box->setScale(0);
        addChild(box, 1, i + 1);
        eng::Label* number = styledLabel(eng::strFormat("%d", numbers[size_t(i + 1)]), 70);
        number->enableOutline({0, 0, 0, 150}, 1);
        eng::Size bs = box->getContentSize();
        number->setPosition(bs.width / 2, bs.height / 2);
        box->addChild(number);
        drag.addPiece(box, hitdots::make(this, layout, at(5e7f, 5e7f)), homePos[size_t(i)]);
    }

    for (int i = 0; i < N; ++i) SCALE_ITEM_ACT(0.5f, objectSprites[size_t(i)]);
    for (int n = 1; n <= kBoxes; ++n) SCALE_ACT(0.5f, drag.piece(n));
    SCALE_ACT(1.f, answerBox);
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

// Counts at most one picture per touch. Numbers follow the order of touching, not the order on
// screen: the first picture touched becomes 1 wherever it stands.
void Level_2_2::countPicture(Vec2 p) {
    for (int i = 0; i < maxCount; ++i) {
        eng::Sprite* s = objectSprites[size_t(i)];
        // A counted picture has tag 2 and is skipped, so touching it again changes nothing, while
        // an uncounted one overlapping it can still be found.
        if (!s->getBoundingBox().containsPoint(p) || s->getTag() != 1) continue;
        ++countedSoFar;
        voice(eng::strFormat("L21_S%d.mp3", countedSoFar));
        s->setTag(2);
        s->setOpacity(200);
        eng::Label* number = objectLabels[size_t(i)];
        number->setString(eng::strFormat("%d", countedSoFar));
        // The number grows from nothing while making one full turn.
        number->runAction(act::spawn(act::scaleTo(0.5f, 1.f), act::rotateBy(0.5f, 360.f)));
        s->runAction(act::blink(0.5f, 5));
        return;
    }
}

bool Level_2_2::onTouchBegan(Vec2 p) {
    // Nothing is counted before input opens or while a number box is being held.
    if (inputOpen && !held) countPicture(p);
    // The same touch may pick up a number box, which then says its number.
    return ActivityFrame::onTouchBegan(p);
}

// Piece n shows numbers[n], so the same index gives the voice.
void Level_2_2::onPiecePicked(int n) { voice(eng::strFormat("L21_S%d.mp3", numbers[size_t(n)])); }

void Level_2_2::shrinkQuestion() {
    // Only the first N pictures were grown for this question; the others are already at scale
    // zero.
    for (int i = 0; i < N; ++i) objectSprites[size_t(i)]->runAction(act::scaleTo(1.f, 0.f));
    drag.target()->runAction(act::scaleTo(1.f, 0.f));
    for (int n = 1; n <= kBoxes; ++n) drag.piece(n)->runAction(act::scaleTo(1.f, 0.f));
}
