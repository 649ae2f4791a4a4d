// A progress timer shows part of a sprite's picture: a pie slice (RADIAL) swept clockwise from
// twelve o'clock around the midpoint, or a bar (BAR) that grows from the midpoint along the axes
// its change rate names. Reversed, the slice sweeps counter-clockwise and the bar grows from the
// other side. The sprite is the timer's own (retained, not a child); swapping it or its picture
// changes what is shown. ProgressFromTo and ProgressTo move the percentage over time.
#pragma once
#include <vector>

#include "engine/actions/Action.h"
#include "engine/media/DrawList.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    static ProgressTimer* create(Sprite* sprite);
    bool initWithSprite(Sprite* sprite);
    ~ProgressTimer() override;
    const char* getClassName() const override { return "ProgressTimer"; }
    void describe(NodeDescription& d) const override;

    // The content size becomes the sprite's.
    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return sprite_; }
    void setType(Type type) { type_ = type; }
    Type getType() const { return type_; }
    // Clamped to 0..100.
    void setPercentage(float percentage);
    float getPercentage() const { return percentage_; }
    void setReverseDirection(bool reverse) { reverse_ = reverse; }
    bool isReverseDirection() const { return reverse_; }
    // 0..1 of the content size: the centre of the slice, or where the bar grows from.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return midpoint_; }
    // For bars: 1 on an axis lets the percentage shrink the bar along it, 0 keeps it whole.
    void setBarChangeRate(const Vec2& rate) { barChangeRate_ = rate; }
    const Vec2& getBarChangeRate() const { return barChangeRate_; }

    // The shown outline in node space: a fan around the midpoint (radial, first point the
    // midpoint) or the four corners of the bar; empty when nothing shows.
    std::vector<Vec2> shownOutline() const;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

private:
    Sprite* sprite_ = nullptr;
    Type type_ = Type::RADIAL;
    float percentage_ = 0;
    bool reverse_ = false;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 0};
};

// Moves a progress timer's percentage from one value to another.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool init(float duration, float fromPercentage, float toPercentage);
    ProgressFromTo* clone() const override;
    ProgressFromTo* reverse() const override;
    void update(float t) override;

private:
    float from_ = 0, to_ = 0;
};

// Moves a progress timer's percentage from where it stands at the start to `toPercentage`.
class ProgressTo : public ActionInterval {
public:
    static ProgressTo* create(float duration, float toPercentage);
    bool init(float duration, float toPercentage);
    ProgressTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

private:
    float from_ = 0, to_ = 0;
};

}  // namespace engine
