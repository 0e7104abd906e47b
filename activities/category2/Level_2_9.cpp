#include "activities/category2/Level_2_9.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/random.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_2_9> registration("Level_2_9");

namespace {

// Where the pictures of a group of n stand in its frame (the frame's own
// space, origin at its lower-left corner), and how large they are.
struct GroupLayout {
    std::vector<Vec2> spots;
    float scale;
};

const std::vector<Vec2> kSix{{120, 120}, {360, 120}, {120, 240}, {360, 240}, {120, 360}, {360, 360}};
// Extends the two columns of three with pictures for the middle column, which kSix leaves free:
// one more gives seven, three more give nine.
std::vector<Vec2> six(std::vector<Vec2> more) {
    std::vector<Vec2> v = kSix;
    v.insert(v.end(), more.begin(), more.end());
    return v;
}

// n must be 1 to 12, as entry n - 1 is read without a check. The counts come from a pool of 1 to
// kMaxItems, so raising that limit needs further entries here.
const GroupLayout& groupLayout(int n) {
    static const std::vector<GroupLayout> table = {
        {{{240, 240}}, 1.f},
        {{{240, 120}, {240, 360}}, 1.f},
        {{{120, 120}, {360, 120}, {240, 360}}, 1.f},
        {{{120, 120}, {360, 120}, {120, 360}, {360, 360}}, 1.f},
        {{{120, 120}, {360, 120}, {120, 360}, {360, 360}, {240, 240}}, 0.8f},
        {kSix, 0.8f},
        {six({{240, 240}}), 0.8f},
        {six({{240, 120}, {240, 360}}), 0.8f},
        {six({{240, 120}, {240, 240}, {240, 360}}), 0.8f},
        {{{60, 120},
          {180, 120},
          {300, 120},
          {420, 120},
          {180, 240},
          {300, 240},
          {60, 360},
          {180, 360},
          {300, 360},
          {420, 360}},
         0.6f},
        {{{60, 120},
          {180, 120},
          {300, 120},
          {420, 120},
          {120, 240},
          {240, 240},
          {360, 240},
          {60, 360},
          {180, 360},
          {300, 360},
          {420, 360}},
         0.6f},
        {{{60, 120},
          {180, 120},
          {300, 120},
          {420, 120},
          {60, 240},
          {180, 240},
          {300, 240},
          {420, 240},
          {60, 360},
          {180, 360},
          {300, 360},
          {420, 360}},
         0.6f},
    };
    return table[size_t(n - 1)];
}

// Pictures beyond a group's count wait here, in the frame's space.
const Vec2 kParked{500000, 500000};

}  // namespace

void Level_2_9::init() {
    FrameSettings s;
    s.total = kQuestions;
    s.background = eng::strFormat("L2_BG_%d.png", STORE_L2);
    s.banner = Banner::Leave;
    s.backButtonAt = {80, 600};
    s.backCutsVoice = true;
    s.secondButton = true;
    s.secondButtonAt = {830, 600};
    s.questionCutsVoice = true;
    s.secondButtonRest = 1.5f;
    beginFrame(s);

    answerRight = false;
    for (int n = 1; n <= kMaxItems; ++n) countPool.push_back(n);

    buildHeader([this] {
        leftFrame = addSprite("L29_Frame.png", {268, 280}, 0, {sx, sy}, 1);
        rightFrame = addSprite("L29_Frame.png", {757, 280}, 0, {sx, sy}, 1);
        questionLabel = addLabel("", 50, {450, 600}, 0);
        // Starts hidden and empty; each question sets the text and lets it grow.
        questionLabel->setScale(0);
    });
    finishFrame();
    Start_Pause(0);
}

// askMore is 0 or 1 and picks the first or second recording: with STORE_L2 at 9, the question for
// more is L29_S2.mp3.
std::string Level_2_9::questionVoice() const { return eng::strFormat("L2%d_S%d.mp3", STORE_L2, askMore + 1); }

