// What every activity scene does the same way: the reference-frame layout,
// the header (progress counter, back button, the second button that repeats
// the question), the question cycle, the praise steps, the shower of rising
// pictures and the completion popup with home and replay.
//
// An activity derives from Activity<Itself>, states its values in a
// FrameSettings, builds its question in Start_Pause, and overrides only what it
// does differently (its touch handling, its praise steps, its voices).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/Layout.h"
#include "app/SceneRegistry.h"
#include "engine/button.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/sprite.h"
#include "frame/DragDrop.h"

enum class Banner { Show, Hide, Leave };

// A word list of "Database_1.plist": every name in its place (an item's
// picture and voice are numbered by its place in the list), and the places
// of those that can serve.
struct WordList {
    std::vector<std::string> names;
    std::vector<int> usable;
};
// Why a name cannot serve an activity, or "" when it can.
using NameCheck = std::function<std::string(const std::string& name)>;

struct FrameSettings {
    int total = 20;          // questions; the popup comes after the last
    std::string background;  // picture name, already formatted
    Banner banner = Banner::Show;
    bool secondButton = false;  // the button that repeats the question's voice
    eng::Vec2 secondButtonAt{950, 500};
    eng::Vec2 backButtonAt{80, 590};
    bool counter = true;             // the "%d/N" progress counter at the top right
    bool homeGoesToMenu = false;     // home on the popup leads to the category menu
    bool backCutsVoice = false;      // the back button stops the voice in VocalSound
    bool questionCutsVoice = false;  // the question's voice stops the last voice (voice())
    float secondButtonRest = 1.f;    // seconds the second button rests after speaking
    // The completion popup: where its frame waits above the screen, the
    // picture of its second button, the scale of both buttons on the frame
    // and the tap they make.
    eng::Vec2 frameAt{512, 1128};
    std::string replayImage = "Replay_BTN.png";
    eng::Vec2 popupButtonScale{0.8f, 1.f};
    std::string popupTap = "Tap_1.mp3";
    bool popup = true;  // the completion popup (free play has none)
    // 3: sparkle at the praise spot, the question voice 1 s later, then the
    // next question. 2: sparkles over the whole screen at once, the next
    // question 1 s later (the scenes where the child joins pairs by lines).
    int praiseSteps = 3;
    // Step 2 gives the praise voice instead of the question's voice, and
    // step 3 only shrinks the question away (the counting scenes).
    bool praiseInStep2 = false;
};

class ActivityFrame : public eng::Layer {
public:
    // --- the question cycle ---------------------------------------------
    // Builds the next question; each activity writes its own.
    virtual void Start_Pause(float dt) = 0;
    // Opens input: the scene's listeners resume and answers are accepted.
    virtual void Start_Resume(float dt);
    // After `delay` seconds, grows the node to the button scale in 0.5 s.
    void SCALE_ACT(float delay, eng::Node* sprite);
    void SCALE_TXT(float delay, eng::Node* label);
    // A random praise voice.
    void Vocal_Sound();
    void Sound_Btn_Enable(float dt);
    // Speaks the question (its voice, stopping the last voice only with
    // questionCutsVoice) and rests the second button: dimmed, untouchable
    // and bounced, back after secondButtonRest (1 s). The
    // second button calls it while answers are accepted; a scene may also
    // schedule it when a question opens.
    void Sound_Method(float dt);

    // --- praise -----------------------------------------------------------
    // Sparkle at the praise spot, then the question voice with particles over
    // the whole screen 1 s later, then praise, shrinking and the next
    // question 2 s after that.
    virtual void Method_Step_1();
    virtual void Method_Step_2(float dt);
    virtual void Method_Step_3(float dt);
    // The last praise step: completes after the last question, or praises
    // (unless the voice came earlier), shrinks the question away, counts on
    // (unless the answer was wrong and the question comes again) and builds
    // the next question 1 s later.
    void closeQuestion(bool praiseVoice = true, bool countOn = true);
    // The last question answered: "Welldone.mp3", the shower, the popup.
    void complete();
    void Last_Effect(float dt);
    void COMPLETE_NEXT(float dt);

    // A wrong answer on `sprite`: the buzzer (as a voice) and a shake, to
    // -20 degrees, to +20 and back, 0.1 s each.
    virtual void ROT_ACT(eng::Node* sprite);

protected:
    ActivityFrame() = default;

    // Steps of building a scene, in their order; an activity's init() calls
    // them with its own work in between.
    void beginFrame(const FrameSettings& settings);  // banner call, back key
    // Background, progress counter, then `fixedLabels` (the activity's labels
    // that belong to the header), back button, second button, popup.
    void buildHeader(const std::function<void()>& fixedLabels = {});
    void finishFrame();  // touch listener; then the activity calls Start_Pause

    // What each activity tells the frame.
    // The voice of the current question ("" for none): praise step 2 and the
    // second button play it.
    virtual std::string questionVoice() const { return {}; }
    // The second button was clicked: while a question waits for its answer,
    // its voice is played again and the button rests for 1 s. A scene with a
    // longer spoken question replaces this.
    virtual void onSecondButton();
    // Where the sparkles of praise step 1 burst.
    virtual eng::Vec2 praiseSpot() const { return at(512, 384); }
    // Praise step 3 shrinks the question's pictures away.
    virtual void shrinkQuestion() {}
    // A new scene of the same activity, for replay.
    virtual eng::Scene* replayScene() = 0;

