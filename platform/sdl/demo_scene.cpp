/*
 * Builds a fixed scene on one layer, from the backdrop at order 0 up to the particles at 4,
 * leaving out pictures or particles that cannot be created and still returning the rest.
 */
#include "platform/sdl/demo_scene.h"

#include <memory>

#include "engine/action.h"
#include "engine/draw_node.h"
#include "engine/label.h"
#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/render_texture.h"
#include "engine/sprite.h"

namespace sdlrt {

eng::Scene* createDemoScene() {
    using namespace eng;
    Layer* layer = makeNode<Layer>();
    Scene* scene = Scene::createWithLayer(layer);
    scene->setSceneName("Demo");

    Sprite* bg = Sprite::create("Select_BG.png");
    if (bg) {
        bg->setPosition(568, 320);
        Size s = bg->getContentSize();
        // Each axis is stretched by itself to fill 1136 x 640; the size test avoids dividing by
        // zero.
        if (s.width > 0 && s.height > 0) bg->setScale(1136 / s.width, 640 / s.height);
        layer->addChild(bg, 0);
    }
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::create("Home_BTN.png");
        if (!s) break;
        s->setPosition(150 + i * 160, 200);
        s->setRotation(i * 30.f);
        s->setScale(0.6f + 0.1f * i, 0.9f);
        // Falls from 255 to 105 at i = 5, and green below to 55; at i = 7 green would be -25 and
        // wrap.
        s->setOpacity(uint8_t(255 - i * 30));
        s->setColor({255, uint8_t(255 - i * 40), 255});
        layer->addChild(s, 1);
    }
    Label* title = Label::create("Pebblewick", "ARLRDBD.ttf", 80);
    title->setPosition(568, 500);
    title->enableShadow({0, 0, 0, 255}, {2, -2});
    title->enableOutline({0, 0, 0, 255}, 1);
    title->setTextColor({255, 220, 60});
    layer->addChild(title, 2);

    DrawNode* lines = DrawNode::create();
    lines->drawSegment({100, 380}, {1036, 380}, 4, {1, 0.3f, 0.2f, 1});
    lines->setLineWidth(8);
    lines->drawLine({100, 360}, {1036, 420}, {0.2f, 0.4f, 1, 1});
    layer->addChild(lines, 2);

    // A canvas with a hole erased in the middle.
    RenderTexture* canvas = RenderTexture::create(200, 120);
    canvas->setPosition(980, 90);
    canvas->clear(0.1f, 0.7f, 0.3f, 1.f);
    if (Sprite* stamp = Sprite::create("Home_BTN.png")) {
        // The canvas's middle, converted after the canvas was placed, since the result depends on
        // its position.
        stamp->setPosition(canvas->convertToWorldSpace({100, 60}));
        stamp->setScale(0.5f);
        // Zero for both factors writes zero whatever the picture's colours, so the whole quad is
        // cut out.
        stamp->setBlendFunc({kZero, kZero});
        canvas->begin();
        canvas->drawNode(stamp);
        canvas->end();
        layer->addChild(stamp, -5);
        // Hidden only after drawing into the canvas, so the layer does not show it too.
        stamp->setVisible(false);
    }
    layer->addChild(canvas, 3);

    if (ParticleSystem* p = ParticleSystem::create("BG_Part.plist")) {
        p->setPosition(568, 100);
        layer->addChild(p, 4);
    }
    return scene;
}

}  // namespace sdlrt