void Level_2_9::Start_Pause(float) {
    pauseListeners();
    // The timer fires a second later, when askMore has already been drawn below, so the voice can
    // match the written question.
    scheduleOnce([this](float dt) { Sound_Method(dt); }, 1.f, "Sound_Method");
    askMore = eng::randomOneTo(2) - 1;
    questionLabel->setString(askMore ? "Which Group has More ?" : "Which Group has Less ?");

    // The first entry is left out, so the two counts always differ.
    eng::shuffle(countPool);
    leftCount = countPool[1];
    rightCount = countPool[2];

    // itemKind, itemSpot and itemScale serve one group at a time. The left group must be finished,
    // its grow actions included, before the right one overwrites them.
    auto makeGroup = [this](eng::Sprite* frame, int count, int z, std::array<eng::Sprite*, kMaxItems>& items) {
        itemKind = eng::randomOneTo(10);
        Posi_Method(count);
        // A full set is made whatever the count, so shrinkQuestion can run through both arrays
        // without knowing it. The surplus pictures sit at kParked.
        for (size_t i = 0; i < kMaxItems; ++i) {
            auto* item = eng::Sprite::create(eng::strFormat("L26_Item_%d.png", itemKind));
            item->setPosition(itemSpot[i]);
            item->setScale(0);
            frame->addChild(item, z);
            items[i] = item;
            SCALE_ACT(0.5f, item);
        }
    };
    makeGroup(leftFrame, leftCount, 1, leftItems);
    makeGroup(rightFrame, rightCount, 0, rightItems);

    // Half a second of waiting and half a second of growing end together with the one-second timer
    // for Start_Resume.
    questionLabel->runAction(act::sequence(act::delay(0.5f), act::scaleTo(0.5f, Vec2{sx, sy})));
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
}

void Level_2_9::Posi_Method(int n) {
    itemSpot.fill(kParked);
    const GroupLayout& g = groupLayout(n);
    for (size_t i = 0; i < g.spots.size(); ++i) itemSpot[i] = g.spots[i];
    itemScale = g.scale;
}

void Level_2_9::SCALE_ACT(float delay, eng::Node* sprite) {
    // Grows to the group's own scale and not to sx and sy, since the pictures are children of a
    // frame that already has those.
    sprite->runAction(act::sequence(act::delay(delay), act::scaleTo(0.5f, itemScale)));
}

eng::Sprite* Level_2_9::rightAnswerFrame() const {
    // A strict comparison is enough because the counts are never equal. With 5 on the left and 3
    // on the right, the left frame is right for more and the right frame for less.
    bool leftHasMore = leftCount > rightCount;
    return leftHasMore == bool(askMore) ? leftFrame : rightFrame;
}

bool Level_2_9::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    // The right frame is tested first.
    for (bool right : {true, false}) {
        eng::Sprite* tapped = right ? rightAnswerFrame() : wrongAnswerFrame();
        if (!tapped->getBoundingBox().containsPoint(p)) continue;
        inputOpen = false;
        answerRight = right;
        Ans_Method(tapped);
        Method_Step_1(rightAnswerFrame());
        break;
    }
    return false;
}

void Level_2_9::Ans_Method(eng::Sprite* frame) {
    answerLabel = styledLabel(answerRight ? "RIGHT" : "WRONG", 100);
    eng::Size fs = frame->getContentSize();
    answerLabel->setPosition(fs.width / 2, fs.height / 2);
    answerLabel->setScale(0);
    // Placed far above the pictures, which lie at 0 or 1 in the same frame.
    frame->addChild(answerLabel, 100);
    // Growth and one full turn run together, so the word ends upright at full size.
    answerLabel->runAction(act::spawn(act::scaleTo(1.f, 1.f), act::rotateBy(1.f, 360.f)));
}

void Level_2_9::Method_Step_1(eng::Sprite* frame) {
    praiseFrame = frame;
    ActivityFrame::Method_Step_1();
}

void Level_2_9::Method_Step_2(float) {
    if (answerRight) {
        Vocal_Sound();
        lastParticles = addParticles("Comp_Clean.plist", at(512, 384), {sx, sy}, 100);
    } else {
        voice("Wrong_Sound.mp3");
    }
    // Both outcomes wait the same two seconds before the question closes.
    scheduleOnce([this](float dt) { Method_Step_3(dt); }, 2.f, "Method_Step_3");
}

// The thirtieth question ends the activity whether its answer was right or
// wrong; before it, a wrong answer brings a new question of the same number.
void Level_2_9::Method_Step_3(float) { closeQuestion(false, answerRight); }

void Level_2_9::shrinkQuestion() {
    // The old pictures and label are never used again: they shrink away and go.
    auto away = [] { return act::sequence(act::scaleTo(1.f, 0.f), act::removeSelf()); };
    for (size_t i = 0; i < kMaxItems; ++i) {
        // Each node gets an action of its own from the helper, and the pointers are cleared
        // because the nodes take themselves off their frame when it ends.
        leftItems[i]->runAction(away());
        rightItems[i]->runAction(away());
        leftItems[i] = rightItems[i] = nullptr;
    }
    // This relies on Ans_Method having run for the question, as it creates the label.
    answerLabel->runAction(away());
    answerLabel = nullptr;
    // The question label only shrinks and stays in the scene, because Start_Pause sets its text
    // again.
    questionLabel->runAction(act::scaleTo(1.f, 0.f));
}
