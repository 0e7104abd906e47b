// How long pictures and text stay on the GPU: a scene's pictures go when the
// scene after it is alone on screen and come back from their files when they
// are drawn again, and the next scene's are made a few a frame while the one
// before fades out; text gives its place in the pages back when it goes; a
// page left mostly empty gives what it still holds to a page of its size.
#include <algorithm>

#include "engine/label.h"
#include "tests/sdl/fixture.h"

namespace {

class LifetimeTest : public WindowTest {
protected:
    eng::Sprite* button(eng::Node* parent) {
        eng::Sprite* s = eng::Sprite::create("More_BTN.png");
        s->setPosition(300, 300);
        parent->addChild(s);
        return s;
    }
};

INSTANTIATE_TEST_SUITE_P(Renderers, LifetimeTest, ::testing::Values("gl", "sdl"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

TEST_P(LifetimeTest, PicturesOfTheSceneBeforeGoAfterTheFadeAndComeBackFromTheirFiles) {
    eng::Director& d = eng::Director::get();
    eng::Sprite* s = button(layer);
    eng::Texture* tex = s->getTexture();
    ASSERT_NE(tex, nullptr);
    auto before = draw();
    Rgba shown = at(*before, {300, 300});
    EXPECT_EQ(tex->surface(), nullptr) << "decoded pixels are dropped once uploaded";
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 1);

    eng::Layer* next = eng::makeNode<eng::Layer>();
    d.replaceScene(eng::Scene::createWithLayer(next), 1.f);
    d.mainLoop(0.25f);
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 1) << "kept while the old scene fades out";
    d.mainLoop(0.5f);
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 0) << "let go once the new scene is alone";
    EXPECT_EQ(renderer->textures().atlasPages(), 0u) << "the emptied page goes too";
    d.mainLoop(0.5f);

    eng::Sprite* again = button(next);
    EXPECT_EQ(again->getTexture(), tex) << "the picture's name and size stay known";
    auto after = draw();
    EXPECT_TRUE(near(at(*after, {300, 300}), shown, 0)) << "decoded again from its file";
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 1);
}

// Letter tracing's pictures: a full-screen background and big letters that
// fill a page. While the menu fades out they are made a few a frame, in
// pages of their own; the picture both scenes show moves there too, so the
// menu's page goes with the menu. The first frame that shows the new scene
// makes nothing, and it looks as it does when everything is made afresh.
TEST_P(LifetimeTest, TheNextScenesPicturesAreMadeAFewAFrameWhileTheSceneBeforeFadesOut) {
    eng::Director& d = eng::Director::get();
    button(layer);
    eng::Sprite* menuOnly = eng::Sprite::create("Main_Btn_1.png");
    menuOnly->setPosition(700, 300);
    layer->addChild(menuOnly);
    const eng::Texture* menuPicture = menuOnly->getTexture();
    draw();
    const int menuPage = renderer->textures().atlas().pageCount();
    ASSERT_EQ(menuPage, 1);

    eng::Layer* next = eng::makeNode<eng::Layer>();
    eng::Sprite* bg = eng::Sprite::create("BG_PlayArea.png");
    bg->setPosition(568, 320);
    next->addChild(bg);
    const char* letters[] = {"capital_stock_1.png", "capital_alphabet_1.png", "capital_texture_1.png",
                             "capital_alphabet_1_1.png", "capital_alphabet_1_2.png"};
    for (int i = 0; i < 5; ++i) {
        eng::Sprite* s = eng::Sprite::create(letters[i]);
        s->setPosition(float(150 + 200 * i), 320);
        s->setScale(0.4f);
        next->addChild(s);
    }
    button(next);
    eng::Sprite* hidden = eng::Sprite::create("Replay_BTN.png");  // a popup's, shown at the end
    hidden->setVisible(false);
    next->addChild(hidden);
    eng::Label* label = eng::Label::create("A", "ARLRDBD.ttf", 60);
    label->setPosition(1000, 560);
    next->addChild(label);

    d.replaceScene(eng::Scene::createWithLayer(next), 1.f);
    int uploads = renderer->textures().uploads(), outFrames = 0;
    bool shown = false;
    while (d.isInTransition()) {
        d.mainLoop(1 / 60.f);
        int made = renderer->textures().uploads() - uploads;
        uploads += made;
        const std::vector<eng::DrawCmd>& quads = d.lastFrame().cmds;
        if (std::any_of(quads.begin(), quads.end(), [&](const eng::DrawCmd& c) { return c.texture == menuPicture; })) {
            ++outFrames;
            // A frame stops once it has made its share: past it by one picture at most.
            EXPECT_LT(renderer->pixelsMadeInFrame(), eng::Director::kPreparedPixelsPerFrame + 1136 * 640)
                << "frame " << outFrames << " made " << made << " textures";
        } else if (!shown) {
            shown = true;
            EXPECT_EQ(made, 0) << "the first frame of the new scene finds everything made";
            EXPECT_EQ(renderer->textures().atlas().pageCount(), 1) << "the menu's page went with the menu";
        }
    }
    EXPECT_GT(outFrames, 5);
    EXPECT_EQ(hidden->getTexture()->surface(), nullptr) << "what is not shown is not decoded";
    auto faded = draw();
    long long pages = renderer->textures().atlas().pagePixels();
    int places = renderer->textures().atlas().placeCount();
    EXPECT_EQ(places, 7) << "the letters, the button and the label";

    renderer->deviceReset();
    auto afresh = draw();
    EXPECT_EQ(renderer->textures().atlas().placeCount(), places);
    EXPECT_EQ(renderer->textures().atlas().pagePixels(), pages) << "pages as big as a fresh start makes them";
    int differ = 0;
    for (int y = 0; y < winH; ++y)
        for (int x = 0; x < winW; ++x)
            if (pixelAt(faded->s, x, y).r != pixelAt(afresh->s, x, y).r ||
                pixelAt(faded->s, x, y).g != pixelAt(afresh->s, x, y).g ||
                pixelAt(faded->s, x, y).b != pixelAt(afresh->s, x, y).b)
                ++differ;
    EXPECT_EQ(differ, 0) << "pixels unlike those of pictures made afresh from their files";
}

