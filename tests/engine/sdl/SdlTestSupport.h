// Small pieces the SDL backend tests share: a textured quad node (what a sprite draws), pictures
// made from colours, and a view whose design size equals its frame so world units are pixels.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/media/DrawList.h"
#include "engine/scene/GLView.h"
#include "engine/scene/Node.h"
#include "engine/base/Ref.h"
#include "engine/media/Texture2D.h"
#include "engine/sdl/SdlRenderer.h"

namespace sdltest {

using namespace engine;

// Draws its texture (or flat colour) over its content size with its displayed colour and opacity.
class QuadNode : public Node {
public:
    static QuadNode* create(Texture2D* texture, const Size& size, BlendMode blend = BlendMode::Alpha) {
        auto* q = new QuadNode();
        q->texture_ = texture;
        if (texture) texture->retain();
        q->blend_ = blend;
        q->setContentSize(size);
        q->setAnchorPoint(Vec2(0.5f, 0.5f));
        q->autorelease();
        return q;
    }
    ~QuadNode() override {
        if (texture_) texture_->release();
    }
    void draw(DrawList& list, const AffineTransform& t) override {
        const Size& s = getContentSize();
        const Vec2 corners[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                                 t.apply({s.width, s.height})};
        const Color3B& c = getDisplayedColor();
        list.addQuad(texture_, corners, Color4B(c.r, c.g, c.b, getDisplayedOpacity()), 0, 0, 1, 1, blend_);
    }

private:
    Texture2D* texture_ = nullptr;
    BlendMode blend_ = BlendMode::Alpha;
};

// A w x h picture whose pixel (x, y) (origin top-left) is paint(x, y).
inline Texture2D* makeTexture(int w, int h, const std::function<Color4B(int, int)>& paint) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color4B c = paint(x, y);
            uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return Texture2D::createWithPixels(w, h, std::move(px), "test picture");
}

inline Texture2D* solidTexture(Color4B c, int w = 8, int h = 8) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// World units are frame pixels (y up).
inline GLView pixelView(int width, int height) {
    GLView view;
    view.setFrameSize(float(width), float(height));
    view.setDesignResolutionSize(float(width), float(height), ResolutionPolicy::EXACT_FIT);
    return view;
}

// Colour at a pixel given in world coordinates of a pixel view (y up), sampled at the pixel centre.
inline Color4B at(const sdl::RenderedFrame& f, int worldX, int worldY) { return f.pixel(worldX, f.height - 1 - worldY); }

inline std::string str(const Color4B& c) {
    return "(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

// Colour channels within `tolerance` of the expected ones (alpha is not compared: frames are opaque).
inline ::testing::AssertionResult colorNear(const Color4B& actual, const Color4B& expected, int tolerance = 3) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    if (d(actual.r, expected.r) <= tolerance && d(actual.g, expected.g) <= tolerance &&
        d(actual.b, expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got " << str(actual) << ", expected " << str(expected);
}

}  // namespace sdltest
