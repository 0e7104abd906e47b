// How long pictures and text stay on the GPU: a scene's pictures go when the
// scene after it is alone on screen and come back from their files when they
// are drawn again; text gives its place in the pages back when it goes; a
// page left mostly empty gives what it still holds to a page of its size.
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
