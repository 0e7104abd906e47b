/*
 * Poses a sum or difference with result c, reads it aloud and offers three number boxes to drag to
 * the answer. Start_Pause draws c, gets the operands from Value_Set and the offers from
 * choicesFor, then builds the row and the pieces. Candidate boxes carry their number as tag and
 * the answer box carries c, so the right one is marked by value, not by place. Speech runs beside
 * this as a chain of scheduled calls starting at Sound_Method, which reads the operands when each
 * part is due.
 */
#include "activities/category2/Level_2_4.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/random.h"
#include "frame/HitDots.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_2_4> registration("Level_2_4");

namespace {
eng::Audio& audio() { return eng::Director::get().audio(); }
}  // namespace

void Level_2_4::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = eng::strFormat("L2_BG_%d.png", STORE_L2);
    s.banner = Banner::Show;
    s.secondButton = true;  // it reads the question aloud again
    s.praiseInStep2 = true;
    beginFrame(s);

    maxResult = 30;
    // Results start at 2 because a sum needs two operands of at least 1: Value_Set draws the first
    // from 1 to c - 1.
    for (int c = 2; c <= maxResult; ++c) results.push_back(c);
    targetPos = at(762, 450);
    homePos = {at(312, 150), at(512, 150), at(712, 150)};

    buildHeader([this] {
        // "Right" grows in under the answer box after a correct drop.
        rightLabel = eng::Label::create("Right", "ARLRDBD.ttf", 60);
        rightLabel->enableShadow({0, 0, 0, 255}, {2, -2});
        rightLabel->setPosition(at(762, 330));
        rightLabel->setScale(0);
        addChild(rightLabel, 3);
    });
    finishFrame();
    Start_Pause(0);
}

bool Level_2_4::adding() const { return STORE_L2 == 4; }

// Works backwards from the result: when adding, c = 10 and a draw of 4 give 4 + 6.
void Level_2_4::Value_Set(int c) {
    if (STORE_L2 == 4) {
        operandA = eng::randomOneTo(c - 1);
        operandB = c - operandA;
    } else if (STORE_L2 == 5) {
        // The smaller of e and c - e is taken away from c + it: 0 to c / 2.
        int e = eng::randomOneTo(c);
        // With c = 10 and e = 7 the smaller part is 3, giving 13 - 3. Drawing e = c leaves 0 to
        // take away, and c = 30 can bring operandA up to 45.
        operandB = e < c - e ? e : c - e;
        operandA = c + operandB;
    }
}

// Each branch returns c and two other numbers within 2 of it, all different, since they become
// tags and just one may equal c. Low and high results are handled apart to keep the offers within
// 1 to 30: c = 2 gives 2, 3, 4 and c = 28 gives 26, 27, 28.
std::vector<int> Level_2_4::choicesFor(int c, int pattern) {
    if (c <= 2) return {c, c + 1, c + 2};
    if (c >= 27) return {c - 2, c - 1, c};
    switch (pattern) {
        case 0: return {c - 2, c - 1, c};
        case 1: return {c - 1, c, c + 1};
        case 2: return {c, c + 1, c + 2};
        case 3: return {c - 2, c, c + 2};
        case 4: return {c, c - 1, c + 2};
        default: return {c, c + 1, c - 2};
    }
}

// A box in one of twelve colours with its number on it, growing with it.
eng::Sprite* Level_2_4::numberBox(int number, Vec2 pos, int z, int tag) {
    auto* box = eng::Sprite::create(eng::strFormat("L24_Box_%d.png", eng::randomOneTo(12)));
    box->setPosition(pos);
    box->setScale(0);
    addChild(box, z, tag);
    eng::Label* label = styledLabel(eng::strFormat("%d", number), 100);
    eng::Size bs = box->getContentSize();
    label->setPosition(bs.width / 2, bs.height / 2);
    box->addChild(label);
    return box;
}

