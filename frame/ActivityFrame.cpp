/*
 * Runs an activity scene from its setup, through repeated questions, to the completion popup.
 * Setup goes beginFrame, buildHeader, finishFrame, because the header is placed with the settings
 * and layout that beginFrame stores. Start_Resume opens inputOpen, touches then move the pieces of
 * drag, and a right drop closes input again and starts the praise steps. Those hand over to one
 * another through named one-shot timers until closeQuestion schedules the next Start_Pause or, on
 * the last question, complete() brings in the popup. Effects and voices go through sound() and
 * voice(), which stay silent unless MUSIC is 1.
 */
#include "frame/ActivityFrame.h"

#include "app/AdCall_Jni.h"
#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/log.h"
#include "engine/plist.h"
#include "engine/random.h"

using eng::Vec2;
namespace act = eng::act;

namespace {
const char* kFont = "ARLRDBD.ttf";
eng::Director& director() { return eng::Director::get(); }
}  // namespace

// The layer joins a scene only after init() has returned, so on a data error it can be deleted
// without leaving a child pointer behind in a scene passed in. Only eng::plist::Error is handled
// here; it is thrown on to the caller once the layer is gone.
eng::Scene* wrapActivity(ActivityFrame* layer, const char* name, const std::function<void()>& init, eng::Scene* scene) {
    try {
        init();
    } catch (const eng::plist::Error&) {
        // The registry says why, once; a scene made beforehand is freed with
        // the frame's orphans.
        delete layer;
        throw;
    }
    if (!scene) return eng::Scene::createWithLayer(layer);
    scene->addChild(layer);
    scene->setSceneName(name);
    return scene;
}

// --- building ----------------------------------------------------------------

void ActivityFrame::beginFrame(const FrameSettings& s) {
    settings = s;
    switch (settings.banner) {
        case Banner::Show: AdCall_Jni::ShowBanner(); break;
        case Banner::Hide: AdCall_Jni::HideBanner(); break;
        case Banner::Leave: break;
    }
    addKeyListener([this](int code) { onBackKey(code); });
    held = 0;
    inputOpen = false;
    counter = 1;
    visibleSize = director().getVisibleSize();
    // at(), addSprite() and the scale factors below all depend on this layout, so nothing may be
    // placed before this point.
    layout = Layout::fromVisibleSize(visibleSize);
    sx = layout.sx;
    sy = layout.sy;
    bsx = layout.bsx;
}

void ActivityFrame::buildHeader(const std::function<void()>& fixedLabels) {
    background = addSprite(settings.background, {512, 384}, 0, {sx, sy});
    if (settings.counter) {
        counterLabel = addLabel("", 40, {950, 600}, 0);
        showCounter();
    }
    // Runs after the background and counter are added but before the buttons exist, so the
    // callback must not touch backButton, soundButton or the popup's nodes.
    if (fixedLabels) fixedLabels();

    backButton = eng::Button::create("Back_BTN.png", "Back_BTN.png");
    backButton->setPosition(at(settings.backButtonAt));
    backButton->setScale(bsx, sy);
    addChild(backButton, 5);
    backButton->addClickEventListener([this](eng::Button*) { onBackButton(); });

    if (settings.secondButton) {
        soundButton = eng::Button::create("Sound_On_BTN.png", "Sound_On_BTN.png");
        soundButton->setPosition(at(settings.secondButtonAt));
        soundButton->setScale(bsx, sy);
        addChild(soundButton, 5);
        soundButton->addClickEventListener([this](eng::Button*) { onSecondButton(); });
    }

    // Without a popup, dimmer, frame, homeButton and replayButton stay null; COMPLETE_NEXT uses
    // all four unchecked, so a scene that reaches it needs settings.popup.
    if (!settings.popup) return;
    dimmer = addSprite("Popup_BG.png", {512, 384}, 10, {sx, sy});
    // Present from the start but invisible; COMPLETE_NEXT fades it in.
    dimmer->setOpacity(0);
    frame = addSprite("LC_Frame.png", settings.frameAt, 10, {sx, sy});
    eng::Size fs = frame->getContentSize();
    homeButton = eng::Button::create("Home_BTN.png", "Home_BTN.png");
    // Both buttons are children of the frame and so travel with it. Their places are measured from
    // its content size: on a frame 600 wide, home sits at x = 150 and replay at x = 450.
    homeButton->setPosition(fs.width / 2 - 150, -100);
    homeButton->setScale(settings.popupButtonScale.x, settings.popupButtonScale.y);
    // Neither popup button takes touches until COMPLETE_NEXT enables it.
    homeButton->setTouchEnabled(false);
    frame->addChild(homeButton);
    homeButton->addClickEventListener([this](eng::Button*) { onHomeButton(); });
    replayButton = eng::Button::create(settings.replayImage, settings.replayImage);
    replayButton->setPosition(fs.width / 2 + 150, -100);
    replayButton->setScale(settings.popupButtonScale.x, settings.popupButtonScale.y);
    replayButton->setTouchEnabled(false);
    frame->addChild(replayButton);
    replayButton->addClickEventListener([this](eng::Button*) { onReplayButton(); });
}

