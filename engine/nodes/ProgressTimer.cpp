/*
 * Cuts a sprite's picture down to the part a percentage allows and draws it as triangles.
 * shownOutline turns percentage, type, midpoint and direction into points in node space, and draw
 * maps those points to texture coordinates and sends them to the draw list. The content size is
 * copied from the sprite in setSprite and scales both the outline and the texture mapping. The two
 * actions at the end drive setPercentage on their target, and differ in when the starting value is
 * fixed.
 */
#include "ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "Sprite.h"
#include "engine/media/Texture2D.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530717958647692f;

// Clockwise angle from straight up of the direction (dx, dy), in [0, 2 pi).
float clockwiseFromUp(float dx, float dy) {
    // The arguments are swapped from the usual atan2(y, x), which puts zero at up and turns
    // clockwise: (1, 0) gives a quarter turn, and (-1, 0) gives minus a quarter, wrapped to three
    // quarters.
    float a = std::atan2(dx, dy);
    if (a < 0) a += kTwoPi;
    return a;
}

// Where a ray from `m` at clockwise angle `a` from up leaves the rectangle (0, 0)-(w, h).
Vec2 rayToEdge(const Vec2& m, float a, float w, float h) {
    const float dx = std::sin(a), dy = std::cos(a);
    // t is the distance to the nearest side the ray heads for. Components near zero are skipped to
    // avoid dividing by them. From (50, 50) in a 100 x 100 box, a quarter turn gives t = 50 and
    // the point (100, 50).
    float t = 1e30f;
    if (dx > 1e-6f) t = std::min(t, (w - m.x) / dx);
    if (dx < -1e-6f) t = std::min(t, -m.x / dx);
    if (dy > 1e-6f) t = std::min(t, (h - m.y) / dy);
    if (dy < -1e-6f) t = std::min(t, -m.y / dy);
    if (t > 1e29f) t = 0;
    // Clamping removes rounding error that would put the point just outside the rectangle.
    return Vec2(std::clamp(m.x + dx * t, 0.0f, w), std::clamp(m.y + dy * t, 0.0f, h));
}

}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* timer = new ProgressTimer();
    if (!timer->initWithSprite(sprite)) {
        delete timer;
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    Node::init();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // A null sprite is accepted: the content size becomes zero and draw returns early.
    setSprite(sprite);
    return true;
}

ProgressTimer::~ProgressTimer() {
    if (sprite_) sprite_->release();
}

void ProgressTimer::setSprite(Sprite* sprite) {
    if (sprite != sprite_) {
        // The new sprite is retained before the old one is released, in case the old one holds the
        // last reference to it.
        if (sprite) sprite->retain();
        if (sprite_) sprite_->release();
        sprite_ = sprite;
    }
    // Runs even when the sprite is unchanged, so setting the same sprite again picks up a new
    // size.
    setContentSize(sprite_ ? sprite_->getContentSize() : Size::ZERO);
}

void ProgressTimer::setPercentage(float percentage) {
    // NaN would pass through clamp, so it is caught first. Infinity also becomes 0, not 100.
    percentage_ = std::isfinite(percentage) ? std::clamp(percentage, 0.0f, 100.0f) : 0.0f;
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = Vec2(std::clamp(midpoint.x, 0.0f, 1.0f), std::clamp(midpoint.y, 0.0f, 1.0f));
}

void ProgressTimer::describe(NodeDescription& d) const {
    if (!sprite_ || sprite_->getTextureFileName().empty()) return;
    d.hasTexture = true;
    d.texture = sprite_->getTextureFileName();
}

std::vector<Vec2> ProgressTimer::shownOutline() const {
    std::vector<Vec2> out;
    const Size& size = getContentSize();
    const float w = size.width, h = size.height;
    const float alpha = percentage_ / 100.0f;
    if (alpha <= 0 || w <= 0 || h <= 0) return out;

    if (type_ == Type::BAR) {
        // Reversing mirrors the midpoint, so a bar growing from the left (x = 0) grows from the
        // right. A centred midpoint looks the same either way.
        const Vec2 m = reverse_ ? Vec2(1 - midpoint_.x, 1 - midpoint_.y) : midpoint_;
        // The shown fraction per axis: at 25 percent, a rate of 1 gives 0.25, a rate of 0.5 gives
        // 0.625 and a rate of 0 gives 1.
        const float fx = 1 - std::clamp(barChangeRate_.x, 0.0f, 1.0f) * (1 - alpha);
        const float fy = 1 - std::clamp(barChangeRate_.y, 0.0f, 1.0f) * (1 - alpha);
        // The midpoint divides the hidden part between the two sides. With m.x = 0.5, fx = 0.25
        // and w = 200 the bar runs from 75 to 125.
        const float x0 = (m.x - m.x * fx) * w, x1 = (m.x + (1 - m.x) * fx) * w;
        const float y0 = (m.y - m.y * fy) * h, y1 = (m.y + (1 - m.y) * fy) * h;
        if (x1 <= x0 || y1 <= y0) return out;
        // draw relies on this order: bottom left, bottom right, top left, top right.
        return {Vec2(x0, y0), Vec2(x1, y0), Vec2(x0, y1), Vec2(x1, y1)};
    }

    const Vec2 m(midpoint_.x * w, midpoint_.y * h);
    const float sweep = alpha * kTwoPi;
    // Corners in clockwise order from twelve o'clock, with their angles.
    struct Corner {
        Vec2 p;
        float angle;
    };
    std::vector<Corner> corners;
    for (const Vec2& c : {Vec2(w, h), Vec2(w, 0), Vec2(0, 0), Vec2(0, h)}) {
        // A corner lying on the midpoint has no direction, so it gets no angle.
        if (c == m) continue;
        corners.push_back({c, clockwiseFromUp(c.x - m.x, c.y - m.y)});
    }
    out.push_back(m);
    // The slice starts on the edge straight above the midpoint, in both directions.
    out.push_back(rayToEdge(m, 0, w, h));
    if (!reverse_) {
        // Corners inside the sweep must be added in sweep order, or the fan would fold over
        // itself. For a centred midpoint in a 100 x 100 box at 25 percent the outline is (50, 50),
        // (50, 100), (100, 100), (100, 50).
        std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
        for (const Corner& c : corners)
            if (c.angle > 0 && c.angle < sweep) out.push_back(c.p);
        out.push_back(rayToEdge(m, sweep, w, h));
    } else {
        // Counter-clockwise from up means angles falling from a full turn, hence the descending
        // sort. At 25 percent the limit is 270 degrees, so the top left corner at 315 is included.
        std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) { return a.angle > b.angle; });
        for (const Corner& c : corners)
            if (c.angle > kTwoPi - sweep) out.push_back(c.p);
        out.push_back(rayToEdge(m, kTwoPi - sweep, w, h));
    }
    return out;
}

