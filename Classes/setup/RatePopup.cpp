/*
 * Builds the star popup and finds by hand what a tap hit: the stars and buttons hang directly on
 * the panel, not in a Menu, so onTouchesBegan tests their boxes itself. A star tap goes to
 * chooseStars, which lights the row and decides which of the two action buttons has scale 1. A tap
 * on a button plays the click, starts jellyEffect and hands over to CommanBridge. A picture that
 * fails to load leaves a null member, which is why pointers are tested before use.
 */
#include "setup/RatePopup.h"

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "shell/ShellHooks.h"
#include "engine/actions/Actions.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {
constexpr int kContactTag = 201;
constexpr int kRateTag = 202;

// Ratio of the real screen to a 640 by 1136 layout, per axis. A 768 by 1024 screen gives 1.2 and
// about 0.9, so pictures scaled by it stretch unevenly.
Vec2 screenFactors() { return Vec2(screenSize.width / 640.0f, screenSize.height / 1136.0f); }

void playClick() { Audio::getInstance().playEffect("Button_Click.mp3", false, 1.0f, 0.0f, 1.0f); }
}  // namespace

RatePopup* RatePopup::create() { return createAutoreleased<RatePopup>(); }

Scene* RatePopup::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (RatePopup* layer = create()) scene->addChild(layer);
    return scene;
}

bool RatePopup::init() {
    if (!Layer::init()) return false;
    const Vec2 factors = screenFactors();
    backdrop_ = MenuItemImage::create("RP_BG.png", "RP_BG.png", nullptr);
    if (backdrop_) {
        auto* image = static_cast<MenuItemImage*>(backdrop_);
        backdrop_->setScale(factors.x, factors.y);
        const bool portrait = screenSize.width < screenSize.height;
        // Centre of the 640 by 1136 layout, or of the same layout turned on its side.
        backdrop_->setPosition(portrait ? Vec2(320, 568) : Vec2(568, 320));
        if (Node* normal = image->getNormalImage()) normal->setOpacity(150);
        if (Node* pressed = image->getSelectedImage()) pressed->setOpacity(150);
        backdrop_->setEnabled(false);
        Menu* menu = Menu::create(backdrop_);
        menu->setPosition(0, 0);
        addChild(menu);
    }
    isReviewRunning = true;
    if (!backdrop_) return true;

    panel_ = Sprite::create("RP_Back_Panel.png");
    if (!panel_) return true;
    panel_->setPosition(backdrop_->getContentSize().width / 2, backdrop_->getContentSize().height / 2);
    panel_->setScale(factors.x, factors.y);
    backdrop_->addChild(panel_);
    const Size size = panel_->getContentSize();
    title_ = Sprite::create("RP_Rate_Us.png");
    if (title_) {
        title_->setPosition(size.width * 0.5f, size.height * 0.83f);
        panel_->addChild(title_);
    }
    closeButton_ = Sprite::create("Rate_Close_Button.png");
    if (closeButton_) {
        closeButton_->setPosition(537, 368);
        panel_->addChild(closeButton_);
    }
    // Star slots run from 1 to 5 so that index and star count agree; slot 0 stays null. Centres
    // sit 99 apart: star 1 at x 93.5, star 3 at 291.5, star 5 at 489.5.
    for (int k = 1; k <= 5; ++k) {
        stars_[k] = MenuItemImage::create("RP_Star_Off.png", "RP_Star_Off.png", nullptr);
        if (!stars_[k]) continue;
        stars_[k]->setTag(100 + k);
        stars_[k]->setPosition(93.5f + 99.0f * float(k - 1), size.height * 0.55f);
        panel_->addChild(stars_[k]);
        // The lit picture lies on its unlit star as a child, so choosing only toggles visibility
        // and the star beneath keeps taking the taps.
        litStars_[k] = Sprite::create("RP_Star_On.png");
        if (litStars_[k]) {
            litStars_[k]->setPosition(stars_[k]->getContentSize().width * 0.5f, stars_[k]->getContentSize().height * 0.49f);
            litStars_[k]->setVisible(false);
            stars_[k]->addChild(litStars_[k]);
        }
    }
    // Contact and rate share one spot and both start at scale 0, so until a star is chosen neither
    // shows nor takes a tap.
    contactButton_ = MenuItemImage::create("RP_Contect.png", "RP_Contect.png", nullptr);
    if (contactButton_) {
        contactButton_->setTag(kContactTag);
        contactButton_->setPosition(size.width * 0.5f, size.height * 0.25f);
        contactButton_->setScale(0.0f);
        panel_->addChild(contactButton_);
    }
    rateButton_ = MenuItemImage::create("RP_Rate.png", "RP_Rate.png", nullptr);
    if (rateButton_) {
        rateButton_->setTag(kRateTag);
        rateButton_->setPosition(size.width * 0.5f, size.height * 0.25f);
        rateButton_->setScale(0.0f);
        panel_->addChild(rateButton_);
    }
    auto* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<Touch*>& t, Event* e) { onTouchesBegan(t, e); };
    touches->onTouchesMoved = [this](const std::vector<Touch*>& t, Event* e) { onTouchesMoved(t, e); };
    touches->onTouchesEnded = [this](const std::vector<Touch*>& t, Event* e) { onTouchesEnded(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    return true;
}

// Only the first touch in the list counts. Its point is turned into panel coordinates because the
// boxes of the panel's children are given there. The three buttons are tried before the stars, and
// the first hit ends the search.
void RatePopup::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || !panel_) return;
    const Vec2 at = panel_->convertToNodeSpace(touches.front()->getLocation());
    // A button at scale 0 has an empty box that a touch on its very centre would still "contain".
    auto hit = [&at](const Node* n) {
        return n && n->getScaleX() != 0 && n->getScaleY() != 0 && n->getBoundingBox().containsPoint(at);
    };
    // A button still playing its jellyEffect, 0.6 seconds in all, has an action running and
    // ignores the tap, so a quick double tap sends one request.
    auto idle = [](const Node* n) { return n->getNumberOfRunningActions() == 0; };
    if (hit(contactButton_) && idle(contactButton_)) {
        playClick();
        jellyEffect(contactButton_);
        CommanBridge::getInstance()->contactUs();
        return;
    }
    if (hit(rateButton_) && idle(rateButton_)) {
        playClick();
        jellyEffect(rateButton_);
        CommanBridge::getInstance()->giveRate();
        return;
    }
    if (hit(closeButton_) && idle(closeButton_)) {
        playClick();
        jellyEffect(closeButton_);
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    for (int k = 1; k <= 5; ++k) {
        if (hit(stars_[k])) {
            chooseStars(k);
            return;
        }
    }
}

