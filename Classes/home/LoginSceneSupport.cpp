/*
 * Turns positions and sizes of a 640 x 1136 design into screen values and builds the nodes the
 * popups are put together from. The scale functions read the global screenSize on each call, and
 * placement, fitting and the windowed panel rest on them. Nodes are placed and scaled when they
 * are made, so a later change of screenSize does not move those already built. Several builders
 * return null when a picture cannot be loaded, while the fitting and animation helpers accept a
 * null node and do nothing, so their calls can often be chained without a check.
 */
#include "home/LoginSceneSupport.h"

#include <cstdarg>
#include <cstdio>

#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"
#include "engine/ui/ListView.h"

namespace loginscene {

const engine::Color3B kAccent(229, 100, 79);
const char* const kFont = "ARLRDBD.ttf";
const engine::Color3B kScrollBarGreen(46, 125, 50);

// A screen size that is still zero gives scale 1, so nodes built that early keep their design size
// and do not vanish.
float layoutScaleX() { return screenSize.width > 0 ? screenSize.width / 640.0f : 1.0f; }
float layoutScaleY() { return screenSize.height > 0 ? screenSize.height / 1136.0f : 1.0f; }
// The mean of both axes keeps pictures in proportion. On a 768 x 1024 screen the axes give 1.2 and
// about 0.90, so the result is about 1.05.
float layoutScale() { return (layoutScaleX() + layoutScaleY()) / 2; }

// Each axis uses its own scale, so a point keeps its relative place: the design centre (320, 568)
// becomes (384, 512) on a 768 x 1024 screen, again the centre.
engine::Vec2 designPoint(float x, float y) { return engine::Vec2(x * layoutScaleX(), y * layoutScaleY()); }

void fitWidth(engine::Node* node, float maxWidth) {
    if (!node) return;
    const float width = node->getContentSize().width;
    // Measured on the content size, which the node's scale does not change, so repeated calls do
    // not shrink it further. Any scale set earlier is overwritten.
    node->setScale(width > maxWidth && width > 0 ? maxWidth / width : 1.0f);
}

void fitToSize(engine::Node* node, float width, float height) {
    if (!node) return;
    const engine::Size& size = node->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    // A 218 x 262 picture fitted to 109 x 131 gets 0.5 on both axes at layout scale 1. Other
    // proportions are stretched, not cropped.
    node->setScale(layoutScaleX() * width / size.width, layoutScaleY() * height / size.height);
}

engine::LayerColor* makeContainer() {
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    layer->setPosition(0, 0);
    return layer;
}

engine::LayerColor* makeDimmer(float offsetY) {
    engine::LayerColor* dimmer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    // The negative offset cancels the game layer's own shift, so the dimmer lines up with the
    // window. `offsetY` is the share of the vertical shift to undo here, for a container that has
    // already undone the rest.
    dimmer->setPosition(-GameLayerPositionX, -GameLayerPositionY * offsetY);
    return dimmer;
}

engine::LayerColor* addPopupContainer(engine::Node* layer) {
    engine::LayerColor* popup = makeContainer();
    // Added first, so that whatever the caller adds at the same z is drawn over it.
    popup->addChild(makeDimmer());
    popup->setScale(0);
    layer->addChild(popup, 5000);
    return popup;
}

void styleList(engine::ui::ListView* list, const engine::Vec2& position, const engine::Size& size,
               const engine::Color3B& barColour, float barWidth) {
    list->setDirection(engine::ui::ScrollView::Direction::VERTICAL);
    list->setAnchorPoint(engine::Vec2(0, 0));
    list->setPosition(position);
    list->setContentSize(size);
    list->setClippingEnabled(true);
    list->setBounceEnabled(false);
    list->setTouchEnabled(true);
    list->setSwallowTouches(true);
    list->setScrollBarColor(barColour);
    list->setScrollBarWidth(barWidth);
    list->setScrollBarOpacity(255);
    list->setScrollBarAutoHideEnabled(false);
}

engine::MenuItemImage* makeItem(const std::string& picture, int tag, const engine::Vec2& position, float scale,
                                engine::MenuCallback callback, bool pressOpacities) {
    engine::MenuItemImage* item = engine::MenuItemImage::create(picture, picture, picture, std::move(callback));
    // Callers get null when the item cannot be created, and addShine accepts that as an owner.
    if (!item) return nullptr;
    item->setTag(tag);
    item->setPosition(position);
    item->setScale(scale);
    if (pressOpacities) {
        if (item->getSelectedImage()) item->getSelectedImage()->setOpacity(240);
        if (item->getDisabledImage()) item->getDisabledImage()->setOpacity(150);
    }
    return item;
}

engine::Label* makeLabel(const std::string& text, float size, const engine::Color3B& colour) {
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    label->setTextColor(engine::Color4B(colour));
    label->setAlignment(engine::TextHAlignment::CENTER, engine::TextVAlignment::CENTER);
    return label;
}

engine::Sprite* addShine(engine::Node* owner, const std::string& picture, engine::Animation* animation) {
    engine::Sprite* shine = engine::Sprite::create(picture);
    // Without an owner the sprite comes back unattached and not animated.
    if (!shine || !owner) return shine;
    const engine::Size& size = owner->getContentSize();
    // The centre is taken in the owner's unscaled units, as a child's position has to be, so the
    // shine follows the owner's scale.
    shine->setPosition(size.width / 2, size.height / 2);
    owner->addChild(shine, -1);
    // Each shine plays its own clone, so one animation can serve many buttons at the same time.
    if (animation) shine->runAction(engine::RepeatForever::create(engine::Animate::create(animation->clone())));
    return shine;
}

void loopFrames(engine::Sprite* sprite, const std::string& pattern, int first, int last, float perFrame,
                float pauseAfter) {
    if (!sprite) return;
    engine::Animation* animation =
        engine::Animation::create(engine::Animation::numberedFiles(pattern, first, last), perFrame);
    engine::ActionInterval* pass = engine::Animate::create(animation);
    if (!pass) return;
    // The pause becomes part of the repeated pass. Frames 1 to 12 at 0.1 s take 1.2 s, and a pause
    // of 2 would make each round 3.2 s.
    if (pauseAfter > 0) pass = engine::Sequence::create(pass, engine::DelayTime::create(pauseAfter));
    sprite->runAction(engine::RepeatForever::create(pass));
}

void spinForever(engine::Node* node) {
    if (node) node->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360)));
}

