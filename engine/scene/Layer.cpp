/*
 * Builds the full-size container nodes and the filled rectangle. Scene and Layer take the
 * director's window size and ignore their anchor for positioning, keeping it at the centre as the
 * pivot. LayerColor stores its fill in the node's own colour and opacity, so parent tints and
 * fades reach the quad that draw() emits.
 */
#include "Layer.h"

#include "Director.h"
#include "engine/media/DrawList.h"
#include "Scene.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create() { return createAutoreleased<LayerColor>(); }

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    Director* d = Director::getInstance();
    // The fill covers the visible area, which need not start at (0, 0), hence the move to its
    // origin afterwards.
    if (!initWithColor(color, d->getVisibleSize().width, d->getVisibleSize().height)) return false;
    setPosition(d->getVisibleOrigin());
    return true;
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Keep the call qualified: a virtual init() would land in LayerColor::init(), which leads back
    // here without end. It also sets the window size, so the requested size must follow it.
    Layer::init();
    setContentSize(Size(width, height));
    setColor(Color3B(color.r, color.g, color.b));
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& list, const AffineTransform& t) {
    const Size& s = getContentSize();
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}), t.apply({s.width, s.height})};
    const Color3B& c = getDisplayedColor();
    list.addQuad(nullptr, corners, Color4B(c.r, c.g, c.b, getDisplayedOpacity()), 0, 0, 1, 1);
}

}  // namespace engine
