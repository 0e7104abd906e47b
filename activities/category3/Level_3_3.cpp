/*
 * Runs a letter-matching game on top of the FourPairs base. init creates the boxes, labels,
 * markers and lines once, out of sight, and Start_Pause refills the same objects for each question
 * from a freshly shuffled alphabet. The order of alphabetCodes is the shared state: it decides the
 * letters shown and, through onJoined, the letter spoken, so it must stay unchanged while a
 * question is being played.
 */
#include "activities/category3/Level_3_3.h"

#include "app/SceneRegistry.h"
#include "engine/random.h"
#include "frame/HitDots.h"
#include "frame/LineJoin.h"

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
// Each call draws anew, so boxes of one question may share a design.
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
    setUpRows();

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
            tracers[k] = hitdots::make(this, layout, farSpot);
            smallBoxes[k] = box();
            smallLabels[k] = letterOn(smallBoxes[k], styledLabel("", 70));
            endHits[k] = hitdots::make(this, layout, farSpot);
            lines[k] = linejoin::makeLine(this);
        }
    });
    finishFrame();
    // The first question is started directly, once the boxes and labels it writes to have been
    // made.
    Start_Pause(0);
}

void Level_3_3::Start_Pause(float) {
    pauseListeners();
    // The list is shuffled in place, and letter() then reads entries 1 to 4 of it.
    eng::shuffle(alphabetCodes);
    placeRows();
    for (int i = 0; i < kPairs; ++i) {
        size_t k = size_t(i);
        int c = letter(i);
        capitalBoxes[k]->setTexture(boxDesign());
        smallBoxes[k]->setTexture(boxDesign());
        capitalLabels[k]->setString(eng::strFormat("%c", c));
        // In ASCII a small letter lies 32 above its capital: 66, B, becomes 98, b.
        smallLabels[k]->setString(eng::strFormat("%c", c + 32));
    }
    showPairs();
}

// Capital codes start at 65, so subtracting 64 numbers the files from 1: B, code 66, plays
// Alphabet_2.mp3.
void Level_3_3::onJoined(size_t k) { sound(eng::strFormat("Alphabet_%d.mp3", letter(int(k)) - 64)); }
