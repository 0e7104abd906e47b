/*
 * Lets a child spell one pictured name by dragging shuffled letter tiles into a row of boxes. init
 * picks the name, keeps its letters in order in targetLetters and shuffled in tileLetters, then
 * builds one box, one tile and one marker per entry, so a single index addresses all these lists.
 * A touch picks up one tile, which follows the finger until onTouchEnded compares its letter with
 * that of the box below. Tags on tiles and boxes hold the progress, and Check_Name reads them to
 * decide when LEVEL_COMPLETE runs.
 */
#include "activities/category3/Level_3_2.h"

#include "app/GameState.h"
#include "app/SceneRegistry.h"
#include "engine/action.h"
#include "engine/director.h"
#include "engine/random.h"
#include "frame/HitDots.h"

namespace act = eng::act;
using eng::Vec2;

static game::RegisterScene<Level_3_2> registration("Level_3_2");

namespace {
// Box tags: empty or filled. Tile tags: lying free in the row, or taken
// (picked up, or placed in its box).
constexpr int kEmpty = 1, kFilled = 2;
// A tile counts as taken from the moment it is picked up, which Check_Name relies on when it
// counts the tile just dropped.
constexpr int kFree = 1, kTaken = 2;
constexpr float kBoxY = 230, kTileY = 100;
// The most boxes a row holds: the row of 14 or more steps 70 from x = 60, so
// the 15th box would stand past the right edge.
constexpr size_t kLongestName = 14;
}  // namespace

// From 3 to 9 letters the row is centred on x = 512: for n = 3 it starts at 412, so the columns
// stand at 412, 512 and 612. From 10 on it starts at 60 and the step shrinks to fit: 10 letters
// end at 960, 14 at 60 + 13 * 70 = 970.
Level_3_2::Row Level_3_2::rowFor(int n) {
    if (n <= 2) return {60, 100, 1};
    if (n <= 9) return {512.f - 50.f * float(n - 1), 100, 1};
    switch (n) {
        case 10: return {60, 100, 1};
        case 11: return {60, 90, 0.8f};
        case 12: return {60, 82, 0.75f};
        case 13: return {60, 76, 0.75f};
        default: return {60, 70, 0.7f};
    }
}

// The high bits of the first byte give the length of a sequence: 0xC3, which opens a two-byte
// letter, gives 0xC0 under the mask 0xE0, so len is 2. A byte that fits none of the three patterns
// is taken alone, so the loop moves on by at least one byte each time and ends on malformed text
// too.
std::vector<std::string> Level_3_2::Divide_Name(const std::string& name) {
    std::vector<std::string> out;
    for (size_t i = 0; i < name.size();) {
        unsigned char lead = static_cast<unsigned char>(name[i]);
        size_t len = 1;
        if ((lead & 0xF8) == 0xF0)
            len = 4;
        else if ((lead & 0xF0) == 0xE0)
            len = 3;
        else if ((lead & 0xE0) == 0xC0)
            len = 2;
        if (i + len > name.size()) len = 1;  // cut short by the end of the text
        out.push_back(name.substr(i, len));
        i += len;
    }
    return out;
}