// Both ends are included: 193 is kept, while -1 and 194 become 0. Callers put the result straight
// into a flag's file name.
int shownCountry(int index) { return index >= 0 && index <= 193 ? index : 0; }

void showProfilePhoto(engine::Sprite* photo, const std::string& preferred) {
    if (!photo) return;
    const std::string& text = !preferred.empty()             ? preferred
                              : !my_info.PlayerPhoto.empty() ? my_info.PlayerPhoto
                                                             : my_info.GuestPhoto;
    if (text.empty()) return;
    if (engine::Texture2D* texture = GameApp::getPhotoTextureFromString(text)) photo->setTexture(texture);
    // Fitted after the texture change, so the scale comes from the sprite as it now stands. It
    // also runs when no texture was decoded and the old picture stays.
    fitToSize(photo, 109, 131);
}

engine::ClippingNode* makeWindowedPanel(const std::string& windowPicture, const std::string& panelPicture,
                                        const engine::Vec2& windowPosition, const engine::Vec2& panelPosition,
                                        bool inverted) {
    // The same sprite serves twice: as the outer clip's stencil and as the picture drawn inside
    // the inner clip.
    engine::Sprite* panel = engine::Sprite::create(panelPicture);
    if (!panel) return nullptr;
    panel->setAnchorPoint(engine::Vec2(0, 0));
    panel->setPosition(0, 0);
    panel->setScale(layoutScaleX(), layoutScaleY());

    // The outer clip keeps everything to the panel's rectangle; the inner one cuts the window.
    engine::ClippingNode* outer = engine::ClippingNode::create(panel);
    // The scaled size is set by hand so that the 0.5 anchor centres the panel. A 500 x 800 picture
    // at scales 1.2 and 0.9 counts as 600 x 720, and its lower left corner lies 300 and 360 from
    // `panelPosition`.
    outer->setContentSize(engine::Size(panel->getContentSize().width * panel->getScaleX(),
                                       panel->getContentSize().height * panel->getScaleY()));
    outer->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    outer->setPosition(panelPosition);

    engine::Node* stencil = engine::Node::create();
    if (engine::Sprite* window = engine::Sprite::create(windowPicture)) {
        window->setScale(layoutScaleX(), layoutScaleY());
        window->setPosition(windowPosition);
        stencil->addChild(window);
    }
    engine::ClippingNode* inner = engine::ClippingNode::create(stencil);
    inner->setInverted(inverted);
    // Pixels of the window picture with almost no alpha do not count as stencil, so the opening
    // follows the drawn shape and not the picture's rectangle.
    inner->setAlphaThreshold(0.05f);
    inner->addChild(panel);
    outer->addChild(inner);
    return outer;
}

std::string format(const char* fmt, ...) {
    // Room for 511 characters and the terminator; vsnprintf cuts off anything longer.
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

}  // namespace loginscene
