#include "activities/category3/Level_3_3.h"

#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"
#include "frame/HitDots.h"
#include "frame/LineJoin.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_3_3> registration("Level_3_3");

namespace {
// A box with a letter in the middle, kept out of sight until a question
// places it.
eng::Label* letterOn(eng::Sprite* box, eng::Label* label) {
    eng::Size bs = box->getContentSize();
    label->setPosition(bs.width / 2, bs.height / 2);
    box->addChild(label);
    return label;
}
std::string boxDesign() { return eng::strFormat("L26_Box_%d.png", eng::randomOneTo(12)); }
}  // namespace

void Level_3_3::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = "L2_BG_7.png";
    s.banner = Banner::Hide;
    s.backButtonAt = {80, 600};
    s.praiseSteps = 2;
    beginFrame(s);

    for (int c = 'A'; c <= 'Z'; ++c) alphabetCodes.push_back(c);
    matchedPairs = 0;
    rowHeights = {580, 420, 260, 100};
    farSpot = at(5e6f, 5e6f);

    // The boxes, markers and lines come between the counter and the back
    // button; each question gives them their letters, rows and designs.
    buildHeader([this] {
        auto box = [this] {
            auto* b = eng::Sprite::create(boxDesign());
            b->setPosition(farSpot);
            b->setScale(0);
            addChild(b, 1);
            return b;
        };
        for (size_t k = 0; k < kPairs; ++k) {
            capitalBoxes[k] = box();
            capitalLabels[k] = letterOn(capitalBoxes[k], styledLabel("", 80));
            capitalMarkers[k] = hitdots::make(this, layout, farSpot);
            smallBoxes[k] = box();
            smallLabels[k] = letterOn(smallBoxes[k], styledLabel("", 70));
            smallMarkers[k] = hitdots::make(this, layout, farSpot);
            pairLines[k] = linejoin::makeLine(this);
        }
    });
    finishFrame();
    Start_Pause(0);
}

void Level_3_3::Start_Pause(float) {
    pauseListeners();
    eng::shuffle(alphabetCodes);
    eng::shuffle(rowHeights);
    for (size_t i = 0; i < kPairs; ++i) capitalPos[i] = at(272, float(rowHeights[i]));
    // A second shuffle: a capital letter may stand in the row of its small one.
    eng::shuffle(rowHeights);
    for (size_t i = 0; i < kPairs; ++i) smallPos[i] = at(784, float(rowHeights[i]));
    held = 0;
    matchedPairs = 0;

    for (int i = 0; i < kPairs; ++i) {
        size_t k = size_t(i);
        int c = letter(i);
        capitalBoxes[k]->setTexture(boxDesign());
        smallBoxes[k]->setTexture(boxDesign());
        capitalLabels[k]->setString(eng::strFormat("%c", c));
        smallLabels[k]->setString(eng::strFormat("%c", c + 32));
        capitalBoxes[k]->setTag(i + 1);
        smallBoxes[k]->setTag(i + 1);
        capitalBoxes[k]->setPosition(capitalPos[k]);
        capitalMarkers[k]->setPosition(capitalPos[k]);
        smallBoxes[k]->setPosition(smallPos[k]);
        smallMarkers[k]->setPosition(smallPos[k]);
        capitalBoxes[k]->setScale(0);
        smallBoxes[k]->setScale(0);
        pairLines[k]->clear();
    }
    for (size_t k = 0; k < kPairs; ++k) {
        SCALE_ACT(0.5f, capitalBoxes[k]);
        SCALE_ACT(0.5f, smallBoxes[k]);
    }
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

bool Level_3_3::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    held = linejoin::startUnder(capitalBoxes, p);
    if (held) {
        sound("Tap_3.mp3");
        bounce(capitalBoxes[size_t(held - 1)], {bsx, sy});
    }
    return held != 0;
}

void Level_3_3::onTouchMoved(Vec2 p) {
    if (!inputOpen || !held) return;
    size_t k = size_t(held - 1);
    linejoin::follow(pairLines[k], capitalMarkers[k], capitalPos[k], p);
}

void Level_3_3::onTouchEnded(Vec2 p) {
    if (!inputOpen || !held) return;
    size_t k = size_t(held - 1);
    held = 0;
    // The markers decide: the finger must lift near the middle of the
    // matching small box.
    if (linejoin::reaches(capitalMarkers[k], smallMarkers[k]) && capitalBoxes[k]->getTag() == smallBoxes[k]->getTag()) {
        // Joined: the letter is spoken and the line stays where the finger left it.
        sound(eng::strFormat("Alphabet_%d.mp3", letter(int(k)) - 64));
        capitalMarkers[k]->setPosition(farSpot);
        smallMarkers[k]->setPosition(farSpot);
        capitalBoxes[k]->setTag(0);
        smallBoxes[k]->setTag(0);
        lastParticles = addParticles("Posi_Part.plist", smallBoxes[k]->getPosition(), {1, 1}, 100);
        if (++matchedPairs == kPairs) {
            inputOpen = false;
            Method_Step_1();
        }
        return;
    }
    if (eng::Sprite* box = linejoin::firstUnder(smallBoxes, p)) ROT_ACT(box);
    linejoin::letGo(pairLines[k], capitalMarkers[k], capitalPos[k]);
}

void Level_3_3::shrinkQuestion() {
    for (size_t k = 0; k < kPairs; ++k) {
        capitalBoxes[k]->runAction(act::scaleTo(1.f, 0.f));
        smallBoxes[k]->runAction(act::scaleTo(1.f, 0.f));
        pairLines[k]->clear();
    }
}
