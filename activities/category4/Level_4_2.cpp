/*
 * Runs a game of joining five consecutive numbers with lines, where currentNumber is the one dot a
 * line may start from. Start_Pause scatters the dots, the touch methods draw and judge a line, and
 * each right line moves currentNumber on and calls Method_Step_1, which counts the dots left so
 * far. At five the input closes and timed steps bring praise, bubbles and the end of the question.
 * The line nodes are made once in init, while dots and tracers are made anew for each question.
 */
#include "activities/category4/Level_4_2.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"
#include "frame/HitDots.h"
#include "frame/LineJoin.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_4_2> registration("Level_4_2");

namespace {
// A dot's tag once a line has left it.
constexpr int kLeft = 100;
}  // namespace

void Level_4_2::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = eng::strFormat("L4_BG_%d.png", STORE_L4);
    s.banner = Banner::Show;
    beginFrame(s);
    drawing = false;

    // farPlace is passed through at() like any dot position, whereas parked is given to the
    // tracers directly.
    farPlace = {5e7f, 5e7f};
    parked = {1e5f, 1e5f};
    dotPos.fill(farPlace);

    // The lines lie over the background, under the dots of every question.
    buildHeader([this] {
        for (auto& l : lines) l = linejoin::makeLine(this);
    });
    finishFrame();
    Start_Pause(0);
}

void Level_4_2::Start_Pause(float) {
    pauseListeners();
    // The numbers of the last question go back out of reach before five new ones are placed.
    dotPos.fill(farPlace);
    // One spot in each of five columns.
    for (int j = 1; j <= kDots; ++j) {
        spotOrder.push_back(j);
        // The offsets run from 0 to 80 across and 0 to 420 up. Column 3 therefore spans x = 480 to
        // 560 and y = 80 to 500, and neighbouring columns stay at least 120 apart.
        int a = eng::randomOneTo(81) - 1;
        int b = eng::randomOneTo(421) - 1;
        spots[size_t(j)] = {80.f + 200.f * float(j - 1) + float(a), 80.f + float(b)};
    }
    // The highest start, 15, ends at 19, inside the 20 numbers that have dots.
    firstNumber = eng::randomOneTo(15);
    currentNumber = firstNumber;
    // The numbers take the columns in random order.
    eng::shuffle(spotOrder);
    // If firstNumber is 7 and the shuffled order begins 3, 1, then dot 7 stands in column 3 and
    // dot 8 in column 1.
    for (int j = 0; j < kDots; ++j) dotPos[size_t(firstNumber + j)] = spots[size_t(spotOrder[size_t(j)])];

    for (int k = 1; k <= kNumbers; ++k) {
        size_t i = size_t(k - 1);
        // Eight colours repeat: number 8 gets colour 8 and number 9 gets colour 1 again.
        int colour = (k - 1) % 8 + 1;
        eng::Sprite* d = addSprite(eng::strFormat("L42_Dot_%d.png", colour), dotSpot(k), 0, {0, 0}, k);
        eng::Label* number = styledLabel(eng::strFormat("%d", k), 80);
        eng::Size ds = d->getContentSize();
        number->setPosition(ds.width / 2, ds.height / 2);
        d->addChild(number);
        dots[i] = d;
        dotLabels[i] = number;
        tracers[i] = hitdots::make(this, layout, at(dotSpot(k)));
        SCALE_ACT(0.5f, d);
    }
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

bool Level_4_2::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    // Any dot not yet left says its number when touched.
    for (int k = 1; k <= kNumbers; ++k) {
        eng::Sprite* d = dot(k);
        if (d->getBoundingBox().containsPoint(p) && d->getTag() == k) {
            voice(eng::strFormat("L21_S%d.mp3", k));
            bounce(d, {bsx, sy}, 0.1f);
        }
    }
    // A line starts only at the current dot.
    eng::Sprite* c = dot(currentNumber);
    // A dot that has been left carries the tag kLeft, so it fails this test.
    drawing = c->getBoundingBox().containsPoint(p) && c->getTag() == currentNumber;
    return drawing;
}

void Level_4_2::onTouchMoved(Vec2 p) {
    if (!inputOpen || !drawing) return;
    int n = currentNumber;
    linejoin::follow(line(n), tracer(n), dot(n)->getPosition(), p);
}

void Level_4_2::onTouchEnded(Vec2 p) {
    if (!inputOpen || !drawing) return;
    drawing = false;
    int n = currentNumber;
    if (linejoin::reaches(tracer(n), tracer(n + 1))) {
        // The line stays as drawn, from dot n to where the finger lifted.
        tracer(n)->setPosition(parked);
        // The tag must be set before Method_Step_1 runs, because that method counts the tags; set
        // later, the fourth line would not complete the question.
        dot(n)->setTag(kLeft);
        currentNumber = n + 1;
        Method_Step_1(1, n + 1);
        return;
    }
    std::vector<eng::Sprite*> shown;
    for (int k = firstNumber; k < firstNumber + kDots; ++k) shown.push_back(dot(k));
    if (eng::Sprite* d = linejoin::firstUnder(shown, p))
        ROT_ACT(d);
    else
        sound("Swipe_S.mp3");
    // currentNumber and the dot's tag are unchanged, so the child can try again from the same dot.
    linejoin::letGo(line(n), tracer(n), at(dotSpot(n)));
}

void Level_4_2::Method_Step_1(int start, int k) {
    sound("Sparkle_S_3.mp3");
    sound(eng::strFormat("L21_S%d.mp3", k));
    lastParticles = addParticles("Posi_Part.plist", tracer(k)->getPosition(), {1, 1}, 100);
    // Counting starts at 1 for the last dot: after two lines joined is 3, after the fourth it is
    // 5.
    int joined = start;
    for (int m = firstNumber; m < firstNumber + kDots; ++m)
        if (dot(m)->getTag() == kLeft) ++joined;
    if (joined == kDots) {
        pauseListeners();
        // No line may start now, since the number after the last dot is not in this question.
        inputOpen = false;
        scheduleOnce([this](float dt) { Method_Step_2(dt); }, 1.f, "Method_Step_2");
    }
}

void Level_4_2::Method_Step_2(float) {
    Vocal_Sound();
    lastParticles = addParticles("Comp_Clean.plist", at(512, 384), {sx, sy}, 100);
    scheduleOnce([this](float dt) { Bubble_Effect(dt); }, 0.1f, "Bubble_Effect");
    // The ten seconds leave the child time to pop the bubbles before the question closes.
    scheduleOnce([this](float dt) { Method_Step_3(dt); }, 10.f, "Method_Step_3");
}

void Level_4_2::Bubble_Effect(float) { releaseBubbles(kBubbles, celebrationBubbles); }

// After the twentieth question the lines and dots stay under the popup.
void Level_4_2::Method_Step_3(float) { closeQuestion(false); }

void Level_4_2::shrinkQuestion() {
    for (int k = 1; k <= kNumbers; ++k) {
        line(k)->clear();
        dot(k)->runAction(act::scaleTo(1.f, 0.f));
        tracer(k)->setPosition(parked);
    }
    // Start_Pause appends five columns each time; without this the next question would shuffle ten
    // entries and could put two numbers on one spot.
    spotOrder.clear();
}