void ActivityFrame::finishFrame() {
    eng::TouchListener* fingers = addTouchListener(
        [this](const eng::Touch& t) {
            // touchPoint is stored before the handler runs, so an override can read it as well as
            // its parameter.
            touchPoint = convertTouchToNodeSpace(t);
            return onTouchBegan(touchPoint);
        },
        [this](const eng::Touch& t) {
            touchPoint = convertTouchToNodeSpace(t);
            onTouchMoved(touchPoint);
        },
        [this](const eng::Touch& t) {
            touchPoint = convertTouchToNodeSpace(t);
            onTouchEnded(touchPoint);
        });
    // A finger acts only on what it took itself: the engine keeps to the
    // finger whose touch began took something (onTouchBegan said so), and
    // hears no other finger until that one has lifted.
    fingers->oneFinger = true;
}

// --- drag and drop -------------------------------------------------------------

bool ActivityFrame::onTouchBegan(Vec2 p) {
    if (!inputOpen) return false;
    // pick() answers 0 when no piece is under the finger, and 0 in held means that nothing is
    // held, so no piece may have the number 0.
    held = drag.pick(p);
    if (held) onPiecePicked(held);
    return held != 0;
}

void ActivityFrame::onTouchMoved(Vec2 p) {
    if (inputOpen && held) drag.drag(held, p);
}

void ActivityFrame::onTouchEnded(Vec2) { dropHeld(); }

// Clears held before acting on the verdict, so the same piece cannot be dropped twice. On a right
// drop inputOpen goes false before the praise starts, which keeps further touches and the second
// button from acting on an answered question.
void ActivityFrame::dropHeld() {
    if (!inputOpen || !held) return;
    DragDrop::Drop d = drag.drop(held, layout);
    held = 0;
    if (d == DragDrop::Drop::Right) {
        inputOpen = false;
        Method_Step_1();
    } else {
        sound("Swipe_S.mp3");
    }
}

// --- the question cycle ------------------------------------------------------

void ActivityFrame::Start_Resume(float) {
    // Undoes the pauseListeners() of Method_Step_1. Both this and inputOpen are needed, since
    // touch handling checks the flag as well.
    resumeListeners();
    inputOpen = true;
}

// The delay lets a scene bring its pictures in one after another: with a delay of 0.3 the node is
// at full size 0.8 s after the call.
void ActivityFrame::SCALE_ACT(float delay, eng::Node* sprite) {
    sprite->runAction(act::sequence(act::delay(delay), act::scaleTo(0.5f, Vec2{bsx, sy})));
}

void ActivityFrame::SCALE_TXT(float delay, eng::Node* label) { SCALE_ACT(delay, label); }

void ActivityFrame::Vocal_Sound() {
    // Played through sound(), so its id is not kept in VocalSound and a later voice() does not cut
    // it off.
    int k = eng::randomOneTo(5);
    sound(eng::strFormat("Vocal_S_%d.mp3", k));
}

