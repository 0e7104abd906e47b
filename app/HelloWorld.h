// The home scene: the bouncing title, the four category buttons and the
// more games, rate and sound controls.
#pragma once

#include <array>

#include "app/Layout.h"
#include "engine/button.h"
#include "engine/layer.h"
#include "engine/particles.h"
#include "engine/sprite.h"

// Created through createScene, which runs build straight after construction. The node pointers are
// null until then, and the callbacks use them without a check.
class HelloWorld : public eng::Layer {
public:
    static eng::Scene* createScene();
    const char* className() const override { return "HelloWorld"; }

    void Title_Name(float dt);
    void sound_method();

private:
    // Lets makeNode reach the private constructor.
    template <class T, class... A>
    friend T* eng::makeNode(A&&...);
    HelloWorld();
    void build();
    void categoryClicked(int n, eng::Button* button);
    void onKey(int code);
    bool touchBegan(const eng::Touch& touch);
    void pressBounce(eng::Node* node);

    eng::Vec2 touchPoint;
    eng::Size visibleSize;
    // Copied from Layout; bsx is 0.8 of sx, except on a 1024 x 768 screen, where all three are 1.
    float sx = 1, sy = 1, bsx = 1;
    eng::Sprite* background = nullptr;
    eng::Sprite* title = nullptr;
    // Category n is at index n - 1.
    std::array<eng::Button*, 4> categoryButtons{};
    eng::Sprite* moreGames = nullptr;
    eng::Sprite* rate = nullptr;
    eng::Sprite* soundControl = nullptr;
    eng::ParticleSystem* particles = nullptr;
};