void Level_2_4::Start_Pause(float) {
    pauseListeners();
    scheduleOnce([this](float dt) { Sound_Method(dt); }, 1.f, "Sound_Method");
    held = 0;

    pick = eng::randomOneTo(3);
    eng::shuffle(results);
    int c = results[size_t(pick)];
    Value_Set(c);

    boxA = numberBox(operandA, at(262, 450), 0);
    boxB = numberBox(operandB, at(512, 450), 0);
    operatorLabel = addLabel(adding() ? "+" : "-", 100, {387, 450}, 0);
    operatorLabel->setScale(0);
    equalsLabel = addLabel("=", 100, {637, 450}, 0);
    equalsLabel->setScale(0);
    answerBox = eng::Sprite::create("L24_Box.png");
    answerBox->setPosition(targetPos);
    answerBox->setScale(0);
    addChild(answerBox, 0, c);
    targetDot = hitdots::make(this, layout, targetPos);

    // The limits mirror those in choicesFor, which ignores the pattern outside 3 to 26.
    int pattern = (c >= 3 && c <= 26) ? int(eng::random32() % 6) : 0;
    choices = choicesFor(c, pattern);
    eng::shuffle(choices);

    drag.clear();
    drag.setTarget(answerBox, targetDot);
    for (size_t i = 0; i < 3; ++i) {
        eng::Sprite* box = numberBox(choices[i], homePos[i], 1, choices[i]);
        drag.addPiece(box, hitdots::make(this, layout, hitdots::farSpot(layout)), homePos[i]);
    }

    SCALE_ACT(0.5f, boxA);
    SCALE_ACT(0.5f, boxB);
    SCALE_TXT(0.5f, operatorLabel);
    SCALE_TXT(0.5f, equalsLabel);
    SCALE_ACT(0.5f, answerBox);
    for (int n = 1; n <= 3; ++n) SCALE_ACT(1.f, drag.piece(n));
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

// --- the spoken question -------------------------------------------------------

void Level_2_4::sayNext(const std::string& file) {
    // Only the sound is skipped when MUSIC is not 1; the callers still schedule the next part, so
    // the sound button rests just as long.
    if (MUSIC != 1) return;
    audio().stopEffect(Idea_Sound);
    Idea_Sound = audio().playEffect(file);
}

void Level_2_4::Sound_Method(float) {
    if (MUSIC == 1) Idea_Sound = audio().playEffect(eng::strFormat("L21_S%d.mp3", operandA));
    soundButton->setOpacity(150);
    // A second press would start another chain over this one. The delays add up to 3.5 seconds (1
    // + 0.5 + 1 + 1) before Sound_Btn_Enable runs.
    soundButton->setTouchEnabled(false);
    bounce(soundButton, {bsx, sy});
    scheduleOnce([this](float dt) { Sound_M1(dt); }, 1.f, "Sound_M1");
}

void Level_2_4::Sound_M1(float) {
    sayNext(adding() ? "Plus_S.mp3" : "Minus_S.mp3");
    scheduleOnce([this](float dt) { Sound_M2(dt); }, 0.5f, "Sound_M2");
}

void Level_2_4::Sound_M2(float) {
    sayNext(eng::strFormat("L21_S%d.mp3", operandB));
    scheduleOnce([this](float dt) { Sound_M3(dt); }, 1.f, "Sound_M3");
}

void Level_2_4::Sound_M3(float) {
    sayNext("Equal_S.mp3");
    scheduleOnce([this](float dt) { Sound_Btn_Enable(dt); }, 1.f, "Sound_Btn_Enable");
}

void Level_2_4::onSecondButton() {
    if (inputOpen) Sound_Method(0);
}

// --- dragging a result ---------------------------------------------------------

bool Level_2_4::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    for (int n = 1; n <= drag.count(); ++n) {
        if (!drag.piece(n)->getBoundingBox().containsPoint(p)) continue;
        held = n;
        // The piece's tag is the number written on it, while held keeps its place from 1 to 3.
        voice(eng::strFormat("L21_S%d.mp3", drag.piece(n)->getTag()));
        return true;
    }
    return false;
}

// --- praise: "Right" grows in with the sparkle ----------------------------------

void Level_2_4::Method_Step_1() {
    ActivityFrame::Method_Step_1();
    rightLabel->runAction(act::scaleTo(1.f, Vec2{sx, sy}));
}

void Level_2_4::shrinkQuestion() {
    // The list type is spelled out because sprite and label pointers give no single type to
    // deduce. rightLabel is the one node here kept between questions, so it must be back at zero
    // to grow in again.
    for (eng::Node* n :
         std::initializer_list<eng::Node*>{boxA, boxB, operatorLabel, equalsLabel, answerBox, rightLabel})
        n->runAction(act::scaleTo(1.f, 0.f));
    for (int n = 1; n <= 3; ++n) drag.piece(n)->runAction(act::scaleTo(1.f, 0.f));
    choices.clear();
}