void ActivityFrame::Sound_Btn_Enable(float) {
    if (!soundButton) return;
    soundButton->setOpacity(255);
    soundButton->setTouchEnabled(true);
}

// --- praise ------------------------------------------------------------------

void ActivityFrame::Method_Step_1() {
    pauseListeners();
    sound("Sparkle_S_3.mp3");
    if (settings.praiseSteps == 2)
        lastParticles = addParticles("Comp_Clean.plist", at(512, 384), {sx, sy}, 100);
    else
        lastParticles = addParticles("Posi_Part.plist", praiseSpot(), {1, 1}, 100);
    scheduleOnce([this](float dt) { Method_Step_2(dt); }, 1.f, "Method_Step_2");
}

void ActivityFrame::Method_Step_2(float) {
    if (settings.praiseSteps == 2) {
        closeQuestion();
        return;
    }
    if (settings.praiseInStep2)
        Vocal_Sound();
    else if (std::string v = questionVoice(); !v.empty())
        sound(v);
    lastParticles = addParticles("Comp_Clean.plist", at(512, 384), {sx, sy}, 100);
    scheduleOnce([this](float dt) { Method_Step_3(dt); }, 2.f, "Method_Step_3");
}

// When step 2 has already given the praise voice, it is not given a second time here.
void ActivityFrame::Method_Step_3(float) { closeQuestion(!settings.praiseInStep2); }

void ActivityFrame::closeQuestion(bool praiseVoice, bool countOn) {
    // Tested before counting on, so the last question is still played: with a total of 20, closing
    // question 19 moves the counter to 20 and builds another question, and closing that one
    // completes.
    if (counter == settings.total) {
        complete();
        return;
    }
    if (praiseVoice) Vocal_Sound();
    shrinkQuestion();
    if (countOn) {
        ++counter;
        showCounter();
    }
    scheduleOnce([this](float dt) { Start_Pause(dt); }, 1.f, "Start_Pause");
}

void ActivityFrame::complete() {
    sound("Welldone.mp3");
    // Drawn once per completion, so every picture of the shower comes from the same set;
    // Last_Effect varies only the picture within it.
    effectKind = eng::randomOneTo(3);
    // Repeats every 0.1 s until COMPLETE_NEXT cancels it 2 s later, which makes about 20 pictures.
    // The key must match the one given to unschedule() there.
    schedule([this](float dt) { Last_Effect(dt); }, 0.1f, "Last_Effect");
    scheduleOnce([this](float dt) { COMPLETE_NEXT(dt); }, 2.f, "COMPLETE_NEXT");
}

void ActivityFrame::Last_Effect(float) {
    int picture = eng::randomOneTo(5);
    float r = eng::random01();
    float r2 = eng::random01();
    auto* s = eng::Sprite::create(eng::strFormat("Effect_Item_%d_%d.png", effectKind, picture));
    // Anchored at its top edge and placed at height 0, the picture starts just below the screen.
    // It then rises 1500 reference units in 2 to 5 s, depending on r2, and removes itself.
    s->setAnchorPoint({0.5f, 1.f});
    s->setPosition(at(100 + 800 * r, 0));
    s->setScale(bsx, sy);
    addChild(s, 10);
    s->runAction(act::sequence(act::moveBy(2.f + 3.f * r2, Vec2{0, 1500 * sy}), act::removeSelf()));
    lastEffect = s;
}

void ActivityFrame::COMPLETE_NEXT(float) {
    unschedule("Last_Effect");
    backButton->setTouchEnabled(false);
    dimmer->runAction(act::fadeIn(1.f));
    // The frame drops from settings.frameAt to the middle of the screen: from the default height
    // of 1128 to 360, which is 768 reference units in 1 s.
    frame->runAction(act::easeBackInOut(act::moveTo(1.f, at(512, 360))));
    homeButton->setTouchEnabled(true);
    replayButton->setTouchEnabled(true);
}

