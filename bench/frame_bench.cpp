// Per-frame cost of a busy screen, headless: 2,000 sprites, each running an endless sequence of
// a move, a scale and a call (the boards' token animations, many times over). Reports the cost
// of one frame per sprite (per_node): the frame's updates and actions, the visit into a draw
// list, and both together. The budget is 1 microsecond per node per frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/media/Texture2D.h"

using namespace engine;

namespace {

constexpr int kNodes = 2000;
constexpr float kFrame = 1.0f / 60.0f;

// A token that also has a per-frame update, as the boards' layers do.
class Token : public Sprite {
public:
    static Token* create(Texture2D* texture) {
        auto* t = new Token();
        if (!t->initWithTexture(texture)) {
            delete t;
            return nullptr;
        }
        t->autorelease();
        return t;
    }
    void update(float dt) override { age_ += dt; }

private:
    float age_ = 0;
};

struct BusyScene {
    BusyScene() {
        Director* director = Director::getInstance();
        director->reset();
        texture = Texture2D::createWithPixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 255), "token.png");
        Scene* scene = Scene::create();
        director->runWithScene(scene);
        for (int i = 0; i < kNodes; ++i) {
            Token* token = Token::create(texture.get());
            token->setPosition(float(i % 40) * 16, float(i / 40) * 22);
            scene->addChild(token, i % 7);
            token->scheduleUpdate();
            const float d = 0.3f + 0.01f * float(i % 10);
            token->runAction(RepeatForever::create(Sequence::create(
                MoveBy::create(d, Vec2(12, 0)), ScaleTo::create(d / 2, 1.2f), CallFunc::create([this] { ++calls; }),
                MoveBy::create(d, Vec2(-12, 0)), ScaleTo::create(d / 2, 1.0f))));
        }
        director->mainLoop(kFrame);  // settle: autorelease pass, first steps
    }
    ~BusyScene() { Director::getInstance()->reset(); }
    RefPtr<Texture2D> texture;
    long calls = 0;
};

void reportPerNode(benchmark::State& state) {
    // Time per (frame x node), printed with its unit (e.g. "150ns").
    state.counters["per_node"] =
        benchmark::Counter(double(kNodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_UpdateAndActions(benchmark::State& state) {
    BusyScene busy;
    Director* director = Director::getInstance();
    for (auto _ : state) director->mainLoop(kFrame);
    benchmark::DoNotOptimize(busy.calls);
    reportPerNode(state);
}
BENCHMARK(BM_UpdateAndActions)->Unit(benchmark::kMicrosecond);

void BM_VisitIntoDrawList(benchmark::State& state) {
    BusyScene busy;
    Director* director = Director::getInstance();
    DrawList list;
    for (auto _ : state) {
        list.clear();
        director->visitScene(list);
        benchmark::DoNotOptimize(list.size());
    }
    reportPerNode(state);
}
BENCHMARK(BM_VisitIntoDrawList)->Unit(benchmark::kMicrosecond);

void BM_WholeFrame(benchmark::State& state) {
    BusyScene busy;
    Director* director = Director::getInstance();
    DrawList list;
    for (auto _ : state) {
        director->mainLoop(kFrame);
        list.clear();
        director->visitScene(list);
        benchmark::DoNotOptimize(list.size());
    }
    reportPerNode(state);
}
BENCHMARK(BM_WholeFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