void Level_3_2::init() {
    FrameSettings s;
    s.background = "L3_BG_2.png";
    s.banner = Banner::Hide;
    s.counter = false;
    s.secondButton = true;
    s.backButtonAt = {80, 600};
    s.secondButtonAt = {950, 600};
    s.homeGoesToMenu = true;
    s.frameAt = {512, 1168};
    s.replayImage = "Next_BTN.png";
    s.popupButtonScale = {1, 1};
    s.popupTap = "Tap_3.mp3";
    beginFrame(s);
    // Answers are taken as soon as the scene stands; nothing is praised in
    // between, so the flag stays up (the sound button works throughout).
    inputOpen = true;
    heldTile = -1;
    isFree = true;
    farSpot = hitdots::farSpot(layout);

    // The set number chooses the word list, the picture and the voice file, so it must be drawn
    // before any of them is named.
    itemSet = eng::randomOneTo(2);
    // A name is spelt one box a byte in a row that holds kLongestName, each
    // of its letters drawn on a tile.
    WordList list = wordList("Level_1", eng::strFormat("Item_%d", itemSet), 1, [](const std::string& name) {
        if (name.size() > kLongestName)
            return "is longer than the " + std::to_string(kLongestName) + " boxes a row holds";
        if (std::string lacking = eng::TextMetrics::lackingCharacters("ARLRDBD.ttf", 80, name); !lacking.empty())
            return "has letters the font cannot draw (" + lacking + ")";
        return std::string();
    });
    // The random number picks a place in usable, and the entry there is the index into names. That
    // index, not the place in usable, also goes into the picture and voice file names.
    itemIndex = list.usable[eng::random32() % uint32_t(list.usable.size())];
    itemName = list.names[size_t(itemIndex)];
    // This is a count of bytes, and it sizes every list of the row. A two-byte name holding one
    // two-byte letter gives two entries, the letter and an empty string, and the empty tile
    // matches the empty box.
    letterCount = int(itemName.size());

    // A name with multi-byte letters has fewer letters than bytes: the
    // entries past its last letter stay empty.
    tileLetters.assign(size_t(letterCount), "");
    std::vector<std::string> chars = Divide_Name(itemName);
    for (size_t i = 0; i < chars.size(); ++i) tileLetters[i] = chars[i];
    // The copy must be taken before the shuffle, since it is the answer each box is checked
    // against.
    targetLetters = tileLetters;
    eng::shuffle(tileLetters);

    Row row = rowFor(letterCount);
    // The homes are worked out once here because a refused tile returns to its own, and the tiles
    // below are first placed from the same list.
    for (int k = 0; k < letterCount; ++k) tileHomes.push_back(at(row.rowStart + float(k) * row.step, kTileY));
    for (char c = 'A'; c <= 'Z'; ++c) letters.push_back(std::string(1, c));

    buildHeader([this, row] {
        eng::Sprite* pictureFrame = eng::Sprite::create("L32_Frame.png");
        pictureFrame->setAnchorPoint({0.5f, 0.f});
        pictureFrame->setPosition(at(512, 300));
        pictureFrame->setScale(sx, sy);
        addChild(pictureFrame, 0);
        auto* picture = eng::Sprite::create(eng::strFormat("L1_Item_%d_%d.png", itemSet, itemIndex));
        eng::Size fs = pictureFrame->getContentSize();
        picture->setPosition(fs.width / 2, fs.height / 2);
        pictureFrame->addChild(picture);

        for (int k = 0; k < letterCount; ++k) {
            float x = row.rowStart + float(k) * row.step;
            // Only the boxes take the row's scale factor, and their letters shrink with them as
            // children. The tiles keep full size in long rows as well.
            eng::Sprite* box = addSprite("L32_Box.png", {x, kBoxY}, 0, {row.f * sx, row.f * sy}, kEmpty);
            auto* boxLetter = eng::Label::create(targetLetters[size_t(k)], "ARLRDBD.ttf", 80);
            boxLetter->setPosition(box->getContentSize().width / 2, box->getContentSize().height / 2);
            // The faint letter shows the child what belongs here; onTouchEnded makes it solid once
            // the right tile lands.
            boxLetter->setOpacity(100);
            box->addChild(boxLetter);
            letterBoxes.push_back(box);
            boxLetters.push_back(boxLetter);

            auto* tile = eng::Sprite::create("L32_Box_2.png");
            tile->setPosition(tileHomes[size_t(k)]);
            tile->setScale(sx, sy);
            // Order 3 puts the tiles above the boxes, which lie at 0.
            addChild(tile, 3, kFree);
            auto* tileLetter = eng::Label::create(tileLetters[size_t(k)], "ARLRDBD.ttf", 80);
            tileLetter->setPosition(tile->getContentSize().width / 2, tile->getContentSize().height / 2);
            tileLetter->setTextColor({0, 0, 0});
            tile->addChild(tileLetter);
            letterTiles.push_back(tile);

            tileMarkers.push_back(hitdots::make(this, layout, farSpot));
        }
    });
    finishFrame();
    // Nothing is scheduled: the name is heard when the sound button is tapped.
}

std::string Level_3_2::questionVoice() const { return eng::strFormat("L1%d_Item_S%d.mp3", itemSet, itemIndex); }

// The place in the alphabet gives the file number: "C" is entry 2 and plays Alphabet_3.mp3. An
// entry that is no capital from A to Z, such as an empty one, finds no match and leaves Idea_Sound
// and soundFile as they were.
void Level_3_2::Char_Mp3_Method(int k) {
    for (size_t i = 0; i < letters.size(); ++i) {
        if (letters[i] != tileLetters[size_t(k)]) continue;
        soundFile = eng::strFormat("Alphabet_%d.mp3", int(i) + 1);
        if (MUSIC == 1) Idea_Sound = sound(soundFile);
        return;
    }
}