// `bubbles` is captured by reference in each bubble's action, so the caller's vector must outlive
// the whole wave; a member of the scene fits, a local does not. Clearing it only forgets an
// earlier wave and does not remove those buttons from the layer.
void ActivityFrame::releaseBubbles(int count, std::vector<eng::Button*>& bubbles) {
    bubbles.clear();
    for (int i = 0; i < count; ++i) {
        std::string file = eng::strFormat("L4_Bubble_%d.png", eng::randomOneTo(8));
        auto* b = eng::Button::create(file, file);
        bubbles.push_back(b);
        b->setAnchorPoint({0.5f, 1.f});
        b->setTouchEnabled(true);
        float r = eng::random01();
        // m runs from 0 to 899, so the tops start 1 to 900 reference units below the edge and the
        // bubbles come up spread out instead of in one row.
        int m = int(eng::random32() % 900);
        b->setPosition(at(100 + 800 * r, -float(1 + m)));
        b->setScale(bsx, sy);
        addChild(b, 100);
        b->addClickEventListener([this](eng::Button* me) {
            sound("Tap_1.mp3");
            // A popped bubble is only hidden and disabled. It goes on rising unseen and stays in
            // `bubbles` until its action ends.
            me->setTouchEnabled(false);
            me->setVisible(false);
            auto* burst = eng::Sprite::create("L42_Blast.png");
            burst->setPosition(me->getPosition());
            burst->setScale(bsx, sy);
            addChild(burst, 10);
            burst->runAction(act::fadeOut(1.f));
        });
        float r2 = eng::random01();
        // The bubble leaves the vector before removeSelf() takes it off the layer, so `bubbles`
        // never keeps a pointer to a node that has gone.
        b->runAction(act::sequence(act::moveBy(5.f + 5.f * r2, Vec2{0, 1500 * sy}),
                                   act::callFunc([&bubbles, b] { std::erase(bubbles, b); }), act::removeSelf()));
    }
}

void ActivityFrame::ROT_ACT(eng::Node* sprite) {
    voice("Wrong_Sound.mp3");
    // The angles are absolute, so the node ends at 0 degrees even if it was tilted before.
    sprite->runAction(act::sequence(act::rotateTo(0.1f, -20.f), act::rotateTo(0.1f, 20.f), act::rotateTo(0.1f, 0.f)));
}

// --- buttons and the back key --------------------------------------------------

void ActivityFrame::bounce(eng::Node* n, Vec2 scale, float half) { n->runAction(act::pulse(half, scale, 0.8f)); }

void ActivityFrame::leaveToMenu() {
    // A null scene means the registry could not build the menu, and the current scene then stays.
    if (eng::Scene* menu = game::createSceneByName("Level_1")) director().replaceScene(menu, 0.5f);
}

void ActivityFrame::onBackButton() {
    // Has to come before the tap and the scene change, while VocalSound still names the voice to
    // stop.
    if (settings.backCutsVoice && MUSIC == 1) director().audio().stopEffect(VocalSound);
    sound("Tap_1.mp3");
    AdCall_Jni::showFullScreenAd();
    backButton->setTouchEnabled(false);
    bounce(backButton, {bsx, sy});
    leaveToMenu();
}

void ActivityFrame::onSecondButton() {
    // Buttons still react while the scene's listeners are paused, so this flag is what keeps the
    // question from being repeated over the praise.
    if (inputOpen) Sound_Method(0);
}

void ActivityFrame::Sound_Method(float) {
    // An empty voice plays nothing, yet the button below still rests as usual.
    if (std::string v = questionVoice(); !v.empty()) settings.questionCutsVoice ? voice(v) : sound(v);
    if (!soundButton) return;
    soundButton->setOpacity(150);
    soundButton->setTouchEnabled(false);
    bounce(soundButton, {bsx, sy});
    // The bounce takes 0.2 s each way, so with the default rest of 1 s it is over before the
    // button wakes.
    scheduleOnce([this](float dt) { Sound_Btn_Enable(dt); }, settings.secondButtonRest, "Sound_Btn_Enable");
}

void ActivityFrame::onHomeButton() {
    sound(settings.popupTap);
    homeButton->setTouchEnabled(false);
    bounce(homeButton, {1, 1});
    const char* target = settings.homeGoesToMenu ? "Level_1" : "HelloWorld";
    if (eng::Scene* s = game::createSceneByName(target)) director().replaceScene(s, 0.5f);
}