// Choosing the same count again changes nothing. For n = 3, stars 1 to 3 light up and contact gets
// scale 1 while rate gets 0; n = 4 lights one more and swaps the two. The scale is also what the
// hit test reads, so a button set to 0 cannot be pressed.
void RatePopup::chooseStars(int n) {
    if (n == chosenStars_) return;
    for (int k = 1; k <= 5; ++k)
        if (litStars_[k]) litStars_[k]->setVisible(k <= n);
    chosenStars_ = n;
    if (rateButton_) rateButton_->setScale(n <= 3 ? 0.0f : 1.0f);
    if (contactButton_) contactButton_->setScale(n <= 3 ? 1.0f : 0.0f);
}

void RatePopup::onTouchesMoved(const std::vector<Touch*>& touches, Event*) {
    if (!touches.empty() && panel_) panel_->convertToNodeSpace(touches.front()->getLocation());
}

void RatePopup::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (!touches.empty() && panel_) panel_->convertToNodeSpace(touches.front()->getLocation());
}

void RatePopup::starAction(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    const int n = item->getTag() - 100;
    if (n < 1 || n > 5) return;
    for (int k = 1; k <= 5; ++k)
        if (litStars_[k]) litStars_[k]->setVisible(false);
    for (int k = 1; k <= n; ++k) {
        if (!litStars_[k]) continue;
        litStars_[k]->runAction(Sequence::create(DelayTime::create(0.1f * float(k - 1)), Show::create(),
                                                 ScaleTo::create(0.1f, 1.1f), ScaleTo::create(0.1f, 1.0f)));
    }
    chosenStars_ = n;
    const bool contact = item->getTag() < 104;
    if (contactButton_) contactButton_->setScale(contact ? 1.0f : 0.0f);
    if (rateButton_) rateButton_->setScale(contact ? 0.0f : 1.0f);
}

void RatePopup::buttonAction(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    if (!item) return;
    playClick();
    if (item->getTag() == kContactTag) {
        jellyEffect(item);
        CommanBridge::getInstance()->contactUs();
    } else if (item->getTag() == kRateTag) {
        jellyEffect(item);
        CommanBridge::getInstance()->giveRate();
    }
}

// Squeezes the width, then the height, then settles, 0.2 seconds each. The scales are absolute,
// not relative to the node's current one: with factors 1.2 and 0.9 it ends at 1.05 whatever it
// began with.
void RatePopup::jellyEffect(Node* sender) {
    if (!sender) return;
    const Vec2 f = screenFactors();
    sender->runAction(Sequence::create(ScaleTo::create(0.2f, 0.9f * f.x, f.y), ScaleTo::create(0.2f, f.x, 0.9f * f.y),
                                       ScaleTo::create(0.2f, (f.x + f.y) / 2)));
}

// Registering a factory lets the shell build the popup without naming this class. It has to run
// before the slot is first used; running it again just stores an equal factory.
void registerRatePopupHooks() {
    shellHooks().createRatePopup = []() -> Node* { return RatePopup::create(); };
}
