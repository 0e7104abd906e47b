// One frame of update for many nodes that all run actions, reported per node.
#include <benchmark/benchmark.h>

#include "engine/action.h"
#include "engine/director.h"
#include "engine/layer.h"
#include "platform/headless/runtime.h"

static void BM_FrameUpdateWithActions(benchmark::State& state) {
    headless::Runtime rt(1);
    auto* scene = eng::Scene::create();
    rt.runScene(scene);
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        eng::Node* node = eng::Node::create();
        node->setPosition(float(i % 1136), float(i % 640));
        scene->addChild(node);
        // The two halves move by +10 and -10 and scale to 1.2 and back to 1, so after each second
        // a node is where it began and its work stays alike however long the run lasts.
        node->runAction(eng::act::repeatForever(
            eng::act::sequence(eng::act::spawn(eng::act::moveBy(0.5f, {10, 0}), eng::act::scaleTo(0.5f, 1.2f)),
                               eng::act::spawn(eng::act::moveBy(0.5f, {-10, 0}), eng::act::scaleTo(0.5f, 1.f)))));
        node->runAction(eng::act::repeatForever(eng::act::rotateBy(1.f, 90.f)));
    }
    // One frame outside the timed loop keeps the work of the first frame out of the result.
    rt.frames(1);
    for (auto _ : state) {
        eng::Director::get().mainLoop(1.f / 60.f);
    }
    state.SetItemsProcessed(state.iterations() * n);
    // The inverted rate is time divided by node updates: 100 microseconds a frame over 2,000 nodes
    // gives 50e-9, which is 50 ns.
    state.counters["ns_per_node"] =
        benchmark::Counter(double(state.iterations()) * n, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameUpdateWithActions)->Arg(2000)->Unit(benchmark::kMicrosecond);

static void BM_BuildDrawListSprites(benchmark::State& state) {
    headless::Runtime rt(1);
    auto* scene = eng::Scene::create();
    rt.runScene(scene);
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i) {
        eng::Node* node = eng::Node::create();
        node->setContentSize({64, 64});
        node->setRotation(float(i));
        // The second argument cycles through 0 to 6, so neighbouring children differ in it: node 6
        // gets 6 and node 7 gets 0.
        scene->addChild(node, i % 7);
    }
    eng::RenderContext ctx;
    for (auto _ : state) {
        eng::Director::get().buildFrame(ctx);
        benchmark::DoNotOptimize(ctx.cmds.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BuildDrawListSprites)->Arg(2000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
