/*
 * Builds the advertising placeholders: an opaque layer with a close button and a countdown text,
 * and a coloured strip for the banner. Each node is created first and then attached by
 * showOverRunningScene(); entering the scene starts its updates, and every update calls
 * followWindowArea() to hold its place on the window. The full-screen node never removes itself:
 * its button reports through onClose_, and the owner decides when to take it down.
 */
#include "platform/ads/AdOverlay.h"

#include <cmath>
#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Scene.h"

namespace platform::ads {

namespace {
constexpr float kCloseButtonSize = 96;
constexpr float kCloseButtonMargin = 24;

engine::Node* addAdOverlayText(engine::Node* parent, const std::string& text, float size, const engine::Vec2& position) {
    engine::Label* label = engine::Label::createWithSystemFont(text, "", size);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(255, 255, 255, 255));
    label->setPosition(position);
    parent->addChild(label, 3);
    return label;
}

// Label creation may have failed and left a null pointer; the cast then gives null and the text is
// skipped.
void setAdOverlayText(engine::Node* label, const std::string& text) {
    if (auto* l = dynamic_cast<engine::Label*>(label)) l->setString(text);
}
}  // namespace

// Cancels the parent's scale: under a parent scaled to 0.8 the overlay gets 1 / 0.8 = 1.25 and so
// keeps its size on the window. Only the direct parent's scale is read, so the overlay must be a
// direct child of the scaled scene. Without a parent, or with a zero or non-finite scale, the node
// stays as it was, since the division would give no usable number.
void followWindowArea(engine::Node* overlay, float bottomInWorld) {
    engine::Node* parent = overlay->getParent();
    if (!parent) return;
    const float sx = parent->getScaleX(), sy = parent->getScaleY();
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) return;
    const engine::Vec2 origin = engine::Director::getInstance()->getVisibleOrigin();
    overlay->setScale(1.0f / sx, 1.0f / sy);
    overlay->setPosition(parent->convertToNodeSpace(engine::Vec2(origin.x, bottomInWorld)));
}

// ---- Full-screen placeholder -------------------------------------------------------------------

AdScreenNode* AdScreenNode::create(const std::string& title, float countdownSeconds,
                                   std::function<void(bool)> onClose) {
    auto* node = new AdScreenNode();
    if (!node->init(title, countdownSeconds, std::move(onClose))) {
        delete node;
        return nullptr;
    }
    // From here the pool owns the first reference, so a caller that wants to keep the node must
    // hold a reference or give it a parent. After a failed init the node is not in the pool yet
    // and has to be deleted directly.
    node->autorelease();
    return node;
}

AdScreenNode::~AdScreenNode() = default;

bool AdScreenNode::init(const std::string& title, float countdownSeconds, std::function<void(bool)> onClose) {
    if (!initWithColor(engine::Color4B(20, 24, 40, 255))) return false;
    setAnchorPoint(engine::Vec2(0, 0));
    setName("AdScreen");
    remaining_ = countdownSeconds;
    onClose_ = std::move(onClose);
    const engine::Size size = getContentSize();

    closeButton_ = engine::LayerColor::create(engine::Color4B(200, 60, 60, 255), kCloseButtonSize, kCloseButtonSize);
    closeButton_->setAnchorPoint(engine::Vec2(0, 0));
    // With the anchor at the lower left corner, both the button's own size and the margin come
    // off: a layer 1080 wide puts it at x = 1080 - 96 - 24 = 960.
    closeButton_->setPosition(size.width - kCloseButtonSize - kCloseButtonMargin,
                              size.height - kCloseButtonSize - kCloseButtonMargin);
    closeButton_->setName("AdCloseButton");
    addChild(closeButton_, 2);
    addAdOverlayText(closeButton_, "X", 48, engine::Vec2(kCloseButtonSize / 2, kCloseButtonSize / 2));

    addAdOverlayText(this, title, 40, engine::Vec2(size.width / 2, size.height / 2 + 60));
    countdownLabel_ = addAdOverlayText(this, "", 32, engine::Vec2(size.width / 2, size.height / 2 - 20));
    refreshCountdownText();

    // The advertisement covers the game: it takes every touch, and only its button does anything.
    listener_ = engine::EventListenerTouchOneByOne::create();
    listener_->setSwallowTouches(true);
    listener_->onTouchBegan = [](engine::Touch*, engine::Event*) { return true; };
    listener_->onTouchEnded = [this](engine::Touch* touch, engine::Event*) {
        // The place where the touch ends decides, so a press that slides off the button does
        // nothing. The box is asked for at that moment because the button moves and scales with
        // its parents.
        if (!getCloseButtonWorldBox().containsPoint(touch->getLocation())) return;
        if (onClose_) onClose_(isCountdownOver());
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener_, this);
    return true;
}