void ActivityFrame::onReplayButton() {
    sound(settings.popupTap);
    replayButton->setTouchEnabled(false);
    bounce(replayButton, {1, 1});
    if (eng::Scene* s = replayScene()) director().replaceScene(s, 0.5f);
}

void ActivityFrame::onBackKey(int code) {
    if (code != eng::kKeyBack) return;
    leaveToMenu();
    AdCall_Jni::showFullScreenAd();
}

// --- helpers -------------------------------------------------------------------

unsigned ActivityFrame::sound(const std::string& file) {
    if (MUSIC != 1) return 0;
    return director().audio().playEffect(file);
}

// Unlike sound(), this remembers what it plays, so at most one voice started here is heard at a
// time. With sound off it returns 0 and leaves VocalSound as it was.
unsigned ActivityFrame::voice(const std::string& file) {
    if (MUSIC != 1) return 0;
    director().audio().stopEffect(VocalSound);
    VocalSound = director().audio().playEffect(file);
    return VocalSound;
}

eng::Sprite* ActivityFrame::addSprite(const std::string& file, Vec2 ref, int z, Vec2 scale, int tag) {
    eng::Sprite* s = layout.addSprite(this, file, ref, scale, z);
    if (tag != eng::kNoTag) s->setTag(tag);
    return s;
}

eng::Label* ActivityFrame::styledLabel(const std::string& text, float size) {
    auto* l = eng::Label::create(text, kFont, size);
    l->enableShadow({0, 0, 0, 255}, {2, -2});
    l->enableOutline({0, 0, 0, 255}, 1);
    return l;
}

eng::Label* ActivityFrame::addLabel(const std::string& text, float size, Vec2 ref, int z) {
    auto* l = styledLabel(text, size);
    l->setPosition(at(ref));
    l->setScale(sx, sy);
    addChild(l, z);
    return l;
}

// `pos` is in scene units, unlike the reference coordinates of addSprite() and addLabel(), so
// callers convert with at() first.
eng::ParticleSystem* ActivityFrame::addParticles(const std::string& file, Vec2 pos, Vec2 scale, int z) {
    auto* p = eng::ParticleSystem::create(file);
    p->setPosition(pos);
    p->setScale(scale.x, scale.y);
    addChild(p, z);
    return p;
}

void ActivityFrame::showCounter() {
    // closeQuestion calls this in every activity, and counterLabel is null where settings.counter
    // is off.
    if (counterLabel) counterLabel->setString(eng::strFormat("%d/%d", counter, settings.total));
}

// Positions in `names` are kept even for entries that cannot serve, because pictures and voices
// are numbered by them. For "cat", "" and "dog" with no check, usable becomes {0, 2}; a need of 2
// is met, while a need of 3 throws.
WordList ActivityFrame::wordList(const std::string& category, const std::string& key, size_t need,
                                 const NameCheck& check) {
    eng::plist::Value db = eng::plist::load("Database_1.plist");
    // A reference into db, so db must stay alive until the last use of list, including the error
    // at the end.
    const eng::plist::Value& list = db.at(category).at(key);
    WordList w;
    w.names = list.strings();
    for (size_t i = 0; i < w.names.size(); ++i) {
        // An empty name is rejected before `check` is asked, so a check never receives one.
        std::string why = w.names[i].empty() ? "is empty" : check ? check(w.names[i]) : "";
        if (why.empty()) {
            w.usable.push_back(int(i));
            continue;
        }
        // Said once however often the scene is made.
        eng::logErrorOnce("frame",
                          list.at(i).where() + ": the name \"" + w.names[i] + "\" " + why + "; it is left out");
    }
    if (w.usable.size() < need) {
        std::string usable =
            w.usable.size() == w.names.size() ? "" : " of which " + std::to_string(w.usable.size()) + " can serve";
        list.fail("holds " + std::to_string(w.names.size()) + " names" + usable + ", needs at least " +
                  std::to_string(need));
    }
    return w;
}
