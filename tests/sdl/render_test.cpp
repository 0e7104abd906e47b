// What the desktop renderers put on screen, read back pixel by pixel: every
// case runs on both, so that they draw the same pictures.
#include <SDL_ttf.h>

#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/render_texture.h"
#include "tests/sdl/fixture.h"

using eng::Vec2;

// The string parameter names the renderer, and the lambda turns it into the suffix of the test
// name, so one run ends in /gl and the other in /sdl. gtest wants such suffixes to be unique and
// made of letters, digits and underscores, which limits how a further renderer can be named here.
INSTANTIATE_TEST_SUITE_P(Renderers, WindowTest, ::testing::Values("gl", "sdl"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// Maps points of the sprite's own space to world space with the engine's transform and looks up
// the pixel there, so a renderer that turns, scales or flips differently from the engine shows the
// wrong quadrant. The tint multiplies each channel: white becomes (255, 128, 255) and the green
// quadrant 255 * 128 / 255 = 128, while red and blue have no green to lose.
TEST_P(WindowTest, RotatedScaledTintedSpriteLandsWhereTheEngineSaysInTheRightColours) {
    // Four quadrants: white and blue on top, red and green below.
    eng::Texture* tex = picture(64, 32, [](int x, int y) {
        bool left = x < 32, top = y < 16;
        if (top) return left ? Rgba{255, 255, 255, 255} : Rgba{0, 0, 255, 255};
        return left ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    });
    // Scaled, the picture is 64 * 2 = 128 units wide and 32 * 3 = 96 high, centred on (568, 320).
    // Because the two factors differ, applying scale and rotation in the wrong order would skew
    // it.
    eng::Sprite* s = eng::Sprite::createWithTexture(tex);
    s->setPosition(568, 320);
    s->setRotation(30);
    s->setScale(2, 3);
    s->setColor({255, 128, 255});
    layer->addChild(s);
    auto shot = draw();
    ASSERT_NE(shot->s, nullptr);

    struct Case {
        Vec2 local;  // in the sprite's own space, y up
        Rgba want;   // quadrant colour times the tint
    } cases[] = {
        {{16, 24}, {255, 128, 255}},  // top left: white
        {{48, 24}, {0, 0, 255}},      // top right: blue
        {{16, 8}, {255, 0, 0}},       // bottom left: red
        {{48, 8}, {0, 128, 0}},       // bottom right: green
        {{-6, 16}, {0, 0, 0}},        // just outside the rotated picture
        {{70, 16}, {0, 0, 0}},
    };
    // The inner probes sit in the middle of their quadrants, for example (16, 24) with x in 0..32
    // and y in 16..32, so filtering at the seams cannot change them. The outer two lie 6 local
    // units beyond the edges at 0 and 64, which is 12 design units after the scale of 2.
    for (const Case& c : cases) {
        Vec2 w = s->convertToWorldSpace(c.local);
        EXPECT_TRUE(near(at(*shot, w), c.want)) << "local (" << c.local.x << "," << c.local.y << ")";
    }
    // The rotation really turned the picture: the unrotated top-right corner is empty.
    EXPECT_TRUE(near(at(*shot, {568 + 60, 320 + 44}), {0, 0, 0}));
}

// Opacities multiply down the tree and the product scales the colour over a black ground: 128
// under 128 gives 128 * 128 / 255 = 64. The tint is applied as well, so a red one at 128 shows as
// (128, 0, 0), and a parent at 0 hides even an opaque child.
TEST_P(WindowTest, OpacityCascadesFromParentToChild) {
    eng::Texture* white = solid(40, 40, {255, 255, 255, 255});
    struct Case {
        uint8_t parent, child;
        eng::Color3B tint;
        Rgba want;
    } cases[] = {
        {255, 255, {255, 255, 255}, {255, 255, 255}}, {128, 255, {255, 255, 255}, {128, 128, 128}},
        {128, 128, {255, 255, 255}, {64, 64, 64}},    {0, 255, {255, 255, 255}, {0, 0, 0}},
        {128, 255, {255, 0, 0}, {128, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case needs an empty layer, because half-transparent sprites left at the same point
        // would add to the measured colour.
        layer->removeAllChildren();
        eng::Node* parent = eng::Node::create();
        // The parent gets its opacity before it has a child, so the cascade must also reach a
        // child that is added later.
        parent->setOpacity(c.parent);
        eng::Sprite* s = eng::Sprite::createWithTexture(white);
        s->setPosition(300, 300);
        s->setOpacity(c.child);
        s->setColor(c.tint);
        parent->addChild(s);
        layer->addChild(parent);
        auto shot = draw();
        EXPECT_TRUE(near(at(*shot, {300, 300}), c.want, 3)) << "parent " << int(c.parent) << " child " << int(c.child);
    }
}

// The blend function decides what is left of the canvas under the stamp. With zero for both
// factors the result is 0 whatever the source holds; with one minus source alpha a stamp of alpha
// 128 leaves 255 * (1 - 128 / 255) = 127. The canvas is checked first by itself and then, for full
// holes, as it appears on screen.
TEST_P(WindowTest, ErasingStampMakesCanvasPixelsTransparent) {
    struct Case {
        eng::BlendFunc blend;
        int stampAlpha;
        int wantAlpha;  // left in the canvas under the stamp
    } cases[] = {
        {{eng::kZero, eng::kZero}, 255, 0},
        {{eng::kZero, eng::kZero}, 128, 0},  // the whole quad, whatever the brush's alpha
        {{eng::kZero, eng::kOneMinusSrcAlpha}, 255, 0},
        {{eng::kZero, eng::kOneMinusSrcAlpha}, 128, 127},
    };
    for (const Case& c : cases) {
        layer->removeAllChildren();
        // At 8 * 300 = 2400 units the white square covers the whole design area, and its lower
        // z-order keeps it behind the canvas.
        eng::Sprite* bg = eng::Sprite::createWithTexture(solid(8, 8, {255, 255, 255, 255}));
        bg->setPosition(568, 320);
        bg->setScale(300);
        layer->addChild(bg, 0);
        eng::RenderTexture* rt = eng::RenderTexture::create(100, 100);
        rt->setPosition(568, 320);
        layer->addChild(rt, 1);
        // Opaque red makes both outcomes visible: an erased pixel loses alpha from 255, and an
        // untouched one is still red.
        rt->clear(1, 0, 0, 1);
        eng::Sprite* stamp = eng::Sprite::createWithTexture(solid(20, 20, {255, 255, 255, c.stampAlpha}));
        stamp->setBlendFunc(c.blend);
        // Near the canvas's top left corner (its own space has y up).
        stamp->setPosition(rt->convertToWorldSpace({25, 75}));
        // The stamp is not a child of the layer, so it reaches the screen only through the canvas.
        // Its 20 x 20 quad around (25, 75) covers x 15 to 35 and y 65 to 85, clear of every other
        // probe.
        rt->begin();
        rt->drawNode(stamp);
        rt->end();
        auto shot = draw();

        // The canvas is read after the frame has been drawn, and the surface returned has to be
        // freed by the test.
        SDL_Surface* canvas = renderer->readCanvas(rt->texture());
        ASSERT_NE(canvas, nullptr);
        // y flipped: canvas (25, 75) is SDL row 25.
        EXPECT_NEAR(pixelAt(canvas, 25, 25).a, c.wantAlpha, 3) << "blend " << c.blend.src << "/" << c.blend.dst;
        // Row 75 is where the stamp would end up if y were not flipped, so it must keep its full
        // alpha.
        EXPECT_EQ(pixelAt(canvas, 25, 75).a, 255) << "the stamp must not land mirrored";
        EXPECT_TRUE(near(pixelAt(canvas, 80, 80), {255, 0, 0, 255}, 2, true));
        SDL_FreeSurface(canvas);
        // Only a complete hole shows plain white. At alpha 127 the screen would show a mix of red
        // and white, which the canvas check above already covers as a number.
        if (c.wantAlpha == 0) {
            // On screen the white background shows through the hole.
            EXPECT_TRUE(near(at(*shot, rt->convertToWorldSpace({25, 75})), {255, 255, 255}));
            EXPECT_TRUE(near(at(*shot, rt->convertToWorldSpace({75, 25})), {255, 0, 0}));
        }
    }
}

// Drawing into the empty canvas already scales white by its alpha, to 128. Scaling by alpha again
// when the canvas is shown would give 128 * 128 / 255 = 64, far outside the tolerance of 4.
TEST_P(WindowTest, CanvasDrawnWithNormalBlendingCompositesAtFullStrength) {
    // Half-transparent white drawn into an empty canvas, shown over black:
    // it must look like half-transparent white drawn directly (128), not darker.
    eng::RenderTexture* rt = eng::RenderTexture::create(64, 64);
    rt->setPosition(400, 300);
    layer->addChild(rt);
    rt->clear(0, 0, 0, 0);
    eng::Sprite* s = eng::Sprite::createWithTexture(solid(64, 64, {255, 255, 255, 128}));
    // The position is converted from the canvas's centre (32, 32), which needs the canvas to be
    // placed first. The picture then fills the 64 x 64 canvas exactly.
    s->setPosition(rt->convertToWorldSpace({32, 32}));
    rt->begin();
    rt->drawNode(s);
    rt->end();
    auto shot = draw();
    EXPECT_TRUE(near(at(*shot, {400, 300}), {128, 128, 128}, 4));
}

// The one second change of scene goes to black in its first half, so after 0.25 s the old white
// scene is at 1 - 0.25 / 0.5 = one half, or 128. The incoming layer is empty and plays no part
// yet.
TEST_P(WindowTest, SceneFadeDarkensTheFrame) {
    eng::Sprite* bg = eng::Sprite::createWithTexture(solid(8, 8, {255, 255, 255, 255}));
    bg->setPosition(568, 320);
    bg->setScale(200);
    layer->addChild(bg);
    eng::Layer* next = eng::makeNode<eng::Layer>();
    eng::Director::get().replaceScene(eng::Scene::createWithLayer(next), 1.f);
    // The loop is stepped by hand to fix the time exactly, and the pixels are read straight from
    // the renderer, without another frame that could move the fade on.
    eng::Director::get().mainLoop(0.25f);  // a quarter in: half way to black
    SDL_Surface* s = renderer->readPixels();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(near(pixelAt(s, 568, 320), {128, 128, 128}, 6));
    SDL_FreeSurface(s);
}

// Layout uses the measured size while the renderer makes the texture, so the two must agree to the
// pixel or the text would be stretched or cut. The cases vary outline and size, including a
// fractional size and a two-byte UTF-8 letter, an A with an umlaut that rises above plain
// capitals.
TEST_P(WindowTest, LabelTextureHasTheMeasuredSize) {
    struct Case {
        const char* text;
        float size;
        int outline;
    } cases[] = {
        {"Pebblewick", 40, 0}, {"12/20", 60, 1}, {"\xC3\x84pfel", 80, 2}, {"RIGHT", 100, 1}, {"7", 33.4f, 1},
    };
    for (const Case& c : cases) {
        layer->removeAllChildren();
        eng::Label* l = eng::Label::create(c.text, "ARLRDBD.ttf", c.size);
        if (c.outline) l->enableOutline({0, 0, 0, 255}, c.outline);
        l->enableShadow({0, 0, 0, 255}, {2, -2});
        l->setPosition(568, 320);
        layer->addChild(l);
        eng::RenderContext ctx;
        // Building the frame collects the draw commands without drawing them. The shadow comes
        // first so that the text covers it, which makes index 1 the text.
        eng::Director::get().buildFrame(ctx);
        ASSERT_EQ(ctx.cmds.size(), 2u) << "shadow and text";
        const eng::Texture* t = ctx.cmds[1].texture;
        ASSERT_NE(t, nullptr);
        // Binding makes the texture if it is not there yet, and a zero handle means that failed,
        // so this comes before its size is asked for.
        ASSERT_NE(renderer->textures().bind(t).tex, 0u) << c.text;
        SDL_Point px = renderer->pixelSize(t);
        eng::Size measured = l->getContentSize();
        EXPECT_EQ(px.x, int(measured.width)) << c.text;
        EXPECT_EQ(px.y, int(measured.height)) << c.text;
        EXPECT_GT(px.x, 0);
    }
}

TEST_P(WindowTest, MeasuringAndDrawingLabelsOpensEachFontSizeOnce) {
    struct Case {
        const char* text;
        float size;
        int outline;
        int opens;  // font files opened by the time this label is drawn
    } cases[] = {
        {"Pebblewick", 57, 0, 1},  // measured, then drawn
        {"12/20", 57, 2, 1},       // its outline drawn with the same font
        {"7", 56.6f, 1, 1},        // rounds to the same size
        {"RIGHT", 58, 1, 2},       // a new size opens once more
        {"RIGHT", 57, 3, 2},
    };
    eng::TextMetrics::clear();  // nothing open yet
    // The counter is not assumed to start at zero, as other tests in the same process open fonts
    // too; only the difference from here is compared.
    int before = eng::fontsOpened();
    for (const Case& c : cases) {
        layer->removeAllChildren();
        eng::Label* l = eng::Label::create(c.text, "ARLRDBD.ttf", c.size);
        if (c.outline) l->enableOutline({0, 0, 0, 255}, c.outline);
        l->setPosition(568, 320);
        layer->addChild(l);
        eng::RenderContext ctx;
        eng::Director::get().buildFrame(ctx);
        // Without a shadow the label is a single command.
        ASSERT_EQ(ctx.cmds.size(), 1u);
        ASSERT_NE(renderer->textures().bind(ctx.cmds[0].texture).tex, 0u) << c.text;
        EXPECT_EQ(eng::fontsOpened() - before, c.opens) << c.text << " at " << c.size;
    }
}

// Checks the layers of a label by the order of colours along one row, not by exact widths, so it
// does not depend on the precise shape of the letter.
TEST_P(WindowTest, LabelDrawsFillInItsColourInsideItsOutlineAndShadow) {
    eng::Sprite* bg = eng::Sprite::createWithTexture(solid(8, 8, {255, 255, 255, 255}));
    bg->setPosition(568, 320);
    bg->setScale(200);
    layer->addChild(bg, 0);
    // A capital I: its stem covers the middle of the label.
    eng::Label* l = eng::Label::create("I", "ARLRDBD.ttf", 140);
    l->enableOutline({0, 0, 0, 255}, 2);
    l->enableShadow({0, 0, 255, 255}, {12, -12});
    l->setTextColor({255, 0, 0});
    l->setPosition(568, 320);
    layer->addChild(l, 1);
    auto shot = draw();
    EXPECT_TRUE(near(at(*shot, {568, 320}), {255, 0, 0}, 10)) << "the fill takes the text colour";
    // Scan right along the middle row: red stem, then the black outline,
    // then the blue shadow, then the white background.
    std::vector<char> seen;
    // Runs of one colour are reduced to one character, and blended edge pixels that fit no class
    // are skipped. The shadow lies 12 units to the right, so past the stem's black outline its
    // blue shows, followed by the shadow's own black rim and the ground: r, k, b, k, w.
    for (int x = 568; x < 640; ++x) {
        Rgba c = at(*shot, {float(x), 320});
        char k = c.r > 200 && c.g < 60 && c.b < 60     ? 'r'
                 : c.r < 60 && c.g < 60 && c.b < 60    ? 'k'
                 : c.r < 60 && c.g < 60 && c.b > 200   ? 'b'
                 : c.r > 200 && c.g > 200 && c.b > 200 ? 'w'
                                                       : '?';
        // The check for an empty list has to come first, since back() may not be called on an
        // empty vector.
        if (k != '?' && (seen.empty() || seen.back() != k)) seen.push_back(k);
    }
    EXPECT_EQ(std::string(seen.begin(), seen.end()), "rkbkw")
        << "red fill, black outline, blue shadow with its own dark rim, white";
}

// Uses the upload counter, which adds up over frames, to show when a texture is made. A label's
// colour is part of its texture, so changing it costs one upload just as new text does, while
// setting the same string again costs none.
TEST_P(WindowTest, TexturesAreMadeOnceAndRemadeOnlyWhenTheirContentChanges) {
    eng::Texture* tex = solid(16, 16, {255, 255, 255, 255});
    for (int i = 0; i < 3; ++i) {
        eng::Sprite* s = eng::Sprite::createWithTexture(tex);
        s->setPosition(100 + 50 * i, 100);
        layer->addChild(s);
    }
    eng::Label* l = eng::Label::create("3/20", "ARLRDBD.ttf", 40);
    l->setPosition(600, 300);
    layer->addChild(l);
    draw();
    int uploads = renderer->stats().textureUploads;
    EXPECT_EQ(uploads, 2) << "one picture shared by three sprites, one label";
    draw();
    l->setString("3/20");
    draw();
    EXPECT_EQ(renderer->stats().textureUploads, uploads) << "nothing changed";
    l->setString("4/20");
    draw();
    EXPECT_EQ(renderer->stats().textureUploads, uploads + 1) << "new text";
    l->setTextColor({255, 0, 0});
    draw();
    EXPECT_EQ(renderer->stats().textureUploads, uploads + 2) << "new colour";
    // After a device reset everything is made again from the engine's side.
    auto before = draw();
    // The point (150, 100) is the centre of the second sprite, at 100 + 50 * 1. Its colour is kept
    // from before the reset and must come back exactly, with a tolerance of 0.
    Rgba sprite = at(*before, {150, 100});
    renderer->deviceReset();
    EXPECT_EQ(renderer->textures().cached(), 0u);
    auto after = draw();
    EXPECT_TRUE(near(at(*after, {150, 100}), sprite, 0));
    EXPECT_TRUE(near(at(*after, {150, 100}), {255, 255, 255}, 0));
    EXPECT_EQ(renderer->textures().cached(), 2u);
    // Taken before the removal, because the texture goes only once the frame that frees the label
    // has ended.
    size_t cached = renderer->textures().cached();
    l->removeFromParent();
    draw();  // the label is freed at the end of the frame
    EXPECT_EQ(renderer->textures().cached(), cached - 1) << "a freed label's texture is released";
}

// Each new text replaces the label's old one in the shared pages. If every text took fresh space
// instead, 300 changes would pile up and the number of pages could grow.
TEST_P(WindowTest, ChangingTextReusesItsPlaceInTheTextPages) {
    // A counter that runs through many values, as a long game does.
    eng::Label* l = eng::Label::create("0/30", "ARLRDBD.ttf", 40);
    l->enableOutline({0, 0, 0, 255}, 1);
    l->setPosition(568, 320);
    layer->addChild(l);
    draw();
    size_t pages = renderer->textures().atlasPages();
    for (int i = 1; i <= 300; ++i) {
        // The remainder runs from 0 to 30 and wraps, so neighbouring values always differ and each
        // pass really changes the text.
        l->setString(std::to_string(i % 31) + "/30");
        draw();
    }
    EXPECT_EQ(renderer->textures().atlasPages(), pages);
    // The last text is the one shown: "29/30" is wider than "1/30".
    l->setString("1/30");
    // The narrow text is drawn first, so a place kept at its old width would be noticed when the
    // wider text follows.
    draw();
    l->setString("29/30");
    eng::RenderContext ctx;
    eng::Director::get().buildFrame(ctx);
    ASSERT_FALSE(ctx.cmds.empty());
    EXPECT_EQ(renderer->pixelSize(ctx.cmds.back().texture).x, int(l->getContentSize().width));
}

// A draw call lasts until the texture or the blend function changes. Alternating two small
// pictures stays on one page and takes 1 call, alternating with the big one changes texture at
// each of 10 sprites and takes 10, and five normal followed by five additive sprites take 2.
TEST_P(WindowTest, QuadsShareOneDrawCallPerRunOfTextureAndBlend) {
    // Small pictures share atlas pages; a big one has a texture of its own.
    eng::Texture* a = solid(8, 8, {255, 0, 0, 255});
    eng::Texture* b = solid(8, 8, {0, 255, 0, 255});
    eng::Texture* big = solid(800, 800, {0, 0, 255, 255});
    using List = std::vector<std::pair<eng::Texture*, eng::BlendFunc>>;
    struct Case {
        const char* name;
        List sprites;
        int calls;
    };
    List same(200, {a, eng::BlendFunc::normal()});
    // (No texture: a line, a solid colour quad.)
    List smallMixed, bigMixed, blends, lines;
    for (int i = 0; i < 100; ++i) smallMixed.push_back({i % 2 ? a : b, eng::BlendFunc::normal()});
    // Every third entry, starting with i = 0, is a line. Lines must not break the run of small
    // pictures around them.
    for (int i = 0; i < 30; ++i) lines.push_back({i % 3 ? a : nullptr, eng::BlendFunc::normal()});
    for (int i = 0; i < 10; ++i) bigMixed.push_back({i % 2 ? a : big, eng::BlendFunc::normal()});
    for (int i = 0; i < 10; ++i)
        blends.push_back({i % 3 ? a : b, i < 5 ? eng::BlendFunc::normal() : eng::BlendFunc::additive()});
    Case cases[] = {
        {"one picture", same, 1},
        {"two small pictures in turn", smallMixed, 1},
        {"a big picture in turn with a small one", bigMixed, 10},
        {"normal, then additive", blends, 2},
        {"lines between small pictures", lines, 1},
    };
    for (const Case& c : cases) {
        layer->removeAllChildren();
        int i = 0;
        for (auto& [t, bl] : c.sprites) {
            // The remainders keep the positions within x 20 to 1119 and y 20 to 619, inside the
            // design area, however long the list is.
            eng::Vec2 p{float(20 + (i * 7) % 1100), float(20 + (i * 13) % 600)};
            eng::Node* n = nullptr;
            if (t) {
                eng::Sprite* s = eng::Sprite::createWithTexture(t);
                s->setBlendFunc(bl);
                s->setScale(t == big ? 0.05f : 1.f);
                s->setPosition(p);
                n = s;
            } else {
                eng::DrawNode* line = eng::DrawNode::create();
                line->setLineWidth(3);
                line->drawLine(p, p + eng::Vec2{30, 10}, {1, 1, 0, 1});
                n = line;
            }
            // Rising z-orders fix the drawing order to the order of the list, on which the
            // expected number of calls depends.
            n->setLocalZOrder(i++);
            layer->addChild(n);
        }
        draw();
        // These two counters are compared outright, so they have to cover the last frame only,
        // unlike textureUploads. Each sprite and each line counts as one quad.
        EXPECT_EQ(renderer->stats().drawCalls, c.calls) << c.name;
        EXPECT_EQ(renderer->stats().quads, int(c.sprites.size())) << c.name;
    }
}

// Smooth filtering mixes in the next texel within half a texel of a picture's edge. At 0.15 from
// the edge that texel weighs 0.5 - 0.15 = 0.35, so a red neighbour would show as about 89, against
// the limit of 8.
TEST_P(WindowTest, PackedPicturesNeverBleedIntoTheirNeighbours) {
    // Packed side by side in one page: red, then green, then red again.
    eng::Texture* red = solid(16, 16, {255, 0, 0, 255});
    eng::Texture* green = solid(16, 16, {0, 255, 0, 255});
    eng::Texture* red2 = solid(16, 16, {255, 0, 0, 255});
    // Binding in this order places the three in the page one after the other, before any frame is
    // drawn.
    for (eng::Texture* t : {red, green, red2}) ASSERT_TRUE(renderer->textures().bind(t).inAtlas);
    ASSERT_EQ(renderer->textures().bind(red).tex, renderer->textures().bind(green).tex) << "one page";
    // Green blown up 30 times: its smoothly filtered edges stay green.
    eng::Sprite* s = eng::Sprite::createWithTexture(green);
    s->setPosition(568, 320);
    s->setScale(30);
    s->setRotation(7);
    layer->addChild(s);
    auto shot = draw();
    int worst = 0;
    // Walks along all four edges of the 16 x 16 picture, 0.15 texels inside, and keeps the
    // strongest red found. At a scale of 30 that is 4.5 units from the border, so the black ground
    // outside is not touched.
    for (float f = 0.2f; f < 15.9f; f += 0.5f) {
        for (eng::Vec2 local : {eng::Vec2{0.15f, f}, eng::Vec2{15.85f, f}, eng::Vec2{f, 0.15f}, eng::Vec2{f, 15.85f}}) {
            Rgba c = at(*shot, s->convertToWorldSpace(local));
            worst = std::max(worst, c.r);
        }
    }
    EXPECT_LT(worst, 8) << "red from the neighbouring pictures shows at the edge";
}

// A picture over 512 pixels a side (a popup's frame) has a texture of its
// own rather than growing a page to hold it, and looks as a packed one does.
TEST_P(WindowTest, PicturesOver512PixelsASideHaveTexturesOfTheirOwn) {
    struct Case {
        int w, h;
        bool packed;
    } cases[] = {{512, 512, true}, {514, 40, false}, {40, 514, false}, {640, 360, false}};
    for (const Case& c : cases) {
        layer->removeAllChildren();
        // Left half red, right half green, a blue edge one pixel wide.
        eng::Texture* t = picture(c.w, c.h, [&c](int x, int y) {
            if (x == 0 || y == 0 || x == c.w - 1 || y == c.h - 1) return Rgba{0, 0, 255, 255};
            return x < c.w / 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
        });
        EXPECT_EQ(renderer->textures().bind(t).inAtlas, c.packed) << c.w << " x " << c.h;
        eng::Sprite* s = eng::Sprite::createWithTexture(t);
        s->setPosition(568, 320);
        layer->addChild(s);
        auto shot = draw();
        float w = float(c.w), h = float(c.h);
        EXPECT_TRUE(near(at(*shot, s->convertToWorldSpace({w / 4, h / 2})), {255, 0, 0})) << c.w << " x " << c.h;
        EXPECT_TRUE(near(at(*shot, s->convertToWorldSpace({w * 3 / 4, h / 2})), {0, 255, 0})) << c.w << " x " << c.h;
        EXPECT_TRUE(near(at(*shot, s->convertToWorldSpace({0.5f, h / 2})), {0, 0, 255})) << c.w << " x " << c.h;
        EXPECT_TRUE(near(at(*shot, s->convertToWorldSpace({w - 0.5f, h / 2})), {0, 0, 255})) << c.w << " x " << c.h;
    }
}

// Replaces the usual set-up with a 4:3 window, so that x and y are scaled by different factors.
class FourThreeWindowTest : public WindowTest {
protected:
    void SetUp() override { open(800, 600); }
};

// gtest needs this even though the base class has its own: an instantiation covers only the suite
// it names, not suites derived from it.
INSTANTIATE_TEST_SUITE_P(Renderers, FourThreeWindowTest, ::testing::Values("gl", "sdl"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// With a design area of 1136 x 640, x is scaled by 800 / 1136 = 0.704 and y by 600 / 640 = 0.9375.
// Four squares flush with the corners must reach the window's corners, which leaves no room for
// bars at the sides.
TEST_P(FourThreeWindowTest, DesignAreaIsStretchedOverTheWholeWindow) {
    struct Corner {
        Vec2 at;  // bottom-left of a 100 x 100 design square
        Rgba colour;
        int wx, wy;  // a window pixel that must show it
    } corners[] = {
        {{0, 540}, {255, 0, 0}, 3, 3},         // top left
        {{1036, 540}, {0, 255, 0}, 796, 3},    // top right
        {{0, 0}, {0, 0, 255}, 3, 596},         // bottom left
        {{1036, 0}, {255, 255, 0}, 796, 596},  // bottom right
    };
    for (const Corner& c : corners) {
        eng::Sprite* s = eng::Sprite::createWithTexture(solid(100, 100, {c.colour.r, c.colour.g, c.colour.b, 255}));
        // With the anchor at the corner the position is the square's bottom left, so 1036 + 100
        // and 540 + 100 end exactly at the design area's edges.
        s->setAnchorPoint({0, 0});
        s->setPosition(c.at);
        layer->addChild(s);
    }
    auto shot = draw();
    SDL_Point size = renderer->outputSize();
    ASSERT_EQ(size.x, 800);
    ASSERT_EQ(size.y, 600);
    for (const Corner& c : corners) EXPECT_TRUE(near(pixelAt(shot->s, c.wx, c.wy), c.colour)) << c.wx << "," << c.wy;
    // A design square is squeezed: 100 design points are 70 pixels across and 94 high.
    EXPECT_TRUE(near(pixelAt(shot->s, 68, 3), {255, 0, 0}));
    EXPECT_TRUE(near(pixelAt(shot->s, 73, 3), {0, 0, 0}));
    EXPECT_TRUE(near(pixelAt(shot->s, 3, 92), {255, 0, 0}));
    EXPECT_TRUE(near(pixelAt(shot->s, 3, 96), {0, 0, 0}));
}

// The expected values are source times its factor plus ground times its factor, cut off at 255.
// Normal red is (200 * 128 + 100 * 127) / 255 = 150, additive is 100 + 100 = 200, one one is 300
// and so 255, multiply is 200 * 100 / 255 = 78, and premultiplied takes the source whole: 200 + 50
// = 250.
TEST_P(WindowTest, BlendFunctionsOfParticleFilesCombineColoursAsNamed) {
    // Over a grey (100, 100, 100) ground, a picture of (200, 50, 0).
    struct Case {
        const char* name;
        eng::BlendFunc blend;
        int alpha;
        Rgba want;
    } cases[] = {
        {"normal", eng::BlendFunc::normal(), 128, {150, 75, 50}},
        {"additive", eng::BlendFunc::additive(), 128, {200, 125, 100}},
        {"one one", {eng::kOne, eng::kOne}, 255, {255, 150, 100}},
        {"multiply", {eng::kDstColor, eng::kZero}, 255, {78, 20, 0}},
        {"premultiplied", eng::BlendFunc::premultiplied(), 128, {250, 100, 50}},
    };
    eng::Texture* ground = solid(8, 8, {100, 100, 100, 255});
    for (const Case& c : cases) {
        layer->removeAllChildren();
        eng::Sprite* g = eng::Sprite::createWithTexture(ground);
        g->setPosition(568, 320);
        g->setScale(50);
        layer->addChild(g, 0);
        eng::Sprite* s = eng::Sprite::createWithTexture(solid(40, 40, {200, 50, 0, c.alpha}));
        s->setPosition(568, 320);
        s->setBlendFunc(c.blend);
        layer->addChild(s, 1);
        auto shot = draw();
        EXPECT_TRUE(near(at(*shot, {568, 320}), c.want, 3)) << c.name;
    }
}

// Probes 1.5 units to either side of the line's edge, for example at 303.5 and 306.5 for a width
// of 10, where the edge is at 305. The white line at opacity 0.5 gives 128 over black.
TEST_P(WindowTest, LinesAreSolidQuadsOfTheirWidth) {
    struct Case {
        float width;
        eng::Color4F colour;
        Rgba want;
    } cases[] = {
        {10, {0, 1, 0, 1}, {0, 255, 0}},
        {4, {1, 0, 0, 1}, {255, 0, 0}},
        {20, {1, 1, 1, 0.5f}, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        layer->removeAllChildren();
        eng::DrawNode* n = eng::DrawNode::create();
        n->setLineWidth(c.width);
        n->drawLine({100, 300}, {1000, 300}, c.colour);
        layer->addChild(n);
        auto shot = draw();
        float half = c.width / 2;
        EXPECT_TRUE(near(at(*shot, {550, 300}), c.want, 3)) << "width " << c.width;
        EXPECT_TRUE(near(at(*shot, {550, 300 + half - 1.5f}), c.want, 3)) << "width " << c.width;
        EXPECT_TRUE(near(at(*shot, {550, 300 + half + 1.5f}), {0, 0, 0}, 3)) << "width " << c.width;
        EXPECT_TRUE(near(at(*shot, {550, 300 - half - 1.5f}), {0, 0, 0}, 3)) << "width " << c.width;
        // The line starts at x = 100 and must not reach 10 units further back.
        EXPECT_TRUE(near(at(*shot, {90, 300}), {0, 0, 0}, 3)) << "width " << c.width;
    }
}
