// The cost of a rendered frame at 640 x 1136 on SDL's software renderer (so it runs in CI): a play
// screen's worth of 300 sprites (a background, a board, tokens and dice turned, mirrored and
// faded, buttons), 50 labels and a clipped list of 20 sprites, drawn through the engine's
// DrawList and SdlRenderer, against the same pictures drawn with plain SDL calls
// (SDL_RenderCopyEx, and a clip rectangle for the list) on the same renderer. BM_EngineToPlainRatio
// reports the ratio of the two (target: at most 1.3).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/media/DrawList.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/media/TextureCache.h"
#include "engine/sdl/SdlRenderer.h"

using namespace engine;

namespace {

constexpr int kWidth = 640, kHeight = 1136;
constexpr int kSprites = 300, kLabels = 50, kClipped = 20;

// What a sprite of the scene is, kept so the plain SDL version draws exactly the same.
struct SpriteSpec {
    Texture2D* texture;
    float x, y, scaleX, scaleY, rotation;
    uint8_t opacity;
    bool clipped;
};

struct LabelSpec {
    Texture2D* texture;
    float x, y, w, h;  // pixels, top-left
};

// A picture from the generated art, or a made-up one of the same size when it is missing.
Texture2D* picture(const std::string& file, int w, int h) {
    if (Texture2D* t = TextureCache::getInstance()->addImage(file)) return t;
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) px[i] = uint8_t(i * 7), px[i + 1] = 128, px[i + 2] = 60, px[i + 3] = 255;
    Texture2D* t = Texture2D::createWithPixels(w, h, std::move(px), file);
    t->retain();  // kept for the whole run, like the cache would
    return t;
}

class BenchScene {
public:
    BenchScene() {
        Director* director = Director::getInstance();
        director->getOpenGLView()->setFrameSize(kWidth, kHeight);
        director->getOpenGLView()->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
        scene_ = Scene::create();
        scene_->retain();
        const std::vector<std::pair<std::string, Size>> pictures = {
            {"cookery_1.png", {40, 56}}, {"cookery_2.png", {40, 56}}, {"Dice_3.png", {56, 56}},
            {"cookery_star_1.png", {26, 26}}, {"home.png", {70, 70}}, {"name_plate_6_2.png", {160, 44}},
            {"PA_Panel_1.png", {240, 72}}, {"_sp_taj_2.png", {110, 96}}, {"star_lighting.png", {180, 180}},
        };
        add(picture("MN_bg_1.png", 640, 1136), 320, 568, 1, 1, 0, 255, scene_);
        add(picture("PA_GameBoard_4_1.png", 640, 660), 320, 600, 1, 1, 0, 255, scene_);

        // The clipped list: a window of 500 x 300 over a column of rows that runs past it.
        auto* stencil = Sprite::createWithTexture(picture("MessageBox.png", 500, 70));
        stencil->setScale(1.0f, 300.0f / 70.0f);
        clip_ = ClippingNode::create(stencil);
        clip_->setPosition(320, 250);
        scene_->addChild(clip_);
        clipRect_ = SDL_Rect{320 - 250, kHeight - (250 + 150), 500, 300};

        for (int i = 2; i < kSprites; ++i) {
            const bool clipped = i < 2 + kClipped;
            const auto& [file, size] = pictures[size_t(i) % pictures.size()];
            Texture2D* t = picture(file, int(size.width), int(size.height));
            if (clipped) {
                const int row = i - 2;
                add(t, float(80 + (row % 4) * 150), float(80 + (row / 4) * 90), 1, 1, 0, 255, clip_);
                continue;
            }
            const float x = float(30 + (i * 67) % 580), y = float(420 + (i * 131) % 680);
            const float rotation = i % 3 == 0 ? float(i * 17 % 360) : 0.0f;
            const float scaleX = i % 7 == 0 ? -1.0f : 1.0f, scaleY = i % 11 == 0 ? -1.0f : 1.0f;
            add(t, x, y, scaleX, scaleY, rotation, i % 5 == 0 ? 160 : 255, scene_);
        }
        for (int i = 0; i < kLabels; ++i) {
            Label* label = Label::createWithTTF("Player " + std::to_string(i + 1), "ARLRDBD.ttf", 24);
            label->setTextColor(Color4B(255, 255, 255, 255));
            if (i % 2 == 0) label->enableOutline(Color4B(0, 0, 0, 255), 2);
            label->setPosition(float(70 + (i % 5) * 125), float(1100 - (i / 5) * 36));
            scene_->addChild(label);
            labels_.push_back(label);
        }
        director->runWithScene(scene_);
        director->mainLoop(0);  // the scene enters; labels rasterise on their first draw
    }
    ~BenchScene() {
        Director::getInstance()->reset();
        scene_->release();
    }