    // Touches, already converted to scene space and stored in touchPoint.
    // Unless an activity has input of its own, they drive the drag and drop
    // of `drag`: the finger picks a piece up (the lowest number wins), the
    // piece follows it, and the lift judges the drop: a right one starts the
    // praise, a wrong one swipes the piece home.
    //
    // One finger at a time, for every activity: onTouchBegan returns whether
    // the finger took something (a piece, a line to draw). Only such a
    // finger's moves and lift reach onTouchMoved and onTouchEnded; a finger
    // that took nothing is not heard again until it lifts; and while a finger
    // holds or draws, other fingers reach none of the three. So a resting
    // palm or a second finger can never move, drop or join what the first
    // finger holds. Every touch is still claimed.
    virtual bool onTouchBegan(eng::Vec2 p);
    virtual void onTouchMoved(eng::Vec2 p);
    virtual void onTouchEnded(eng::Vec2 p);
    // A piece was just picked up (a scene may say its number).
    virtual void onPiecePicked(int n) { (void)n; }
    // Judges the drop of the held piece.
    void dropHeld();

    // Helpers.
    eng::Vec2 at(float X, float Y) const { return layout.at(X, Y); }
    eng::Vec2 at(eng::Vec2 ref) const { return layout.at(ref.x, ref.y); }
    // Plays an effect when sound is on; returns its id (0 when silent).
    unsigned sound(const std::string& file);
    // A voice: when sound is on, stops the voice still in VocalSound, plays
    // `file` and keeps its id in VocalSound, so the next voice can stop it.
    unsigned voice(const std::string& file);
    // A sprite placed in the reference frame.
    eng::Sprite* addSprite(const std::string& file, eng::Vec2 ref, int z, eng::Vec2 scale, int tag = eng::kNoTag);
    // A text label in the game's font with its black shadow and outline.
    eng::Label* addLabel(const std::string& text, float size, eng::Vec2 ref, int z);
    // The same label, not placed anywhere yet (for a label on a card or box).
    eng::Label* styledLabel(const std::string& text, float size);
    eng::ParticleSystem* addParticles(const std::string& file, eng::Vec2 pos, eng::Vec2 scale, int z);
    // Press bounce of a button: to 0.8 of `scale` in `half` s and back.
    void bounce(eng::Node* n, eng::Vec2 scale, float half = 0.2f);
    // A wave of `count` bubbles from below the bottom edge, each rising 1500
    // reference units in 5 to 10 s and gone at the top; a tap pops one into
    // a burst that fades. The bubbles are buttons, so they pop while the
    // scene's listeners are paused. `bubbles` holds those still rising.
    void releaseBubbles(int count, std::vector<eng::Button*>& bubbles);
    // "%d/N" with the current counter.
    void showCounter();
    // The list `key` of category `category` in "Database_1.plist", with at
    // least `need` entries that can serve: not empty, and passing `check`
    // where one is given. Each that cannot is said once in one line naming
    // the file and the entry, and left out of `usable`. Throws
    // eng::plist::Error naming the file, the key and the need.
    WordList wordList(const std::string& category, const std::string& key, size_t need, const NameCheck& check = {});
    void leaveToMenu();

    FrameSettings settings;
    Layout layout;
    eng::Size visibleSize;
    float sx = 1, sy = 1, bsx = 1;
    eng::Vec2 touchPoint;
    int held = 0;
    DragDrop drag;  // the pieces and the target of the current question
    bool inputOpen = false;
    int counter = 1;
    int effectKind = 1;
    eng::Sprite* background = nullptr;
    eng::Label* counterLabel = nullptr;
    eng::Button* backButton = nullptr;
    eng::Button* soundButton = nullptr;
    eng::Sprite* dimmer = nullptr;
    eng::Sprite* frame = nullptr;
    eng::Button* homeButton = nullptr;
    eng::Button* replayButton = nullptr;
    eng::ParticleSystem* lastParticles = nullptr;
    eng::Sprite* lastEffect = nullptr;

private:
    void onBackButton();
    void onHomeButton();
    void onReplayButton();
    void onBackKey(int code);
};

// Builds an activity's scene: a new layer, its init(), and the scene around
// it. When the activity cannot be built (its data is missing or too short)
// the data file's error is passed on to the scene registry, which says it in
// one line and gives nullptr back, so the caller can stay where it is. An activity that needs its scene while it is
// built (a physics scene, whose world its init() fills) makes the scene first and passes it in; the layer then goes
// into that scene.
eng::Scene* wrapActivity(ActivityFrame* layer, const char* name, const std::function<void()>& init,
                         eng::Scene* scene = nullptr);

// Activities that share more than the frame (the same game with other
// values) derive from their common base, itself an ActivityFrame:
// Activity<Itself, CommonBase>.
template <class Derived, class Base = ActivityFrame>
class Activity : public Base {
public:
    static eng::Scene* createScene() {
        Derived* layer = eng::makeNode<Derived>();
        return wrapActivity(layer, Derived::kName, [layer] { layer->init(); });
    }

protected:
    // A new scene of the same activity, built through the registry like any
    // other (nullptr when it cannot be built).
    eng::Scene* replayScene() override { return game::createSceneByName(Derived::kName); }
};