void ProgressTimer::draw(DrawList& list, const AffineTransform& t) {
    if (!sprite_ || !sprite_->getTexture()) return;
    const std::vector<Vec2> outline = shownOutline();
    // Catches the empty outline, which also covers a zero content size, so the divisions in the
    // vertex lambda are not reached with one.
    if (outline.size() < 3) return;
    Texture2D* texture = sprite_->getTexture();
    const Rect& r = sprite_->getTextureRect();
    const float tw = float(texture->getPixelsWide()), th = float(texture->getPixelsHigh());
    float u0 = r.getMinX() / tw, u1 = r.getMaxX() / tw, v0 = r.getMinY() / th, v1 = r.getMaxY() / th;
    if (sprite_->isFlippedX()) std::swap(u0, u1);
    if (sprite_->isFlippedY()) std::swap(v0, v1);
    const Size& size = getContentSize();
    const Color3B& c = getDisplayedColor();
    const Color4B color(c.r, c.g, c.b, getDisplayedOpacity());
    auto vertex = [&](const Vec2& p) {
        const float fx = p.x / size.width, fy = p.y / size.height;
        // Texture v runs downwards while node y runs upwards, so y = 0 takes v1 and the top takes
        // v0.
        return Vertex{t.apply(p), color, u0 + (u1 - u0) * fx, v1 + (v0 - v1) * fy};
    };
    std::vector<Vertex> vertices;
    if (type_ == Type::BAR) {
        const Vertex bl = vertex(outline[0]), br = vertex(outline[1]), tl = vertex(outline[2]), tr = vertex(outline[3]);
        vertices = {bl, br, tl, tl, br, tr};
    } else {
        const Vertex centre = vertex(outline[0]);
        // Each neighbouring pair of edge points forms a triangle with the centre: four outline
        // points make two triangles.
        for (size_t i = 1; i + 1 < outline.size(); ++i) {
            vertices.push_back(centre);
            vertices.push_back(vertex(outline[i]));
            vertices.push_back(vertex(outline[i + 1]));
        }
    }
    list.addTriangles(texture, std::move(vertices), sprite_->getBlendMode());
}

// ---------------------------------------------------------------------------------------------
// Actions

ProgressFromTo* ProgressFromTo::create(float duration, float from, float to) {
    return createAutoreleased<ProgressFromTo>(duration, from, to);
}

bool ProgressFromTo::init(float duration, float from, float to) {
    from_ = from;
    to_ = to;
    return initWithDuration(duration);
}

ProgressFromTo* ProgressFromTo::clone() const { return create(duration_, from_, to_); }
ProgressFromTo* ProgressFromTo::reverse() const { return create(duration_, to_, from_); }

void ProgressFromTo::update(float t) {
    // At the end to_ is set exactly, free of rounding. Halfway from 20 to 80 gives 50. A target
    // that is not a ProgressTimer is left alone.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::create(float duration, float to) { return createAutoreleased<ProgressTo>(duration, to); }

bool ProgressTo::init(float duration, float to) {
    to_ = to;
    return initWithDuration(duration);
}

// from_ is not copied, because startWithTarget reads it afresh.
ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start rather than at creation, so the move continues from whatever earlier
    // changes left on the timer.
    if (auto* timer = dynamic_cast<ProgressTimer*>(target)) from_ = timer->getPercentage();
}

void ProgressTo::update(float t) {
    if (auto* timer = dynamic_cast<ProgressTimer*>(target_)) timer->setPercentage(t >= 1 ? to_ : from_ + (to_ - from_) * t);
}

}  // namespace engine
