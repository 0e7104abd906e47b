// Name building: the picture of one item stands over a row of faint boxes,
// one per letter of its name; below lie the same letters as tiles in
// shuffled order. The child drags each tile into a box that wants its
// letter; a tile says its letter when it is picked up. When every box is
// filled the name is spoken with claps, and the popup offers the category
// menu or another name. One name per scene.
#pragma once

#include <string>
#include <vector>

#include "frame/ActivityFrame.h"

class Level_3_2 : public Activity<Level_3_2> {
public:
    static constexpr const char* kName = "Level_3_2";
    void init();

    // One name per scene: there is no question to build again.
    void Start_Pause(float) override {}

    // The column grid of a name of n letters, in the reference frame: the
    // first column's x, the step between columns and the boxes' scale factor.
    struct Row {
        float rowStart, step, f;
    };
    static Row rowFor(int n);
    // The characters of a name, in order: a UTF-8 sequence counts as one.
    static std::vector<std::string> Divide_Name(const std::string& name);

    void Char_Mp3_Method(int k);
    void Part_Method(eng::Sprite* box);
    void Check_Name(int start);
    void LEVEL_COMPLETE();
    void Well_Done_S(float dt);

    // What the scene stands at, for the tests.
    int chosenSet() const { return itemSet; }
    int chosenIndex() const { return itemIndex; }
    const std::string& name() const { return itemName; }
    const std::vector<std::string>& tileOrder() const { return tileLetters; }
    eng::Sprite* box(int k) const { return letterBoxes[size_t(k)]; }
    eng::Sprite* tile(int k) const { return letterTiles[size_t(k)]; }
    eng::Label* boxLetter(int k) const { return boxLetters[size_t(k)]; }
    eng::Vec2 tileHome(int k) const { return tileHomes[size_t(k)]; }
    int letterTotal() const { return letterCount; }

protected:
    std::string questionVoice() const override;
    bool onTouchBegan(eng::Vec2 p) override;
    void onTouchMoved(eng::Vec2 p) override;
    void onTouchEnded(eng::Vec2 p) override;

private:
    // The box under the finger (of two overlapping ones, the one whose
    // centre is nearer), or -1.
    int boxUnder(eng::Vec2 p) const;
    // `held` (frame) is unused: the tile being dragged is heldTile.
    int heldTile = -1;
    bool isFree = true;
    int itemSet = 1;
    int itemIndex = 0;
    std::string itemName;
    int letterCount = 0;
    eng::Vec2 farSpot;
    std::vector<std::string> letters;  // "A" .. "Z"
    std::vector<std::string> targetLetters, tileLetters;
    std::vector<eng::Sprite*> letterBoxes, letterTiles, tileMarkers;
    std::vector<eng::Label*> boxLetters;
    std::vector<eng::Vec2> tileHomes;
    std::string soundFile;
};
