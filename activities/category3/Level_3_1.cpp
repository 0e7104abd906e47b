/*
 * Traces one capital letter from its point data, reveals its colour and then plays the reward.
 * createScene() has readLetter() check the data before a node exists, so build() can index guides,
 * strokes and points without tests of its own. The touch handlers feed traceStep(), which moves
 * currentPoint and currentStroke forward and wipes the canvas; characterCompleted() takes over
 * after the last stroke. whichChar and whichColor live outside the scene, so letter and pencil
 * carry over when openLetter() replaces it.
 */
#include "activities/category3/Level_3_1.h"

#include <cmath>
#include <cstdlib>

#include "app/AdCall_Jni.h"
#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/events.h"
#include "engine/log.h"
#include "engine/random.h"

using eng::Vec2;
namespace act = eng::act;

static game::RegisterScene<Level_3_1> registration("Level_3_1");

namespace {

const char* kTag = "Level_3_1";
// Parking place for nodes that must be neither seen nor tapped. It lies so far out that even the
// button slide of -150 leaves a parked node out of reach.
const Vec2 kFarSpot{100000, 100000};
const eng::Color3B kTeal{28, 155, 145};  // the cover over every stroke not yet traced
const Vec2 kLetterAt{415, 310};
const Vec2 kScreenCentre{568, 320};
const eng::Size kScreen{1136, 640};
const float kPencilOut = 116.5f;  // the selected pencil stands out further right
const float kPencilIn = 106.5f;
// This time runs as a bare delay action on finishMarker: while the action runs, traceStep() starts
// no second scribble.
const float kPencilSound = 1.38f;  // how long one pencil scribble counts as busy
const float kPraiseLock = 2.25f;
// The same trick on objectName: onTouchBegan() ignores the object while objectName runs an action.
const float kObjectBusy = 1.1f;  // taps on the object are ignored this long
const float kHintHop = 0.5f;

eng::Director& director() { return eng::Director::get(); }
eng::Audio& audio() { return eng::Director::get().audio(); }

// The point is in layer coordinates, and the nodes tested are direct children of the layer.
// Visibility is not asked for, which lets the hidden stroke points serve as targets.
bool hits(const eng::Node* n, Vec2 p) { return n->getBoundingBox().containsPoint(p); }

// Walks the letter data one key at a time, so that a key that is missing or
// of the wrong kind is reported with its whole path.
struct Reader {
    // Set by whichever lookup failed last; readLetter() puts the letter number in front of it.
    std::string error;

    // The path is written before the lookup, so it is valid for the message on failure and as
    // parentPath of the next level on success, for example "GameMode_1/Current_Latter_3". A null
    // parent counts as a missing key.
    const eng::plist::Value* dict(const eng::plist::Value* parent, const std::string& parentPath,
                                  const std::string& key, std::string& path) {
        path = parentPath.empty() ? key : parentPath + "/" + key;
        const eng::plist::Value* v = parent && parent->isDict() ? parent->find(key) : nullptr;
        if (!v) {
            error = "\"" + path + "\" is missing";
            return nullptr;
        }
        if (!v->isDict()) {
            error = "\"" + path + "\" is not a dictionary";
            return nullptr;
        }
        return v;
    }

    // Missing key, wrong kind and unreadable text get separate messages. The parent must already
    // have passed dict(), because it is searched here without a check of its kind.
    std::optional<Vec2> point(const eng::plist::Value& parent, const std::string& parentPath, const std::string& key) {
        std::string path = parentPath + "/" + key;
        const eng::plist::Value* v = parent.find(key);
        if (!v) {
            error = "\"" + path + "\" is missing";
            return std::nullopt;
        }
        if (!v->isString()) {
            error = "\"" + path + "\" is not a text \"x,y\"";
            return std::nullopt;
        }
        std::optional<Vec2> p = Level_3_1::parsePoint(v->string());
        if (!p) error = "\"" + path + "\" holds \"" + v->string() + "\", not a point \"x,y\"";
        return p;
    }
};

}  // namespace

// --- the letter data -----------------------------------------------------------