engine::Rect AdScreenNode::getCloseButtonWorldBox() const {
    return closeButton_ ? closeButton_->getWorldBoundingBox() : engine::Rect();
}

// A node that already has a parent is left alone, so repeated calls do not add it twice.
void AdScreenNode::showOverRunningScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || getParent()) return;
    scene->addChild(this, kAdOverlayZOrder);
}

void AdScreenNode::onEnter() {
    engine::LayerColor::onEnter();
    scheduleUpdate();
    // Placed here too, so the node does not wait for its first update to cover the right area.
    followWindowArea(this, engine::Director::getInstance()->getVisibleOrigin().y);
}

void AdScreenNode::update(float dt) {
    // Comes before the early return, because the scene may still be rescaled after the countdown
    // has ended.
    followWindowArea(this, engine::Director::getInstance()->getVisibleOrigin().y);
    if (remaining_ <= 0) return;
    remaining_ -= dt;
    refreshCountdownText();
}

void AdScreenNode::refreshCountdownText() {
    char text[64];
    if (remaining_ > 0) {
        // Rounding up keeps the text in step with isCountdownOver(): 0.2 seconds left still reads
        // "Reward in 1 s", and the closing hint appears only at 0 or below. An interstitial starts
        // at 0 and shows the hint from the beginning.
        std::snprintf(text, sizeof text, "Reward in %d s", static_cast<int>(std::ceil(remaining_)));
    } else {
        std::snprintf(text, sizeof text, "Tap X to close");
    }
    setAdOverlayText(countdownLabel_, text);
}

// ---- Banner --------------------------------------------------------------------------------------

AdBannerNode* AdBannerNode::create(float heightPixels, const std::string& title) {
    auto* node = new AdBannerNode();
    if (!node->init(heightPixels, title)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool AdBannerNode::init(float heightPixels, const std::string& title) {
    engine::Director* director = engine::Director::getInstance();
    // Pixels of the window to design units of the scene.
    const float pixelsPerUnit = director->getOpenGLView()->getScaleY();
    // A banner of 100 pixels at 0.5 pixels per unit becomes 100 / 0.5 = 200 units high. A scale of
    // zero or less keeps the pixel figure and avoids the division.
    const float height = pixelsPerUnit > 0 ? heightPixels / pixelsPerUnit : heightPixels;
    if (!initWithColor(engine::Color4B(240, 200, 40, 255), director->getVisibleSize().width, height)) return false;
    setAnchorPoint(engine::Vec2(0, 0));
    setName("AdBanner");
    addAdOverlayText(this, title, 24, engine::Vec2(getContentSize().width / 2, height / 2));
    return true;
}

void AdBannerNode::showOverRunningScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || getParent()) return;
    // One step below the full-screen placeholder, 99999 against 100000, so an advertisement covers
    // the banner whichever was added first.
    scene->addChild(this, kAdOverlayZOrder - 1);
}

void AdBannerNode::onEnter() {
    engine::LayerColor::onEnter();
    scheduleUpdate();
    followWindowArea(this, engine::Director::getInstance()->getVisibleOrigin().y);
}

void AdBannerNode::update(float) { followWindowArea(this, engine::Director::getInstance()->getVisibleOrigin().y); }

}  // namespace platform::ads
