// Letter tracing: the child colours in one capital letter stroke by stroke.
// A tracer waits at the start of the stroke; wherever the finger takes it
// from point to point, the teal cover is wiped out of an off-screen canvas
// and the letter shows in the chosen pencil colour. A finished letter jumps
// and flips while its object, the object's name and its spoken name appear.
//
// Unlike the other activities this scene places everything directly in the
// 1136 x 640 design space and hit-tests its own buttons.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/layer.h"
#include "engine/math.h"
#include "engine/particles.h"
#include "engine/plist.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"

namespace eng {
class TouchListener;
class KeyListener;
struct Touch;
}  // namespace eng

class Level_3_1 : public eng::Layer {
public:
    static eng::Scene* createScene();
    const char* className() const override { return "Level_3_1"; }

    // One letter of "gamedata.plist": the centre of each stroke's guide and
    // the points of each stroke in tracing order, plus how many letters the
    // file holds.
    struct Letter {
        int letterCount = 0;
        std::vector<eng::Vec2> guides;
        std::vector<std::vector<eng::Vec2>> strokes;
    };
    // Reads letter n (1-based) from the parsed letter data. On a malformed
    // file nothing comes back and `error` names the letter and the key.
    static std::optional<Letter> readLetter(const eng::plist::Value& data, int n, std::string& error);
    // "x,y": split at the first comma, each side read as a decimal number at
    // its start (leading blanks skipped, trailing text ignored); a text
    // without a comma gives the same number to x and y. Nothing when a side
    // holds no number.
    static std::optional<eng::Vec2> parsePoint(const std::string& text);

    // Puts the current stroke's fill and guide into the canvas.
    void visitLine();
    // The hand that shows the way along the current stroke, over and over.
    void showHint();
    void HideHint();
    // The letter's name, said 0.5 s after the scene opens.
    void chrVocal(float dt);
    // A praise voice after a finished stroke, unless one is still playing.
    void appriciation();
    // The whole letter is traced.
    void characterCompleted();
    void disableTouch();
    void disableKeyBack();

private:
    template <class T, class... A>
    friend T* eng::makeNode(A&&...);
    Level_3_1() = default;
    void build(const Letter& data);

    bool onTouchBegan(const eng::Touch& t);
    void onTouchMoved(const eng::Touch& t);
    void onTouchEnded(const eng::Touch& t);
    void onKeyReleased(int keyCode);
    // Reaching the next point of the stroke (touch moved, and touch began on
    // the next point).
    void traceStep(eng::Vec2 p);
    // What every end of a claimed touch does, and every finished stroke.
    void touchEndedStep();
    // Wipes the canvas clear under one brush picture at `at`.
    void eraseAt(eng::Sprite* brush, eng::Vec2 at);
    void selectPencil(int i);
    void leaveToMenu(float fade);
    // A new scene for letter `whichChar`; when it cannot be built the child
    // goes back to the category menu instead.
    void openLetter(float fade);

    int letter = 1;       // n, 1-based
    int letterCount = 0;  // L
    int tracerKind = 1;   // r, 1 to 7

    eng::Vec2 touchPoint;
    eng::TouchListener* touchListener = nullptr;
    eng::KeyListener* keyListener = nullptr;
    eng::Sprite* letterBase = nullptr;
    eng::Sprite* colouredLetter = nullptr;
    std::vector<eng::Sprite*> strokeFills;
    std::vector<eng::Sprite*> strokeGuides;
    std::vector<std::vector<eng::Sprite*>> strokePoints;
    eng::RenderTexture* canvas = nullptr;
    eng::Sprite* tracer = nullptr;
    eng::Sprite* finishMarker = nullptr;
    eng::ParticleSystem* tracerSparkles = nullptr;
    int currentStroke = 0;
    int currentPoint = 0;
    bool isTracing = false;
    bool isLetterComplete = false;
    eng::Sprite* objectPicture = nullptr;
    eng::Sprite* objectName = nullptr;
    std::vector<eng::Sprite*> colourPencils;
    eng::Sprite* hintHand = nullptr;
    eng::Sprite* backButton = nullptr;
    eng::Sprite* replayButton = nullptr;
    eng::Sprite* nextButton = nullptr;
    unsigned pencilSoundId = 0;
    unsigned praiseSoundId = 0;
};