std::optional<Vec2> Level_3_1::parsePoint(const std::string& text) {
    auto number = [](const std::string& s) -> std::optional<float> {
        const char* begin = s.c_str();
        char* end = nullptr;
        float v = std::strtof(begin, &end);
        // When no number was read, strtof leaves end at begin. The finite test also turns away
        // "inf", "nan" and values too large for a float, which would otherwise become positions.
        if (end == begin || !std::isfinite(v)) return std::nullopt;
        return v;
    };
    // "415, 310" gives (415, 310) and "7" gives (7, 7). "1,2,3" gives (1, 2), since the right side
    // is read only up to its own comma, while "5," gives nothing.
    size_t comma = text.find(',');
    if (comma == std::string::npos) {
        std::optional<float> v = number(text);
        if (!v) return std::nullopt;
        return Vec2{*v, *v};
    }
    std::optional<float> x = number(text.substr(0, comma));
    std::optional<float> y = number(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Vec2{*x, *y};
}

// On success guides and strokes have the same length, at least one, and each stroke has at least
// one point. build() and traceStep() rely on this when they take element 0, front() and back()
// untested.
std::optional<Level_3_1::Letter> Level_3_1::readLetter(const eng::plist::Value& data, int n, std::string& error) {
    Reader r;
    Letter out;
    // Call it only after r has recorded an error, since the message is put together from r.error
    // at that moment.
    auto fail = [&]() -> std::optional<Letter> {
        error = eng::strFormat("gamedata.plist: letter %d cannot be traced: ", n) + r.error;
        return std::nullopt;
    };
    std::string letters, letter, lines, linePoints, stroke;
    const eng::plist::Value* mode = r.dict(&data, "", "GameMode_1", letters);
    if (!mode) return fail();
    // Each key directly under GameMode_1 counts as a letter. build() compares this number with the
    // current letter to withhold the Next button on the last one.
    out.letterCount = int(mode->size());
    const eng::plist::Value* l = r.dict(mode, letters, eng::strFormat("Current_Latter_%d", n), letter);
    if (!l) return fail();
    const eng::plist::Value* line = r.dict(l, letter, "Line", lines);
    if (!line) return fail();
    const eng::plist::Value* points = r.dict(l, letter, "Line_Point", linePoints);
    if (!points) return fail();
    size_t strokes = line->size();
    if (strokes == 0) {
        r.error = "\"" + lines + "\" holds no strokes";
        return fail();
    }
    // The keys must be numbered from 1 without gaps, because the entry count sets the range: with
    // only Line_1 and Line_3 the count is 2 and the missing Line_2 is reported. The same key must
    // also exist under Line_Point.
    for (size_t k = 1; k <= strokes; ++k) {
        std::string key = eng::strFormat("Line_%zu", k);
        std::optional<Vec2> guide = r.point(*line, lines, key);
        if (!guide) return fail();
        out.guides.push_back(*guide);
        const eng::plist::Value* s = r.dict(points, linePoints, key, stroke);
        if (!s) return fail();
        // A stroke without points would leave the tracer no place to start and traceStep() no
        // target.
        if (s->size() == 0) {
            r.error = "\"" + stroke + "\" holds no points";
            return fail();
        }
        std::vector<Vec2> pts;
        // The order of tracing comes from the numbers in the keys p_1, p_2 and so on, not from the
        // order in which the dictionary stores them.
        for (size_t m = 1; m <= s->size(); ++m) {
            std::string pk = eng::strFormat("p_%zu", m);
            std::optional<Vec2> p = r.point(*s, stroke, pk);
            if (!p) return fail();
            // A point the finger cannot reach could never be traced.
            if (p->x < 0 || p->x > kScreen.width || p->y < 0 || p->y > kScreen.height) {
                r.error = eng::strFormat("\"%s/%s\" (%g, %g) lies outside the 1136 x 640 screen", stroke.c_str(),
                                         pk.c_str(), double(p->x), double(p->y));
                return fail();
            }
            pts.push_back(*p);
        }
        out.strokes.push_back(std::move(pts));
    }
    return out;
}

// --- building ------------------------------------------------------------------

eng::Scene* Level_3_1::createScene() {
    // A scene started on its own (tests, scripts) still finds the letters.
    if (GameDictionary.type() == eng::plist::Value::Type::None) game::loadGameDictionary();
    // whichChar counts from 0, while the data keys and picture names count from 1.
    int n = whichChar + 1;
    std::string error;
    // Checked before the layer is made, so broken data leaves nothing half built. The null result
    // is what sends openLetter() back to the menu.
    std::optional<Letter> data = readLetter(GameDictionary, n, error);
    if (!data) {
        eng::logErrorOnce(kTag, error + "; back to the category menu");
        return nullptr;
    }
    Level_3_1* layer = eng::makeNode<Level_3_1>();
    layer->build(*data);
    return eng::Scene::createWithLayer(layer);
}

void Level_3_1::build(const Letter& data) {
    AdCall_Jni::ShowBanner();
    letter = whichChar + 1;
    letterCount = data.letterCount;
    const int n = letter;
    const int K = int(data.strokes.size());

    auto place = [this](const std::string& file, Vec2 at) {
        eng::Sprite* s = eng::Sprite::create(file);
        s->setPosition(at);
        addChild(s, 0);
        return s;
    };

    // The order of adding matters, since these nodes share order 0: the coloured letter goes in
    // first, the teal fills on top of it, and the canvas after them.
    place("BG_PlayArea.png", kScreenCentre);
    letterBase = place(eng::strFormat("capital_stock_%d.png", n), kLetterAt);
    // A child of letterBase, so it takes part in the final flips and jumps. It is coloured from
    // the start and only hidden by the teal fills above it.
    colouredLetter = eng::Sprite::create(eng::strFormat("capital_alphabet_%d.png", n));
    colouredLetter->setAnchorPoint({0, 0});
    colouredLetter->setPosition(0, 0);
    colouredLetter->setColor(pencilColors[size_t(whichColor)]);
    letterBase->addChild(colouredLetter);
    eng::Sprite* texture = eng::Sprite::create(eng::strFormat("capital_texture_%d.png", n));
    texture->setAnchorPoint({0, 0});
    texture->setPosition(0, 0);
    letterBase->addChild(texture);

    for (int k = 1; k <= K; ++k) {
        // A letter with one stroke uses its whole picture as the cover. With three strokes, the
        // second of letter 1 takes "capital_alphabet_1_2.png".
        std::string fill =
            K == 1 ? eng::strFormat("capital_alphabet_%d.png", n) : eng::strFormat("capital_alphabet_%d_%d.png", n, k);
        eng::Sprite* f = place(fill, kLetterAt);
        f->setColor(kTeal);
        strokeFills.push_back(f);
        eng::Sprite* g = place(eng::strFormat("capital_line_%d_%d.png", n, k), data.guides[size_t(k - 1)]);
        g->setVisible(false);
        strokeGuides.push_back(g);
        std::vector<eng::Sprite*> pts;
        for (Vec2 p : data.strokes[size_t(k - 1)]) {
            // These sprites are never shown; they mark positions and catch the finger. The size of
            // brush.png therefore sets how close a touch must come to count.
            eng::Sprite* s = place("brush.png", p);
            s->setVisible(false);
            s->setOpacity(0);
            pts.push_back(s);
        }
        strokePoints.push_back(std::move(pts));
    }

    // Must come before visitLine(), which copies the guide into the canvas and then hides it
    // again. Later strokes get the same treatment in traceStep().
    strokeGuides[0]->setVisible(true);
    // As large as the screen and centred on it, so layer positions can be used unchanged when
    // drawing into the canvas.
    canvas = eng::RenderTexture::create(int(kScreen.width), int(kScreen.height));
    canvas->setPosition(kScreenCentre);
    addChild(canvas, 0);

    tracerKind = eng::randomOneTo(7);
    const std::vector<eng::Sprite*>& first = strokePoints[0];
    finishMarker = place(eng::strFormat("moving_object1_%d.png", tracerKind), first.back()->getPosition());
    tracer = place(eng::strFormat("moving_object_%d.png", tracerKind), first.front()->getPosition());
    // Kinds 1, 3 and 5 switch between two pictures; the other four keep a single one.
    if (tracerKind == 1 || tracerKind == 3 || tracerKind == 5) {
        tracer->runAction(act::repeatForever(act::animate(
            {eng::strFormat("moving_object_%d_1.png", tracerKind), eng::strFormat("moving_object_%d.png", tracerKind)},
            0.2f)));
    }
    // Attached to the tracer so that the sparkles travel with it. They stay stopped until
    // traceStep() reaches the first point of a stroke.
    tracerSparkles = eng::ParticleSystem::create("color_star_particle1.plist");
    eng::Size ts = tracer->getContentSize();
    tracerSparkles->setPosition(ts.width / 2, ts.height / 2);
    tracerSparkles->stopSystem();
    tracer->addChild(tracerSparkles, -1);

    objectPicture = place(eng::strFormat("object_%d.png", n), {830, 350.5f});
    // The picture and the name start at scale 0 and grow to full size in characterCompleted().
    objectPicture->setScale(0);
    objectName = place(eng::strFormat("object_name%s_%d.png", "", n), {830, 150});
    objectName->setScale(0);
    // The pencils wait left of the screen, 59 apart: the first at y 510, the eighth at y 97.
    for (int i = 1; i <= 8; ++i)
        colourPencils.push_back(place(eng::strFormat("colour_%d.png", i), {-63, float(569 - 59 * i)}));
    hintHand = place("Indication_Hand.png", kFarSpot);
    hintHand->setAnchorPoint({0, 1});  // the fingertip is its top-left corner

    auto button = [this](const std::string& file, Vec2 at) {
        eng::Sprite* b = eng::Sprite::create(file);
        b->setPosition(at);
        b->setScale(0.9f);
        addChild(b, 11);
        return b;
    };
    backButton = button("Back_BTN.png", {1086, 490});
    // 100 beyond the right edge of the 1136 wide screen. The slide of -150 after completion brings
    // it to x 1086, in line with the Back button.
    replayButton = button("Replay_BTN.png", {1236, 390});
    // On the last letter the button is parked, so a tap can't raise whichChar past the end of the
    // data.
    nextButton = button("Next_BTN.png", letterCount == n ? kFarSpot : Vec2{1236, 290});

    touchListener = addTouchListener([this](const eng::Touch& t) { return onTouchBegan(t); },
                                     [this](const eng::Touch& t) { onTouchMoved(t); },
                                     [this](const eng::Touch& t) { onTouchEnded(t); });
    keyListener = addKeyListener([this](int code) { onKeyReleased(code); });

    // Needs the canvas, the first fill and its visible guide; showHint() needs the stroke points
    // and the hand. Both therefore come after all of these are built.
    visitLine();
    showHint();

    // The pencils slide in one after another: pencil i starts after 0.15 * i seconds, so the
    // eighth starts at 1.05 s and stands at 1.2 s. onTouchBegan() skips a pencil that is still
    // moving.
    for (size_t i = 0; i < colourPencils.size(); ++i) {
        eng::Sprite* pencil = colourPencils[i];
        float x = int(i) == whichColor ? kPencilOut : kPencilIn;
        pencil->runAction(
            act::sequence(act::delay(0.15f * float(i)), act::moveTo(0.15f, Vec2{x, pencil->getPositionY()})));
    }
    scheduleOnce([this](float dt) { chrVocal(dt); }, 0.5f, "chrVocal");
}

// --- the canvas and the hint -------------------------------------------------------

void Level_3_1::visitLine() {
    eng::Sprite* fill = strokeFills[size_t(currentStroke)];
    eng::Sprite* guide = strokeGuides[size_t(currentStroke)];
    // Clearing also drops whatever teal the brush left at the edges of the previous stroke, so a
    // finished stroke ends up fully coloured.
    canvas->clear(0, 0, 0, 0);
    canvas->begin();
    canvas->drawNode(fill);
    canvas->drawNode(guide);
    canvas->end();
    // The originals have to go once they are copied; otherwise the teal fill would still cover the
    // letter wherever the canvas is wiped.
    fill->setVisible(false);
    guide->setVisible(false);
}

// Works only between canvas->begin() and canvas->end(), with a brush whose blend factors are both
// zero. Source and target are then multiplied by 0, leaving transparent pixels whatever colour the
// brush has.
void Level_3_1::eraseAt(eng::Sprite* brush, Vec2 at) {
    brush->setPosition(at);
    canvas->drawNode(brush);
}

// Called for the first stroke and again for each following one. Once HideHint() has stopped the
// hand, lifting the finger halfway does not bring it back; it returns with the next stroke.
void Level_3_1::showHint() {
    const std::vector<eng::Sprite*>& P = strokePoints[size_t(currentStroke)];
    int c = currentPoint;
    hintHand->stopAllActions();
    hintHand->setPosition(P[size_t(c)]->getPosition());
    // One hop of 0.5 s to each following point, then a pause off screen.
    std::vector<eng::ActionPtr> hops;
    // Four points give three hops, so 1.5 s of movement and 1 s away. Comparing j + 1 with the
    // size lets a stroke of one point pass with no hops at all.
    for (size_t j = size_t(c); j + 1 < P.size(); ++j) hops.push_back(act::moveTo(kHintHop, P[j + 1]->getPosition()));
    hops.push_back(act::place(kFarSpot));
    hops.push_back(act::delay(1.f));
    // The call restarts the round from inside the running sequence, and showHint() begins by
    // stopping that sequence. It must therefore be the last step.
    hops.push_back(act::callFunc([this] { showHint(); }));
    hintHand->runAction(act::sequence(std::move(hops)));
}

void Level_3_1::HideHint() {
    // Stopping comes first, or the pending hops would pull the hand back onto the letter.
    hintHand->stopAllActions();
    hintHand->setPosition(kFarSpot);
}

// --- voices --------------------------------------------------------------------

void Level_3_1::chrVocal(float) {
    audio().playEffect(eng::strFormat("Alphabet_%d.mp3", letter));
    objectName->runAction(act::delay(kObjectBusy));
}

void Level_3_1::appriciation() {
    // A nonzero id is the lock. The timer below releases it after 2.25 s, however long the chosen
    // voice really is.
    if (praiseSoundId != 0) return;
    int i = eng::randomOneTo(int(appriciationVocal.size())) - 1;
    praiseSoundId = audio().playEffect(appriciationVocal[size_t(i)]);
    scheduleOnce([this](float) { praiseSoundId = 0; }, kPraiseLock, "appriciation");
}

// --- touches -------------------------------------------------------------------

bool Level_3_1::onTouchBegan(const eng::Touch& t) {
    touchPoint = convertTouchToNodeSpace(t);
    Vec2 p = touchPoint;
    if (hits(backButton, p)) {
        // Input goes off before the change of scene starts, so a second tap during the fade can't
        // start another one.
        disableTouch();
        disableKeyBack();
        audio().stopAllEffects();
        if (MUSIC == 1) audio().playEffect("Tap_1.mp3");
        leaveToMenu(0.5f);
        return false;
    }
    if (hits(replayButton, p)) {
        disableTouch();
        disableKeyBack();
        audio().stopAllEffects();
        openLetter(0.5f);
        return false;
    }
    if (hits(nextButton, p)) {
        disableTouch();
        disableKeyBack();
        audio().stopAllEffects();
        // Raised before openLetter(), because createScene() reads whichChar to pick the letter.
        ++whichChar;
        openLetter(0.f);
        return false;
    }
    for (size_t i = 0; i < colourPencils.size(); ++i) {
        eng::Sprite* pencil = colourPencils[i];
        if (pencil->isRunningAnyAction() || !hits(pencil, p)) continue;
        selectPencil(int(i));
        return false;
    }
    if (!isLetterComplete) {
        // Tracing of a stroke begins only with a touch on its next point. isTracing then stays set
        // until the stroke is finished, so after a lift halfway, a touch that starts elsewhere
        // continues as soon as it reaches the next point.
        if (hits(strokePoints[size_t(currentStroke)][size_t(currentPoint)], p)) {
            isTracing = true;
            HideHint();
            traceStep(p);
        }
        return true;
    }
    // This also holds back taps while the name is still growing after completion, since that
    // growth is an action on objectName too.
    if (objectName->isRunningAnyAction()) return true;
    if (hits(objectName, p) || hits(objectPicture, p)) {
        audio().playEffect(eng::strFormat("alphabet_obj_%d.mp3", letter));
        objectName->runAction(act::delay(kObjectBusy));
        return false;
    }
    return true;
}

void Level_3_1::onTouchMoved(const eng::Touch& t) {
    touchPoint = convertTouchToNodeSpace(t);
    traceStep(touchPoint);
}

void Level_3_1::onTouchEnded(const eng::Touch& t) {
    touchPoint = convertTouchToNodeSpace(t);
    touchEndedStep();
}

// Advances by one point at most per call, and only the next point is tested. A finger that jumps
// past a point has to come back to it, so no part of a stroke can be skipped.
void Level_3_1::traceStep(Vec2 p) {
    if (isLetterComplete || !isTracing) return;
    const std::vector<eng::Sprite*>& P = strokePoints[size_t(currentStroke)];
    int c = currentPoint;
    if (!hits(P[size_t(c)], p)) return;

    // Stamps are drawn once into the canvas and dropped with the brush at the
    // end of the frame: a long letter adds no nodes to the scene.
    eng::Sprite* brush = eng::Sprite::create("brush.png");
    // Zero for both factors turns the brush into an eraser; see eraseAt().
    brush->setBlendFunc({eng::kZero, eng::kZero});
    canvas->begin();
    if (c > 0) {
        // One stamp per whole unit of length leaves an unbroken band along
        // the straight segment, whatever path the finger took.
        Vec2 a = P[size_t(c - 1)]->getPosition();
        Vec2 b = P[size_t(c)]->getPosition();
        float d = a.distance(b);
        // For a distance of 10.5 this makes 11 stamps, k from 0 to 10. The end point itself is the
        // first stamp of the next segment. Two points at the same place give distance 0, so the
        // loop is skipped and nothing is divided by 0.
        for (int k = 0; float(k) < d; ++k) eraseAt(brush, a + (b - a) * (float(k) / d));
    } else {
        eraseAt(brush, P[0]->getPosition());
        tracerSparkles->resetSystem();
    }
    canvas->end();

    // Points often follow each other faster than the sound lasts; the delay on finishMarker keeps
    // the scribbles from piling up.
    if (!finishMarker->isRunningAnyAction()) {
        pencilSoundId = audio().playEffect("pencil_trace.mp3");
        finishMarker->runAction(act::delay(kPencilSound));
    }
    tracer->setPosition(P[size_t(c)]->getPosition());
    currentPoint = c + 1;
    if (currentPoint < int(P.size())) return;

    // The stroke is finished: the finger has to lift and start the next one.
    currentPoint = 0;
    // The counters must be moved on before visitLine() and showHint(), which both read them to
    // find their stroke.
    ++currentStroke;
    isTracing = false;
    tracerSparkles->stopSystem();
    if (currentStroke < int(strokePoints.size())) {
        const std::vector<eng::Sprite*>& next = strokePoints[size_t(currentStroke)];
        tracer->setPosition(next.front()->getPosition());
        finishMarker->setPosition(next.back()->getPosition());
        strokeGuides[size_t(currentStroke)]->setVisible(true);
        visitLine();
        showHint();
        appriciation();
    } else {
        characterCompleted();
    }
    // The finger may still be down here, so the scribble is silenced now. The real lift runs the
    // same step again.
    touchEndedStep();
}

void Level_3_1::touchEndedStep() {
    eng::logInfo(kTag, eng::strFormat("Level_3_1::onTouchEnded Vec2(%.0f, %.0f)", touchPoint.x, touchPoint.y));
    if (pencilSoundId != 0) audio().stopEffect(pencilSoundId);
    // Ends the busy time early, so the next touch can start a scribble at once.
    finishMarker->stopAllActions();
}

void Level_3_1::selectPencil(int i) {
    // Tapping the selected pencil leaves everything as it is. The moves go to
    // fixed places, so a pencil never drifts, even one tapped mid-move.
    if (i != whichColor) {
        eng::Sprite* old = colourPencils[size_t(whichColor)];
        // A move still running would compete with the new one for the pencil's position.
        old->stopAllActions();
        old->runAction(act::moveTo(0.1f, Vec2{kPencilIn, old->getPositionY()}));
        whichColor = i;
        eng::Sprite* chosen = colourPencils[size_t(i)];
        chosen->runAction(act::moveTo(0.1f, Vec2{kPencilOut, chosen->getPositionY()}));
    }
    // Every stroke already traced shows through in the new colour at once.
    colouredLetter->setColor(pencilColors[size_t(i)]);
}

// --- the finished letter -----------------------------------------------------------

void Level_3_1::characterCompleted() {
    // currentStroke now equals the number of strokes and is no longer a valid index. This flag
    // keeps onTouchBegan() and traceStep() from using it.
    isLetterComplete = true;
    // Removes the teal left over from the last stroke. With the fills hidden as well, only
    // letterBase remains to be seen and animated.
    canvas->clear(0, 0, 0, 0);
    tracer->setPosition(kFarSpot);
    finishMarker->setPosition(kFarSpot);
    if (praiseSoundId != 0) audio().stopEffect(praiseSoundId);

    objectName->runAction(act::scaleTo(1.f, 1.f));
    objectPicture->runAction(act::sequence(
        act::delay(0.5f), act::scaleTo(1.f, 1.f), act::callFunc([this] {
            // Started from a callback because an endless repeat can't be a step of a sequence that
            // has to finish. It begins 1.5 s after completion, and one round takes 5.5 s.
            objectPicture->runAction(act::repeatForever(act::sequence(
                act::scaleTo(0.5f, Vec2{1.1f, 1.0f}), act::scaleTo(0.5f, Vec2{1.05f, 1.1f}), act::scaleTo(1.f, 1.f),
                act::delay(1.f),
                act::spawn(act::jumpBy(1.5f, Vec2{0, 0}, 25, 1),
                           act::sequence(act::rotateTo(0.5f, -30), act::rotateTo(0.5f, 30), act::rotateTo(0.5f, 0))),
                act::delay(1.f))));
        })));
    // Each round rests for 1 s, then mirrors the letter to x scale -1 and back within 1 s while it
    // makes two jumps in 2 s.
    letterBase->runAction(act::repeatForever(act::sequence(
        act::delay(1.f), act::spawn(act::sequence(act::scaleTo(0.5f, Vec2{-1, 1}), act::scaleTo(0.5f, Vec2{1, 1})),
                                    act::jumpBy(2.f, Vec2{0, 0}, 25, 2)))));

    eng::ParticleSystem* stars = eng::ParticleSystem::create("Complete_Particle.plist");
    stars->setPosition(568, 640);
    stars->setAutoRemoveOnFinish(true);
    addChild(stars, 0);

    audio().playEffect(eng::strFormat("alphabet_obj_%d.mp3", letter));
    // The buttons slide in only after 2 s; until then Replay and Next are out of reach.
    scheduleOnce(
        [this](float) {
            replayButton->runAction(act::moveBy(0.5f, Vec2{-150, 0}));
            nextButton->runAction(act::moveBy(0.5f, Vec2{-150, 0}));
        },
        2.f, "showButtons");
}

// --- leaving ---------------------------------------------------------------------

void Level_3_1::disableTouch() { touchListener->setEnabled(false); }
void Level_3_1::disableKeyBack() { keyListener->setEnabled(false); }

void Level_3_1::leaveToMenu(float fade) {
    if (eng::Scene* menu = game::createSceneByName("Level_1")) director().replaceScene(menu, fade);
}

void Level_3_1::openLetter(float fade) {
    // On failure whichChar goes back to this scene's own letter: Next on letter 3 raises it from 2
    // to 3, and a broken letter 4 sets it to 2 again.
    if (eng::Scene* s = createScene()) {
        director().replaceScene(s, fade);
        return;
    }
    // The letter's data is broken (already logged): the child goes back to
    // the menu, which opens the letter traced last.
    whichChar = letter - 1;
    leaveToMenu(0.5f);
}

void Level_3_1::onKeyReleased(int keyCode) {
    if (keyCode != eng::kKeyBack) return;
    disableTouch();
    disableKeyBack();
    leaveToMenu(0.5f);
    AdCall_Jni::showFullScreenAd();
}
