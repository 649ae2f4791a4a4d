#include "setup/LevelScreenParts.h"

#include "shell/GameGlobals.h"
#include "engine/actions/Actions.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/Utf8.h"

using namespace engine;

namespace {
constexpr char kTouchUnlockKey[] = "setToucheOn";
}

Vec2 viewPoint(float x, float y) {
    return Vec2(ViewResolutionSize.width * x / 640.0f, ViewResolutionSize.height * y / 1136.0f);
}

Vec2 gameLayerPoint(float x, float y) { return Vec2(GameLayerPositionX + x, GameLayerPositionY + y); }

float layoutScale() {
    if (screenSize.width <= 0 || screenSize.height <= 0) return 1.0f;
    const bool portrait = screenSize.width < screenSize.height;
    const float sx = screenSize.width / (portrait ? 640.0f : 1136.0f);
    const float sy = screenSize.height / (portrait ? 1136.0f : 640.0f);
    return (sx + sy) / 2;
}

void pressAnimation(Node* node) {
    if (!node) return;
    Audio::getInstance().playEffect("Button_Click.mp3", false, 1.0f, 0.0f, 1.0f);
    const float sx = node->getScaleX(), sy = node->getScaleY();
    node->runAction(Sequence::create(ScaleTo::create(0.2f, sx * 1.1f, sy * 1.1f), ScaleTo::create(0.2f, sx, sy)));
}

bool touchHits(const Node* node, const Vec2& worldPoint) {
    if (!node || !node->getParent()) return false;
    if (!node->hasInvertibleWorldTransform()) return false;
    return node->getBoundingBox().containsPoint(node->getParent()->convertToNodeSpace(worldPoint));
}

bool isIdle(const Node* node) { return node && node->getNumberOfRunningActions() == 0; }

void lockTouches(Node* owner, float seconds) {
    Director::getInstance()->getEventDispatcher()->setEnabled(false);
    if (!owner || seconds == 0) return;
    owner->unschedule(kTouchUnlockKey);
    owner->scheduleOnce([](float) { unlockTouches(); }, seconds, kTouchUnlockKey);
}

void unlockTouches() { Director::getInstance()->getEventDispatcher()->setEnabled(true); }

Action* framesForever(const std::string& pattern, int first, int last, float delay) {
    Animation* animation = Animation::create(Animation::numberedFiles(pattern, first, last), delay);
    if (!animation) return nullptr;
    return RepeatForever::create(Animate::create(animation));
}

Sprite* backShine(float scale) {
    Sprite* shine = Sprite::create("setting_back_part_1.png");
    if (!shine) return nullptr;
    shine->setScale(scale);
    if (Action* glow = framesForever("setting_back_part_%d.png", 1, 26, 0.2f)) shine->runAction(glow);
    return shine;
}

Sprite* playShine() {
    Sprite* shine = Sprite::create("setting_back_part_1_1.png");
    if (!shine) return nullptr;
    if (Action* glow = framesForever("setting_back_part_1_%d.png", 1, 41, 0.2f)) shine->runAction(glow);
    return shine;
}

Action* mediaBlink() {
    auto* frames = Animation::create(std::vector<std::string>{"MN_media1.png", "MN_media2.png"}, 2.0f);
    if (!frames) return nullptr;
    return RepeatForever::create(Animate::create(frames));
}

Layer* createLoadingPanel(uint8_t alpha, const Vec2& backdropAt, const Vec2& panelAt) {
    Layer* panel = Layer::create();
    if (!panel) return nullptr;
    if (LayerColor* backdrop = LayerColor::create(Color4B(0, 0, 0, alpha))) {
        backdrop->setPosition(backdropAt);
        panel->addChild(backdrop, -1);
    }
    if (Sprite* back = Sprite::create("MN_Loading_bg.png")) {
        back->setPosition(panelAt);
        back->setScale(layoutScale());
        panel->addChild(back);
        const Size size = back->getContentSize();
        if (Sprite* spinner = Sprite::create("MN_Loading_0.png")) {
            spinner->setPosition(size.width / 2, size.height / 2);
            spinner->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
            back->addChild(spinner);
        }
        if (Sprite* caption = Sprite::create("MN_Loading_1.png")) {
            caption->setPosition(size.width / 2, -size.height / 2);
            if (Action* dots = framesForever("MN_Loading_%d.png", 1, 4, 0.5f)) caption->runAction(dots);
            back->addChild(caption);
        }
    }
    panel->setVisible(false);
    return panel;
}

ui::EditBox* createNameEditBox(ui::EditBoxDelegate* delegate, Sprite*& okIcon) {
    okIcon = nullptr;
    ui::EditBox* box = ui::EditBox::create(Size(482, 110), "player_name_editbox1.png");
    if (!box) return nullptr;
    const Size size = box->getContentSize();
    if (Sprite* frame = Sprite::create("player_name_editbox.png")) {
        frame->setPosition(size.width / 2 + 30, size.height / 2);
        box->addChild(frame, -1);
    }
    okIcon = Sprite::create("ok.png");
    if (okIcon) {
        okIcon->setPosition(size.width + 50, size.height / 2);
        box->addChild(okIcon, 5);
    }
    box->setFont("ARLRDBD.ttf", 60);
    box->setPlaceholderFont("ARLRDBD.ttf", 60);
    box->setPlaceHolder("Enter Name");
    box->setPlaceholderFontColor(Color3B(96, 190, 226));
    box->setFontColor(Color3B(229, 100, 79));
    box->setMaxLength(kNameMaxCharacters);
    box->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
    box->setReturnType(ui::EditBox::KeyboardReturnType::DONE);
    box->setDelegate(delegate);
    box->setText("");
    box->setVisible(false);
    return box;
}

void fitLabelWidth(Label* label, float maxWidth) {
    if (!label) return;
    const float width = label->getContentSize().width;
    label->setScale(width > maxWidth ? maxWidth / width : 1.0f);
}

std::string checkedStoredName(const std::string& name) {
    return ui::utf8Prefix(ui::utf8Sanitize(name), kNameMaxCharacters);
}
