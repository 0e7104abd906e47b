#include "activities/category4/Level_4_1.h"

#include <algorithm>

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/physics.h"
#include "engine/random.h"

using eng::Vec2;
namespace act = eng::act;

static game::RegisterScene<Level_4_1> registration("Level_4_1");

namespace {

// Gravity in design pixels per second squared: bubbles drift down slowly.
const Vec2 kGravity{0, -100};
constexpr int kDesigns = 8;
constexpr int kLabelTag = 1001;
constexpr int kCelebrationBubbles = 11;

// Density, restitution, friction, then drag. The walls are frictionless, so
// nothing but a little turning drag stops bubbles that spin against each
// other on the floor.
const eng::BodyMaterial kWall{0.1f, 1.f, 0.f, 0.f, 0.f, 1, 1};
const eng::BodyMaterial kBubble{0.1f, 0.5f, 0.5f, 0.f, 0.5f, 1, 1};

// The five walls, each the size of the background picture: the floor's top
// edge at y = 100, the side walls just outside the screen's edges and their
// continuations above the screen. Together an open-topped box.
struct WallSpot {
    // The anchor chooses which edge or corner of the picture rests on ref: {1, 0.5} at {0, 384}
    // puts the left wall's right edge on x = 0.
    Vec2 anchor, ref;
};
const WallSpot kWalls[] = {
    {{0.5f, 1.f}, {512, 100}},   // floor
    {{1.f, 0.5f}, {0, 384}},     // left wall
    {{0.f, 0.5f}, {1024, 384}},  // right wall
    {{1.f, 0.f}, {0, 768}},      // upper left wall
    {{0.f, 0.f}, {1024, 768}},   // upper right wall
};

}  // namespace

// The scene gets its physics world before the layer is built, because init adds the wall bodies to
// that world straight away.
eng::Scene* Level_4_1::createScene() {
    eng::Scene* scene = eng::Scene::create();
    scene->initWithPhysics();
    eng::PhysicsWorld* w = scene->getPhysicsWorld();
    w->setGravity(kGravity);
    Level_4_1* layer = eng::makeNode<Level_4_1>();
    return wrapActivity(
        layer, kName, [layer, w] { layer->init(w); }, scene);
}

void Level_4_1::init(eng::PhysicsWorld* w) {
    world = w;
    FrameSettings s;
    s.background = eng::strFormat("L4_BG_%d.png", STORE_L4);
    s.banner = Banner::Show;
    s.counter = false;
    s.secondButton = false;
    beginFrame(s);

    letterTotal = kLetters;
    nextBubble = 1;
    nextDesign = 1;
    target = 1;
    for (char c = 'A'; c <= 'Z'; ++c) letters.push_back(std::string(1, c));

    buildHeader([this] {
        spelledLabel = addLabel("", 40, {512, 600}, 0);
        for (const WallSpot& spot : kWalls) {
            auto* wall = eng::Sprite::create(settings.background);
            wall->setAnchorPoint(spot.anchor);
            wall->setPosition(at(spot.ref));
            wall->setScale(sx, sy);
            addChild(wall, -1);
            // The background covers the reference frame: the wall is that
            // size even when its picture is missing and a small stand-in
            // shows (the bubbles would fall through the floor).
            eng::Size size{1024 * sx, 768 * sy};
            eng::Vec2 centre =
                at(spot.ref) + eng::Vec2{(0.5f - spot.anchor.x) * size.width, (0.5f - spot.anchor.y) * size.height};
            world->addStaticBox(centre, size, kWall);
            walls.push_back(wall);
        }
    });
    finishFrame();
    world->setAfterStep([this] { keepLettersUpright(); });
    Start_Pause(0);
}

// --- the opening ---------------------------------------------------------------

void Level_4_1::Start_Pause(float) {
    pauseListeners();
    // One bubble every half second until Bubble_Stop at five seconds gives an opening stock of
    // about ten; pops then keep that number level until the letters run out.
    schedule([this](float dt) { Bubble_Create(dt); }, 0.5f, "Bubble_Create");
    scheduleOnce([this](float dt) { Start_Resume(dt); }, 1.f, "Start_Resume");
    scheduleOnce([this](float dt) { Bubble_Stop(dt); }, 5.f, "Bubble_Stop");
}

// Makes the next bubble in letter order and does nothing once all 26 exist, so the timer and
// popTarget can both call it freely. Designs cycle through 1 to 8 separately from the letters:
// letter 8 takes design 8 and letter 9 starts again at 1.
void Level_4_1::Bubble_Create(float) {
    if (nextBubble > letterTotal) return;
    int k = nextBubble++;
    bubbleDesigns[size_t(k)] = nextDesign;
    nextDesign = nextDesign == kDesigns ? 1 : nextDesign + 1;

    auto* b = eng::Sprite::create(eng::strFormat("L41_Item_%d_%d.png", CHANGE_41, bubbleDesigns[size_t(k)]));
    uint32_t r = eng::random32();
    // The remainder is 0 to 824, so bubbles start between x = 100 and x = 924, clear of the side
    // walls.
    b->setPosition(at(float(100 + r % 825), 1000));
    addChild(b, 0, k);

    eng::Size size = b->getContentSize();
    auto* label = styledLabel(letters[size_t(k - 1)], 80);
    label->setPosition(size.width / 2, size.height / 2);
    label->setRotation(0);
    b->addChild(label, 0, kLabelTag);

    // The body is a circle with half the picture's height as its radius, while touches are tested
    // against the bounding box.
    world->addCircle(b, size.height / 2, kBubble);
    bubbles[size_t(k)] = b;
    bubbleLabels[size_t(k)] = label;
}