bool Level_3_2::onTouchBegan(Vec2 p) {
    // isFree is down while a tile is held, so a second finger cannot pick up another one and
    // overwrite heldTile.
    if (!inputOpen || !isFree) return false;
    for (int k = 0; k < letterCount; ++k) {
        eng::Sprite* t = letterTiles[size_t(k)];
        // The tag test passes over tiles already placed: they are hidden, but remain in the list
        // at the position of their box.
        if (t->getBoundingBox().containsPoint(p) && t->getTag() == kFree) {
            isFree = false;
            Char_Mp3_Method(k);
            t->setTag(kTaken);
            heldTile = k;
            return true;
        }
    }
    return false;
}

void Level_3_2::onTouchMoved(Vec2 p) {
    if (heldTile < 0) return;
    eng::Sprite* t = letterTiles[size_t(heldTile)];
    eng::Sprite* marker = tileMarkers[size_t(heldTile)];
    t->setPosition(p);
    marker->setPosition(p);
    // This lifts the dragged tile above the others, which start at order 3.
    t->setLocalZOrder(5);
}

// Filled boxes are found as well, so the caller has to test the tag. At equal distances the lower
// index wins, because only a strictly smaller distance replaces the best.
int Level_3_2::boxUnder(Vec2 p) const {
    int best = -1;
    float bestDistance = 0;
    for (int j = 0; j < letterCount; ++j) {
        eng::Sprite* b = letterBoxes[size_t(j)];
        if (!b->getBoundingBox().containsPoint(p)) continue;
        float d = b->getPosition().distance(p);
        if (best < 0 || d < bestDistance) {
            best = j;
            bestDistance = d;
        }
    }
    return best;
}

void Level_3_2::onTouchEnded(Vec2 p) {
    if (heldTile < 0) return;
    size_t k = size_t(heldTile);
    eng::Sprite* t = letterTiles[k];
    // The box judged is the one under the finger where it lifts, wherever in
    // the box that is.
    int under = boxUnder(p);
    // With no box under the finger, 0 merely keeps the index valid for the lookup; the test of
    // under below still refuses the drop.
    size_t c = size_t(under < 0 ? 0 : under);
    eng::Sprite* b = letterBoxes[c];
    // Letters are compared, not positions, so in a name like BOOK either O tile fits either O box.
    // The tag test keeps a second O out of a box that already has one.
    if (under >= 0 && tileLetters[k] == targetLetters[c] && b->getTag() == kEmpty) {
        t->setPosition(b->getPosition());
        t->setVisible(false);
        boxLetters[c]->setOpacity(255);
        boxLetters[c]->setTextColor({0, 0, 0});
        b->setTexture("L32_Box_3.png");
        b->setTag(kFilled);
        Part_Method(b);
        // The tile keeps its kTaken tag here, and that is how it is counted.
        Check_Name(-1);
    } else {
        sound("Swipe_S.mp3");
        t->setPosition(tileHomes[k]);
        // Without this the returned tile could not be picked up again.
        t->setTag(kFree);
    }
    tileMarkers[k]->setPosition(farSpot);
    // The letter's voice is cut off when the finger lifts, whether or not the tile fitted.
    eng::Director::get().audio().stopEffect(Idea_Sound);
    isFree = true;
    heldTile = -1;
}

void Level_3_2::Part_Method(eng::Sprite* box) {
    sound("Tap_2.mp3");
    lastParticles = addParticles("Touch_Part.plist", box->getPosition(), {sx, sy}, 100);
}

// With start = -1 the goal is letterCount - 1 + 1, the full count: a five-letter name completes at
// the fifth taken tile. The early return keeps completion from running twice in one call.
void Level_3_2::Check_Name(int start) {
    int taken = 0;
    for (eng::Sprite* t : letterTiles) {
        if (t->getTag() != kTaken) continue;
        if (++taken == letterCount - 1 - start) {
            LEVEL_COMPLETE();
            return;
        }
    }
}

void Level_3_2::LEVEL_COMPLETE() {
    pauseListeners();
    // Two seconds match the popup below, which waits one second and then slides for one, so the
    // praise comes as it arrives.
    scheduleOnce([this](float dt) { Well_Done_S(dt); }, 2.f, "Well_Done_S");
    if (MUSIC == 1) {
        soundFile = questionVoice();
        VocalSound = sound(soundFile);
        sound("Claps.mp3");
    }
    lastParticles = addParticles("LC_Part.plist", at(512, 384), {sx, sy}, 100);
    dimmer->runAction(act::sequence(act::delay(1.f), act::fadeIn(1.f)));
    frame->runAction(act::sequence(act::delay(1.f), act::moveTo(1.f, at(512, 384))));
    backButton->setTouchEnabled(false);
    homeButton->setTouchEnabled(true);
    replayButton->setTouchEnabled(true);
}

void Level_3_2::Well_Done_S(float) { sound("Welldone.mp3"); }