TEST_P(LifetimeTest, AfterADeviceResetPicturesAreMadeAgainFromTheirFiles) {
    button(layer);
    auto before = draw();
    renderer->deviceReset();
    EXPECT_EQ(renderer->textures().atlasPages(), 0u);
    auto after = draw();
    EXPECT_TRUE(near(at(*after, {300, 300}), at(*before, {300, 300}), 0));
}

TEST_P(LifetimeTest, TextThatGoesGivesItsPlaceBackAndEmptyPagesAreFreed) {
    std::vector<eng::Label*> labels;
    for (int i = 0; i < 60; ++i) {
        eng::Label* l = eng::Label::create(std::to_string(i * 7), "ARLRDBD.ttf", 40);
        l->setPosition(float(40 + (i % 12) * 90), float(60 + (i / 12) * 100));
        layer->addChild(l);
        labels.push_back(l);
    }
    draw();
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 60);
    long long pixels = renderer->textures().atlas().pagePixels();
    for (int i = 0; i < 30; ++i) labels[size_t(i)]->removeFromParent();
    draw();
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 30);
    // The next question's numbers fit where the last question's were.
    for (int i = 0; i < 30; ++i) {
        eng::Label* l = eng::Label::create(std::to_string(i * 7 + 1), "ARLRDBD.ttf", 40);
        l->setPosition(float(40 + (i % 12) * 90), float(60 + (i / 12) * 100));
        layer->addChild(l);
    }
    draw();
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 60);
    EXPECT_EQ(renderer->textures().atlas().pagePixels(), pixels) << "no page grew and no new one was made";
    layer->removeAllChildren();
    draw();
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 0);
    EXPECT_EQ(renderer->textures().atlasPages(), 0u);
}

// Each question leaves its number labels in the scene, shrunk to nothing:
// after two seconds unseen they give their places back.
TEST_P(LifetimeTest, TextUnseenForTwoSecondsGivesItsPlaceBackAndComesBackWhenShown) {
    eng::Label* l = eng::Label::create("17", "ARLRDBD.ttf", 60);
    l->setPosition(300, 300);
    layer->addChild(l);
    auto frames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            eng::Director::get().mainLoop(1 / 60.f);
            renderer->textures().endFrame();
        }
    };
    auto before = draw();
    Rgba shown = at(*before, {300, 300});
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 1);
    l->setScale(0);
    frames(60);
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 1) << "kept a while";
    frames(180);
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 0) << "unseen for long enough";
    l->setScale(1);
    auto after = draw();
    EXPECT_TRUE(near(at(*after, {300, 300}), shown, 0)) << "drawn again from its style";
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 1);
}

// The pictures of a busy scene grew the page; the next scene shows one of
// them: it is copied into a small page and the big one goes.
TEST_P(LifetimeTest, APageLeftMostlyEmptyGivesWhatItHoldsToAPageOfItsSize) {
    std::vector<eng::Sprite*> sprites;
    for (int i = 0; i < 24; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(solid(200, 200, {10 * i, 255 - 10 * i, 128, 255}));
        s->setPosition(float(100 + (i % 6) * 180), float(100 + (i / 6) * 140));
        layer->addChild(s);
        sprites.push_back(s);
    }
    auto before = draw();
    long long grown = renderer->textures().atlas().pagePixels();
    ASSERT_GT(grown, 512LL * 512);
    eng::Vec2 kept = sprites[23]->getPosition();
    Rgba centre = at(*before, kept), corner = at(*before, {kept.x - 98, kept.y + 98});
    // The others go, as a scene change lets go of the pictures before it.
    for (int i = 0; i < 23; ++i) {
        sprites[size_t(i)]->removeFromParent();
        renderer->textureDestroyed(ownTextures[size_t(i)]->id());
    }
    EXPECT_EQ(renderer->textures().atlas().pagePixels(), grown) << "a page keeps its size while it holds anything";
    renderer->textures().compact();
    EXPECT_EQ(renderer->textures().atlas().placeCount(), 1);
    EXPECT_EQ(renderer->textures().atlas().pagePixels(), 256LL * 256);
    int uploads = renderer->textures().uploads();
    auto after = draw();
    EXPECT_EQ(renderer->textures().uploads(), uploads) << "moved on the GPU, not made again";
    EXPECT_TRUE(near(at(*after, kept), centre, 0));
    EXPECT_TRUE(near(at(*after, {kept.x - 98, kept.y + 98}), corner, 0));
}

}  // namespace