    void visit(DrawList& list) { Director::getInstance()->visitScene(list); }
    const std::vector<SpriteSpec>& sprites() const { return sprites_; }
    // The labels' pictures and places, read from what they draw.
    std::vector<LabelSpec> labelSpecs() {
        std::vector<LabelSpec> out;
        for (Label* label : labels_) {
            DrawList list;
            label->visit(list, label->getParent()->getNodeToWorldTransform());
            for (const DrawCommand& c : list.commands()) {
                if (c.kind != DrawCommand::Kind::Triangles || !c.texture || c.vertices.size() < 6) continue;
                float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
                for (const Vertex& v : c.vertices) {
                    minX = std::min(minX, v.pos.x), maxX = std::max(maxX, v.pos.x);
                    minY = std::min(minY, v.pos.y), maxY = std::max(maxY, v.pos.y);
                }
                out.push_back({c.texture, minX, float(kHeight) - maxY, maxX - minX, maxY - minY});
            }
        }
        return out;
    }
    const SDL_Rect& clipRect() const { return clipRect_; }

private:
    void add(Texture2D* t, float x, float y, float sx, float sy, float rotation, uint8_t opacity, Node* parent) {
        Sprite* s = Sprite::createWithTexture(t);
        s->setPosition(x, y);
        s->setScale(sx, sy);
        s->setRotation(rotation);
        s->setOpacity(opacity);
        parent->addChild(s);
        const Vec2 world = parent->convertToWorldSpace(Vec2(x, y));
        sprites_.push_back({t, world.x, world.y, sx, sy, rotation, opacity, parent == clip_});
    }

    Scene* scene_ = nullptr;
    ClippingNode* clip_ = nullptr;
    SDL_Rect clipRect_{};
    std::vector<SpriteSpec> sprites_;
    std::vector<Label*> labels_;
};

// Everything both benchmarks share, built once.
struct Fixture {
    std::unique_ptr<sdl::SdlRenderer> renderer = sdl::SdlRenderer::createHeadless();
    BenchScene scene;
    GLView* view = Director::getInstance()->getOpenGLView();

    // Plain SDL's own copies of the pictures and a frame target like the renderer's.
    std::map<Texture2D*, SDL_Texture*> plainTextures;
    SDL_Texture* plainTarget = nullptr;
    std::vector<LabelSpec> labels;

    Fixture() {
        SDL_Renderer* r = renderer->sdlRenderer();
        plainTarget = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
        labels = scene.labelSpecs();
        auto upload = [&](Texture2D* t) {
            if (plainTextures.count(t)) return;
            SDL_Texture* s = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->getPixelsWide(),
                                               t->getPixelsHigh());
            SDL_UpdateTexture(s, nullptr, t->getPixels().data(), t->getPixelsWide() * 4);
            SDL_SetTextureBlendMode(s, SDL_BLENDMODE_BLEND);
            plainTextures[t] = s;
        };
        for (const SpriteSpec& s : scene.sprites()) upload(s.texture);
        for (const LabelSpec& l : labels) upload(l.texture);
    }

    void engineFrame() {
        DrawList list;
        scene.visit(list);
        renderer->renderFrame(list, *view);
    }

    void plainFrame() {
        SDL_Renderer* r = renderer->sdlRenderer();
        SDL_SetRenderTarget(r, plainTarget);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        bool clipping = false;
        for (const SpriteSpec& s : scene.sprites()) {
            if (s.clipped != clipping) {
                SDL_RenderSetClipRect(r, s.clipped ? &scene.clipRect() : nullptr);
                clipping = s.clipped;
            }
            SDL_Texture* t = plainTextures[s.texture];
            const float w = float(s.texture->getPixelsWide()), h = float(s.texture->getPixelsHigh());
            const SDL_FRect dst{s.x - w / 2, float(kHeight) - s.y - h / 2, w, h};
            const int flip = (s.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (s.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
            SDL_SetTextureAlphaMod(t, s.opacity);
            SDL_RenderCopyExF(r, t, nullptr, &dst, s.rotation, nullptr, SDL_RendererFlip(flip));
        }
        if (clipping) SDL_RenderSetClipRect(r, nullptr);
        for (const LabelSpec& l : labels) {
            const SDL_FRect dst{l.x, l.y, l.w, l.h};
            SDL_RenderCopyF(r, plainTextures[l.texture], nullptr, &dst);
        }
        SDL_RenderFlush(r);
    }
};

Fixture& fixture() {
    static Fixture* f = new Fixture();  // lives for the run; the OS takes it back
    return *f;
}

void BM_EngineFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.engineFrame();
}
BENCHMARK(BM_EngineFrame)->Unit(benchmark::kMillisecond);

void BM_PlainSdlFrame(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) f.plainFrame();
}
BENCHMARK(BM_PlainSdlFrame)->Unit(benchmark::kMillisecond);

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The two frames taken in turns, each on this thread's CPU clock, so a busy machine slows both
// alike; the medians and their ratio are the counters.
void BM_EngineToPlainRatio(benchmark::State& state) {
    Fixture& f = fixture();
    std::vector<double> engine, plain;
    for (auto _ : state) {
        const double t0 = threadSeconds();
        f.engineFrame();
        const double t1 = threadSeconds();
        f.plainFrame();
        const double t2 = threadSeconds();
        engine.push_back(t1 - t0);
        plain.push_back(t2 - t1);
    }
    if (engine.empty()) return;
    std::sort(engine.begin(), engine.end());
    std::sort(plain.begin(), plain.end());
    const double e = engine[engine.size() / 2], p = plain[plain.size() / 2];
    state.counters["engine_ms"] = e * 1e3;
    state.counters["plain_ms"] = p * 1e3;
    state.counters["ratio"] = e / p;  // target: at most 1.3
}
BENCHMARK(BM_EngineToPlainRatio)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