void Level_4_1::Bubble_Stop(float) { unschedule("Bubble_Create"); }

void Level_4_1::keepLettersUpright() {
    if (!inputOpen) return;
    // A label is a child of its bubble and turns with it, so the opposite angle cancels the turn:
    // a bubble at 30 degrees gets a label at -30.
    for (int k = target; k < nextBubble; ++k)
        if (bubbles[size_t(k)]) bubbleLabels[size_t(k)]->setRotation(-bubbles[size_t(k)]->getRotation());
}

// --- popping -----------------------------------------------------------------

bool Level_4_1::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    // One wrong bubble at most wiggles for a touch.
    for (int k = target; k < nextBubble; ++k) {
        if (k == target || !bubbles[size_t(k)]) continue;
        if (bubbles[size_t(k)]->getBoundingBox().containsPoint(p)) {
            ROT_ACT(bubbles[size_t(k)]);
            break;
        }
    }
    eng::Sprite* b = bubbles[size_t(target)];
    if (b && b->getTag() == target && b->getBoundingBox().containsPoint(p)) popTarget();
    return false;
}

// Replaces the target bubble with a burst at the same spot. Design and position are read first,
// because the sprite is gone by the time the next bubble is made. The new bubble is created before
// Method_Step_1 moves target on.
void Level_4_1::popTarget() {
    eng::Sprite* b = bubbles[size_t(target)];
    int design = bubbleDesigns[size_t(target)];
    Vec2 spot = b->getPosition();
    voice(eng::strFormat("Alphabet_%d.mp3", target));

    auto* burst = eng::Sprite::create(eng::strFormat("L4_Item_%d_1.png", design));
    burst->setPosition(spot);
    burst->setScale(sx, sy);
    addChild(burst, 0);
    bursts[size_t(target)] = burst;
    Blast_Create(design, burst);
    lastParticles = addParticles("Srar_Blast_Part.plist", spot, {1, 1}, 100);

    // The bubble goes with its letter and its body.
    world->removeBodyOf(b);
    b->removeFromParent();
    // Cleared at once, because the touch code and keepLettersUpright tell live bubbles from popped
    // ones by these pointers.
    bubbles[size_t(target)] = nullptr;
    bubbleLabels[size_t(target)] = nullptr;

    spelled += letters[size_t(target - 1)];
    spelledLabel->setString(spelled);

    Bubble_Create(0);
    Method_Step_1();
}

void Level_4_1::Blast_Create(int design, eng::Sprite* picture) {
    // The burst sprite already shows picture 1, so the animation adds pictures 2 to 9: eight
    // frames of 0.1 seconds.
    std::vector<std::string> frames;
    for (int f = 2; f <= 9; ++f) frames.push_back(eng::strFormat("L4_Item_%d_%d.png", design, f));
    picture->runAction(act::animate(frames, 0.1f));
}

// --- praise and the end --------------------------------------------------------

void Level_4_1::Method_Step_1() {
    sound("Sparkle_S_3.mp3");
    // Target stops at 26, the last valid index of the bubble lists. Closing input then keeps
    // touches from looking for a further letter.
    if (target < letterTotal) {
        ++target;
        return;
    }
    pauseListeners();
    inputOpen = false;
    spelled.clear();  // the label keeps showing the whole alphabet
    // Counted from the last pop, the free bubbles come at 0.1 seconds, the praise at 3, the
    // closing voice at 5 and COMPLETE_NEXT at 7.
    scheduleOnce([this](float dt) { Bubble_Effect(dt); }, 0.1f, "Bubble_Effect");
    scheduleOnce([this](float dt) { Method_Step_2(dt); }, 3.f, "Method_Step_2");
}

void Level_4_1::Bubble_Effect(float) { releaseBubbles(kCelebrationBubbles, celebrationBubbles); }

void Level_4_1::Method_Step_2(float) {
    Vocal_Sound();
    lastParticles = addParticles("Comp_Clean.plist", at(512, 384), {sx, sy}, 100);
    scheduleOnce([this](float dt) { Method_Step_3(dt); }, 2.f, "Method_Step_3");
}

void Level_4_1::Method_Step_3(float) {
    sound("Welldone.mp3");
    scheduleOnce([this](float dt) { COMPLETE_NEXT(dt); }, 2.f, "COMPLETE_NEXT");
}

void Level_4_1::COMPLETE_NEXT(float dt) {
    // The next game takes the other bubble pictures.
    CHANGE_41 = CHANGE_41 == 1 ? 2 : 1;
    ActivityFrame::COMPLETE_NEXT(dt);
}
