/*
 * Shows a wheel that pays coins, and a second panel with the wait for the next spin and the offer
 * to earn one by watching a video. init builds the panels once, and showing one of them means
 * setting its scale to 1 and hiding the others with scale 0. Control goes from menuSpinCallback to
 * spinWheel, then through repeated Rotation_chack steps to stopAtCurrentAngle, which pays the
 * prize and opens the second panel. From there update brings the wheel back when the countdown
 * ends or a video is rewarded. The shared flag isSpinEnable decides which panel showSpinWheel
 * opens.
 */
#include "setup/DailyReward.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "shell/AdNetwork.h"
#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreenParts.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrame.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

// Both lookups here read entry 17 - position, so positions 1..16 run backwards through entries
// 16..1 and entry 0 is not reached: position 1 pays 300, position 11 pays 1000 and position 16
// pays 50.
const int kSpinPrizes[17] = {0, 50, 200, 150, 100, 50, 1000, 100, 300, 50, 200, 150, 100, 50, 500, 100, 300};

namespace {
constexpr int kSpinTag = 101;
constexpr int kLeaveTag = 102;
constexpr int kVideoTag = 103;
// Shares its value with kSpinTag without a clash, because the confirmation popup's buttons go to
// menuVideoConfirmationCallback and the others to menuSpinCallback.
constexpr int kWatchTag = 101;
constexpr int kCloseConfirmTag = 100;
// Key of the repeating spin step: schedule and unschedule must use the same text, or the steps
// would go on after the stop.
constexpr char kStepKey[] = "Rotation_chack";
const Color4B kOrange(229, 100, 79, 255);

// Plays the numbered pictures, rests for pause seconds and starts over. Without an animation it
// gives nullptr, so callers test the result before they run it.
Action* framesWithPause(const std::string& pattern, int first, int last, float delay, float pause) {
    Animation* animation = Animation::create(Animation::numberedFiles(pattern, first, last), delay);
    if (!animation) return nullptr;
    return RepeatForever::create(Sequence::create(Animate::create(animation), DelayTime::create(pause)));
}

Node* makePanelLayer(uint8_t alpha, bool atGameLayer) {
    Layer* panel = Layer::create();
    if (atGameLayer) panel->setPosition(GameLayerPositionX, GameLayerPositionY);
    if (auto* backdrop = LayerColor::create(Color4B(0, 0, 0, alpha))) {
        // Takes the panel's own offset back, so the dark backdrop stays at the screen's origin
        // while the other children are placed in game layer coordinates.
        if (atGameLayer) backdrop->setPosition(-GameLayerPositionX, -GameLayerPositionY);
        panel->addChild(backdrop, -1);
    }
    return panel;
}

Menu* addMenu(Node* parent, std::initializer_list<MenuItem*> items, int z = 0) {
    Menu* menu = Menu::createWithArray(std::vector<MenuItem*>(items));
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return menu;
}
}  // namespace

int spinStopPosition(float rotation) {
    // Floor rather than a plain cast, so that -0.5 becomes -1 and then 359 instead of 0.
    int r = int(std::floor(rotation)) % 360;
    if (r < 0) r += 360;
    // The ceiling of r / 22.5 in whole numbers; a whole turn rests on position 16.
    const int n = (2 * r + 44) / 45;
    // For 195 degrees, (390 + 44) / 45 gives 9, the position that ends at 202.5; for 0 degrees, 44
    // / 45 gives 0 and so 16.
    return n == 0 ? 16 : n;
}

int spinPrizeForPosition(int position) {
    if (position < 1 || position > 16) return 0;
    return kSpinPrizes[17 - position];
}

// The sum speed + (speed - 1) + ... + 1, which is what Rotation_chack turns in all from that start
// speed. 50 gives 1275 degrees, which from rest at 0 is 195 past three whole turns and stops on
// position 9, worth 300 coins.
int spinTurnDegrees(int speed) { return speed * (speed + 1) / 2; }

Scene* DailyReward::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (DailyReward* layer = create()) scene->addChild(layer);
    return scene;
}

DailyReward* DailyReward::create() { return createAutoreleased<DailyReward>(); }

// Gives back the references that makeButton and createSpinWheelDonePopup took. videoButton_ is in
// doneItems_, so it must not be released a second time by name.
DailyReward::~DailyReward() {
    for (auto* list : {&confirmItems_, &wheelItems_, &doneItems_})
        for (MenuItem* item : *list) item->release();
    if (spinAgainFrame_) spinAgainFrame_->release();
    if (getSpinFrame_) getSpinFrame_->release();
}

bool DailyReward::init() {
    if (!Layer::init()) return false;
    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event* e) { onKeyReleased(key, e); };
    auto* touches = EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [](const std::vector<Touch*>&, Event*) {};
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    setToucheOff(0.5f);

    if (Sprite* background = Sprite::create("MN_bg_" + std::to_string(GameMode) + ".png")) {
        background->setPosition(viewPoint(320, 568));
        background->setScale(screenSize.width / 640.0f, screenSize.height / 1136.0f);
        addChild(background);
    }
    // The panels must exist before showSpinWheel runs, since it and the popup methods use
    // confirmLayer_, wheelLayer_ and doneLayer_ without a null test.
    createVideoConfermetionPopup();
    createLoddingPanel();
    createSpinWheel();
    createSpinWheelDonePopup();
    showSpinWheel(false);
    toast_ = Sprite::create("KeyBackNotAllowed.png");
    if (toast_) {
        toast_->setPosition(viewPoint(320, 30));
        toast_->setScale(layoutScale());
        toast_->setOpacity(0);
        addChild(toast_, 9999);
    }
    scheduleOnce([this](float dt) { enableKeypad(dt); }, 1.0f, "enableKeypad");
    return true;
}

MenuItem* DailyReward::makeButton(const char* picture, int tag, void (DailyReward::*handler)(Ref*),
                                  std::vector<MenuItem*>& list) {
    MenuItemImage* item = MenuItemImage::create(picture, picture, picture, [this, handler](Ref* sender) { (this->*handler)(sender); });
    if (!item) return nullptr;
    item->setTag(tag);
    item->setScale(layoutScale());
    // The same picture serves all three states, so the opacity, 240 at rest and 150 when pressed,
    // tells these two apart.
    if (Node* normal = item->getNormalImage()) normal->setOpacity(240);
    if (Node* pressed = item->getSelectedImage()) pressed->setOpacity(150);
    // This reference belongs to the list and the destructor releases it; an item put in a list
    // without a retain would be released once too often.
    item->retain();
    list.push_back(item);
    return item;
}

void DailyReward::createVideoConfermetionPopup() {
    confirmLayer_ = makePanelLayer(100, false);
    confirmLayer_->setScale(0.0f);
    addChild(confirmLayer_, 5000);
    Sprite* popup = Sprite::create("video_popup.png");
    // confirmLayer_ is already set and added at this point, so later scale changes on it still
    // work when the picture is missing.
    if (!popup) return;
    popup->setPosition(viewPoint(320, 568));
    popup->setScale(layoutScale());
    confirmLayer_->addChild(popup);
    const Size size = popup->getContentSize();
    if (Label* text = Label::createWithTTF(std::string("Watch Rewarded Video Ad\nAnd ") + "Get 1 Spin Free.", "ARLRDBD.ttf", 55)) {
        text->setAlignment(TextHAlignment::CENTER);
        text->setTextColor(kOrange);
        text->enableBold();
        text->setPosition(size.width * 0.5f, size.height * 0.65f);
        fitLabelWidth(text, 500);
        popup->addChild(text);
    }
    MenuItem* watch = makeButton("EarnCoin_Watch_Video.png", kWatchTag, &DailyReward::menuVideoConfirmationCallback, confirmItems_);
    if (watch) {
        // The popup already carries layoutScale, so the scale set by makeButton is replaced here;
        // otherwise the button would be scaled twice.
        watch->setScale(1.0f);
        watch->setPosition(size.width * 0.5f, size.height * 0.2f);
        if (Sprite* icon = Sprite::create("MN_media1.png")) {
            icon->setPosition(watch->getContentSize().width * 0.2f, watch->getContentSize().height * 0.5f);
            if (Action* blink = mediaBlink()) icon->runAction(blink);
            watch->addChild(icon);
        }
    }
    MenuItem* close = makeButton("EarnCoin_close.png", kCloseConfirmTag, &DailyReward::menuVideoConfirmationCallback, confirmItems_);
    if (close) {
        close->setScale(1.0f);
        // Inside the popup's top right corner, over its border.
        close->setPosition(size.width - 34, size.height - 34);
    }
    addMenu(popup, {watch, close});
}

void DailyReward::createLoddingPanel() {
    loadingLayer_ = createLoadingPanel(100, Vec2(0, 0), viewPoint(320, 568));
    if (!loadingLayer_) return;
    // Above the three panels at 5000, so it covers whichever is open, and below the toast at 9999.
    addChild(loadingLayer_, 5100);
}

void DailyReward::createSpinWheel() {
    wheelLayer_ = makePanelLayer(100, true);
    wheelLayer_->setScale(0.0f);
    addChild(wheelLayer_, 5000);
    const float scale = layoutScale();
    if (Sprite* title = Sprite::create("EarnCoin_Wheel_Of_Coins.png")) {
        title->setPosition(320, 985);
        title->setScale(scale);
        wheelLayer_->addChild(title);
    }
    wheel_ = Sprite::create("spin_wheel_wheel.png");
    if (wheel_) {
        wheel_->setPosition(320, 525);
        wheel_->setScale(scale);
        wheelLayer_->addChild(wheel_);
    }
    if (Sprite* frame = Sprite::create("spin_wheel_main.png")) {
        frame->setPosition(320, 568);
        frame->setScale(scale);
        wheelLayer_->addChild(frame);
        const Vec2 centre(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
        if (Sprite* light = Sprite::create("spin_wheel_light_1.png")) {
            light->setPosition(centre);
            frame->addChild(light);
        }
        if (Sprite* light = Sprite::create("spin_wheel_light_2.png")) {
            light->setPosition(centre);
            auto* blink = Animation::create(std::vector<std::string>{"spin_wheel_light_2.png", "spin_wheel_light_3.png"}, 0.5f);
            if (blink) light->runAction(RepeatForever::create(Animate::create(blink)));
            frame->addChild(light);
        }
    }
    pointer_ = Sprite::create("spin_wheel_main_earrow.png");
    if (pointer_) {
        // The arrow swings about a point three quarters of the way up its picture, not about the
        // middle.
        pointer_->setAnchorPoint(Vec2(0.5f, 0.75f));
        pointer_->setPosition(321.9993f, 849.9965f);
        pointer_->setScale(scale);
        wheelLayer_->addChild(pointer_);
    }
    spinButton_ = makeButton("spin_wheel_btn.png", kSpinTag, &DailyReward::menuSpinCallback, wheelItems_);
    if (spinButton_) spinButton_->setPosition(320, 525);
    sideArrow_ = makeButton("spin_wheel_spin_earrow.png", kSpinTag, &DailyReward::menuSpinCallback, wheelItems_);
    if (sideArrow_) {
        sideArrow_->setPosition(149.9997f, 524.9973f);
        // 20 units out and 20 back leave no drift over time. The whole loop counts as one running
        // action, which menuSpinCallback allows for on this button.
        sideArrow_->runAction(RepeatForever::create(
            Sequence::create(MoveBy::create(0.5f, Vec2(20, 0)), MoveBy::create(0.5f, Vec2(-20, 0)))));
    }
    wheelBackButton_ = makeButton("UI_back.png", kLeaveTag, &DailyReward::menuSpinCallback, wheelItems_);
    if (wheelBackButton_) {
        wheelBackButton_->setPosition(320, 100);
        if (Sprite* glow = backShine(1.0f)) {
            glow->setPosition(wheelBackButton_->getContentSize().width / 2, wheelBackButton_->getContentSize().height / 2);
            wheelBackButton_->addChild(glow, -1);
        }
    }
    addMenu(wheelLayer_, {spinButton_, sideArrow_, wheelBackButton_});
}

void DailyReward::createSpinWheelDonePopup() {
    doneLayer_ = makePanelLayer(100, true);
    doneLayer_->setScale(0.0f);
    addChild(doneLayer_, 5000);
    const float scale = layoutScale();
    if (Sprite* title = Sprite::create("EarnCoin_Wheel_Of_Coins.png")) {
        title->setPosition(320, 885);
        title->setScale(scale);
        doneLayer_->addChild(title);
    }
    if (Sprite* popup = Sprite::create("EarnCoin_Popup.png")) {
        popup->setPosition(320, 568);
        popup->setScale(scale);
        doneLayer_->addChild(popup);
    }
    // The won coin and text belong to the panel after a spin, videoCoin_ to the waiting one. Both
    // sets are built here, and showSpinWheelDonePopup scales the one not wanted to 0.
    wonCoin_ = Sprite::create("Daily_Bonus_Coin_Ani_1.png");
    if (wonCoin_) {
        wonCoin_->setPosition(483.9989f, 626.9971f);
        wonCoin_->setScale(scale);
        if (Action* spin = framesWithPause("Daily_Bonus_Coin_Ani_%d.png", 1, 12, 0.2f, 1.0f)) wonCoin_->runAction(spin);
        if (Sprite* light = Sprite::create("MN_light.png")) {
            light->setPosition(wonCoin_->getContentSize().width / 2, wonCoin_->getContentSize().height / 2);
            light->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
            wonCoin_->addChild(light, -1);
        }
        doneLayer_->addChild(wonCoin_);
    }
    // Three lines that fit between the popup's title band and the video button.
    wonText_ = Label::createWithTTF("YOU WON ! \n0 \nCoins", "ARLRDBD.ttf", 46);
    if (wonText_) {
        wonText_->setAlignment(TextHAlignment::CENTER);
        wonText_->setTextColor(kOrange);
        wonText_->setPosition(250, 630);
        doneLayer_->addChild(wonText_);
    }
    videoCoin_ = Sprite::create("Daily_Bonus_Coin_Ani_1.png");
    if (videoCoin_) {
        videoCoin_->setPosition(320, 630);
        if (Action* spin = framesWithPause("Daily_Bonus_Coin_Ani_%d.png", 1, 12, 0.2f, 1.0f)) videoCoin_->runAction(spin);
        if (Sprite* media = Sprite::create("MN_media1.png")) {
            media->setPosition(videoCoin_->getContentSize().width / 2, videoCoin_->getContentSize().height / 2);
            if (Action* blink = mediaBlink()) media->runAction(blink);
            videoCoin_->addChild(media);
        }
        doneLayer_->addChild(videoCoin_);
    }
    if (Sprite* plate = Sprite::create("EarnCoin_Time_Btn.png")) {
        plate->setPosition(320, 250);
        plate->setScale(scale);
        doneLayer_->addChild(plate);
        timeLabel_ = Label::createWithTTF("Next Spin 00:00:00", "ARLRDBD.ttf", 40);
        if (timeLabel_) {
            timeLabel_->setTextColor(Color4B(255, 255, 255, 255));
            timeLabel_->enableBold();
            timeLabel_->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
            plate->addChild(timeLabel_);
        }
    }

    const Rect buttonRect(0, 0, 387, 84);
    spinAgainFrame_ = SpriteFrame::create("EarnCoin_Spin_Again.png", buttonRect);
    getSpinFrame_ = SpriteFrame::create("EarnCoin_Get_Spin.png", buttonRect);
    // The button shows one of the two frames at a time, so the other needs a reference of its own
    // to live until setVideoButtonFrame swaps it in.
    if (spinAgainFrame_) spinAgainFrame_->retain();
    if (getSpinFrame_) getSpinFrame_->retain();
    if (spinAgainFrame_) {
        Sprite* normal = Sprite::createWithSpriteFrame(spinAgainFrame_);
        Sprite* pressed = Sprite::createWithSpriteFrame(spinAgainFrame_);
        Sprite* disabled = Sprite::createWithSpriteFrame(spinAgainFrame_);
        normal->setOpacity(240);
        pressed->setOpacity(150);
        videoButton_ = MenuItemSprite::create(normal, pressed, disabled, [this](Ref* sender) { menuSpinCallback(sender); });
    }
    if (videoButton_) {
        videoButton_->setTag(kVideoTag);
        videoButton_->setPosition(320, 430);
        videoButton_->setScale(scale);
        // This button does not come from makeButton, so the retain and the list entry that the
        // destructor counts on are made by hand.
        videoButton_->retain();
        doneItems_.push_back(videoButton_);
        const Size size = videoButton_->getContentSize();
        if (Sprite* badge = Sprite::create("MN_red.png")) {
            badge->setPosition(size.width - 13, size.height - 13);
            videoButton_->addChild(badge, 5);
            badgeLabel_ = Label::createWithTTF(std::to_string(avalableNoOfChanceToViewVideoForSpin), "ARLRDBD.ttf", 36);
            if (badgeLabel_) {
                badgeLabel_->setTextColor(Color4B(255, 255, 255, 255));
                badgeLabel_->enableBold();
                badgeLabel_->setPosition(badge->getContentSize().width / 2, badge->getContentSize().height / 2);
                badge->addChild(badgeLabel_);
            }
        }
        if (Sprite* icon = Sprite::create("MN_media1.png")) {
            // On the button's left end, beside the caption.
            icon->setPosition(size.height * 0.62f, size.height * 0.5f);
            icon->setRotation(-10);
            if (Action* blink = mediaBlink()) icon->runAction(blink);
            videoButton_->addChild(icon, 5);
        }
    }
    MenuItem* close = makeButton("EarnCoin_close.png", kLeaveTag, &DailyReward::menuSpinCallback, doneItems_);
    if (close) close->setPosition(582, 762);  // inside the popup's top right corner
    addMenu(doneLayer_, {videoButton_, close});
}

void DailyReward::setVideoButtonFrame(SpriteFrame* frame) {
    if (!videoButton_ || !frame) return;
    // All three images change together, or a pressed or disabled button would still show the other
    // picture.
    for (Node* image : {videoButton_->getNormalImage(), videoButton_->getSelectedImage(), videoButton_->getDisabledImage()})
        if (auto* sprite = dynamic_cast<Sprite*>(image)) sprite->setSpriteFrame(frame);
}

// The argument is not used: isSpinEnable alone decides between the wheel and the waiting panel.
void DailyReward::showSpinWheel(bool) {
    closeAllowed_ = true;
    if (!isSpinEnable) {
        showSpinWheelDonePopup(1);
        return;
    }
    // The countdown is held while the wheel is open; stopAtCurrentAngle sets it going again once
    // the spin is paid.
    CommanBridge::getInstance()->pauseSpinTimer();
    // The confirmation popup may be open when update finds the countdown over, so it is hidden
    // here as well.
    confirmLayer_->setScale(0.0f);
    doneLayer_->setScale(0.0f);
    spinAllowed_ = true;
    if (sideArrow_) {
        // spinWheel takes away both the scale and the visibility, so both have to be given back.
        sideArrow_->setScale(layoutScale());
        sideArrow_->setVisible(true);
    }
    if (wheelBackButton_) wheelBackButton_->setScale(layoutScale());
    wheelLayer_->setScale(1.0f);
}

void DailyReward::menuSpinCallback(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item || videoPending_ || leaving_) return;
    // The side arrow always runs its own bounce; any other button in its press animation is busy.
    const size_t resting = item == sideArrow_ ? 1 : 0;
    if (item->getNumberOfRunningActions() != resting) return;
    switch (item->getTag()) {
        case kVideoTag:
            buttonClickAction(item);
            showVideoConfermetionPopup();
            return;
        case kLeaveTag:
            buttonClickAction(item);
            unscheduleUpdate();
            // update acts only on the results 1 and 2, so -1 leaves no old outcome behind for a
            // later video.
            AdNetwork::getInstance()->rewardAdResult = -1;
            scheduleOnce([this](float) { removePanel(); }, 0.2f, "removePanel");
            return;
        case kSpinTag:
            // Two buttons start the spin, and this flag keeps the second one out while the wheel
            // turns; the busy test above looks only at the pressed item.
            if (!spinAllowed_) return;
            buttonClickAction(item);
            spinAllowed_ = false;
            spinWheel();
            return;
        default: return;
    }
}

void DailyReward::spinWheel() {
    // Until the prize panel opens, the back key gets the toast from closeNode instead of leaving
    // the screen.
    closeAllowed_ = false;
    prize_ = 0;
    spinAllowed_ = false;
    if (wheelBackButton_) wheelBackButton_->setScale(0.0f);
    if (sideArrow_) {
        // Hidden, not only shrunk: a spin started from the arrow runs its press animation, which
        // ends by giving the arrow its scale back.
        sideArrow_->setScale(0.0f);
        sideArrow_->setVisible(false);
    }
    if (pointer_) {
        pointer_->runAction(RepeatForever::create(
            Sequence::create(RotateBy::create(0.5f, 10), RotateBy::create(0.5f, -10))));
    }
    speed_ = random(50, 70);
    log("Spin starts at speed %d", speed_);
    // The first step runs at once and the timer adds one every 0.1 seconds. A start speed of 50
    // makes 50 turning steps, and the 51st call, about 5 seconds in, finds 0 and stops the wheel.
    Rotation_chack();
    schedule([this](float) { Rotation_chack(); }, 0.1f, kStepKey);
}

void DailyReward::Rotation_chack() {
    if (speed_ != 0) {
        // The lock holds for 0.2 seconds, so the sound restarts on about every second step, and
        // the last 50 steps start none.
        if (speed_ >= 51 && !soundLock_) {
            soundLock_ = true;
            Audio::getInstance().stopAllEffects();
            Audio::getInstance().playEffect("bottlesound.mp3", false, 1.0f, 0.0f, 1.0f);
            scheduleOnce([this](float dt) { sound_true(dt); }, 0.2f, "sound_true");
        }
        if (wheel_) wheel_->runAction(RotateBy::create(0.1f, float(speed_)));
        // The angle is summed here rather than read from the sprite, whose RotateBy may lag
        // behind, so the prize does not depend on how far the drawing has come. The sum must be
        // taken before speed_ drops.
        wheelAngle_ += float(speed_);
        --speed_;
        return;
    }
    stopAtCurrentAngle();
}

void DailyReward::stopAtCurrentAngle() {
    const int position = spinStopPosition(wheelAngle_);
    const int index = 17 - position;
    // Position 16 rests at 0 instead of 360, so the angle does not build up from spin to spin.
    // Position 9 rests at 202.5, which floors to 202 and gives position 9 again.
    const float rest = position == 16 ? 0.0f : float(position) * 22.5f;
    if (wheel_) {
        // The last RotateBy may still be running. It is stopped and the summed angle set, so the
        // final short turn starts from the true place.
        wheel_->stopAllActions();
        wheel_->setRotation(std::fmod(wheelAngle_, 360.0f));
        wheel_->runAction(RotateTo::create(0.1f, rest));
    }
    wheelAngle_ = rest;
    unschedule(kStepKey);
    if (pointer_) {
        pointer_->stopAllActions();
        pointer_->setRotation(0);
    }
    prize_ = kSpinPrizes[index];
    log("Spin stops at position %d: %d coins", position, prize_);
    isSpinEnable = false;
    my_info.Coin = coinsAfterGain(my_info.Coin, prize_);
    // The countdown is saved in the prize's own flush: a kill between two flushes would leave the
    // spin disabled with no countdown to bring it back.
    CommanBridge* bridge = CommanBridge::getInstance();
    // A countdown with seconds left, as there may be after a spin earned by a video, goes through
    // addSpinTimerHours; only without one is a new countdown started.
    if (nextSpinSeconds != 0) bridge->addSpinTimerHours(nextSpinSeconds_value, false);
    else bridge->startSpinTimer(nextSpinSeconds_value, false);
    // Comes after the coins and the countdown have changed, so that the save takes in both.
    GameApp::updatedDataSetPlayer();
    Database::saveUserData();
    showSpinWheelDonePopup(2);
}

void DailyReward::sound_true(float) { soundLock_ = false; }

void DailyReward::showSpinWheelDonePopup(int type) {
    closeAllowed_ = true;
    confirmLayer_->setScale(0.0f);
    // update must run while this panel is open, since it redraws the countdown and notices its
    // end.
    scheduleUpdate();
    if (badgeLabel_) badgeLabel_->setString(std::to_string(avalableNoOfChanceToViewVideoForSpin));
    if (wonText_) wonText_->setString("YOU WON ! \n" + std::to_string(prize_) + " \nCoins");
    const bool videosLeft = avalableNoOfChanceToViewVideoForSpin >= 1;
    wheelLayer_->setScale(0.0f);
    doneLayer_->setScale(1.0f);
    if (videoButton_) {
        videoButton_->setEnabled(videosLeft);
        // Made visible first, because an earlier waiting panel with no videos left may have hidden
        // it.
        videoButton_->setVisible(true);
    }
    // Type 2 follows a spin; any other value gives the waiting panel. With no videos left the
    // button stays visible but disabled after a spin, and is hidden while waiting.
    if (type == 2) {
        if (wonCoin_) wonCoin_->setScale(layoutScale());
        if (wonText_) wonText_->setScale(layoutScale());
        if (videoCoin_) videoCoin_->setScale(0.0f);
        setVideoButtonFrame(spinAgainFrame_);
        if (!videosLeft && videoButton_ && videoButton_->getSelectedImage()) videoButton_->getSelectedImage()->setOpacity(150);
    } else {
        if (wonCoin_) wonCoin_->setScale(0.0f);
        if (wonText_) wonText_->setScale(0.0f);
        setVideoButtonFrame(getSpinFrame_);
        if (!videosLeft && videoButton_) videoButton_->setVisible(false);
        if (videoCoin_) videoCoin_->setScale(layoutScale());
    }
    showTimeLeft();
}

void DailyReward::showTimeLeft() {
    if (!timeLabel_) return;
    CommanBridge* bridge = CommanBridge::getInstance();
    int64_t left = nextSpinTime - bridge->getCurrentTime();
    // The clock can pass nextSpinTime before update reacts, so a negative rest is shown as zero.
    if (left < 0) left = 0;
    timeLabel_->setString("Next Spin " + bridge->getSecondsToHoures(left));
}

void DailyReward::menuVideoConfirmationCallback(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    if (!item || videoPending_ || leaving_ || !isIdle(item)) return;
    if (item->getTag() == kWatchTag) {
        buttonClickAction(item);
        CommanBridge* bridge = CommanBridge::getInstance();
        // Without a connection the method returns before anything is marked as pending, so the
        // popup stays usable.
        if (!bridge->isInternetConnected()) {
            bridge->showNetworkErrorMessage();
            return;
        }
        scheduleUpdate();
        showLoddingPanel();
        // From here both menu callbacks ignore presses until update sees a result. The flag is set
        // before the ad call, so a result that comes at once is already awaited.
        videoPending_ = true;
        AdNetwork::getInstance()->showRewardAd();
        return;
    }
    if (item->getTag() == kCloseConfirmTag) {
        buttonClickAction(item);
        closeVideoConfermetionPopup();
    }
}

void DailyReward::update(float) {
    AdNetwork* ads = AdNetwork::getInstance();
    if (videoPending_ && ads->rewardAdResult == 1) {
        hideLoddingPanel();
        unscheduleUpdate();
        ads->rewardAdResult = -1;
        videoPending_ = false;
        avalableNoOfChanceToViewVideoForSpin -= 1;
        CommanBridge* bridge = CommanBridge::getInstance();
        bridge->SetIntUserDefault("avalableNoOfChanceToViewVideoForSpin", avalableNoOfChanceToViewVideoForSpin);
        // Must be set before showSpinWheel, which would otherwise open the waiting panel. It also
        // keeps the countdown check below from running in this same call.
        isSpinEnable = true;
        bridge->SetBoolUserDefault("isSpinEnable", true);
        showSpinWheel(false);
    } else if (videoPending_ && ads->rewardAdResult == 2) {
        // Only a countdown that the wheel froze is started again: resuming a running one would
        // restart it from its whole length and so lengthen it.
        if (!isSpinTimerStart && nextSpinSeconds > 0) CommanBridge::getInstance()->resumeSpinTimer();
        unscheduleUpdate();
        ads->rewardAdResult = -1;
        videoPending_ = false;
        // A result of 2 earns no spin: the number of videos left stays as it is and the screen
        // closes.
        scheduleOnce([this](float) { removePanel(); }, 0.2f, "removePanel");
    }
    if (nextSpinSeconds != 0 && nextSpinTime != 0 && !isSpinEnable) {
        CommanBridge* bridge = CommanBridge::getInstance();
        if (bridge->getCurrentTime() < nextSpinTime) {
            showTimeLeft();
        } else {
            // The countdown has run out, so a spin is given without using up a video.
            bridge->stopSpinTimer();
            isSpinEnable = true;
            bridge->SetBoolUserDefault("isSpinEnable", true);
            showSpinWheel(false);
        }
    }
}

void DailyReward::onKeyReleased(KeyCode keyCode, Event*) {
    log("Key with keycode %d released", static_cast<int>(keyCode));
    if (keyCode != KeyCode::KEY_BACK || isReviewRunning) return;
    closeNode();
}

void DailyReward::closeNode() {
    if (closeAllowed_) {
        unscheduleUpdate();
        scheduleOnce([this](float) { removePanel(); }, 0.2f, "removePanel");
        return;
    }
    if (!toast_) return;
    // A second press during the toast starts it afresh instead of running two fades at once.
    toast_->stopAllActions();
    toast_->runAction(Sequence::create(FadeIn::create(0.1f), DelayTime::create(1.5f), FadeOut::create(0.5f)));
}

void DailyReward::removePanel() {
    // The 0.2 second delay leaves room for more than one request to close; without this guard a
    // second pop would take away the scene beneath as well.
    if (leaving_) return;
    leaving_ = true;
    node_spin = nullptr;
    Director::getInstance()->popScene();
}

void DailyReward::buttonClickAction(Node* item) { pressAnimation(item); }

void DailyReward::setToucheOn(float) { unlockTouches(); }

void DailyReward::setToucheOff(float t) { lockTouches(this, t); }

void DailyReward::showLoddingPanel() {
    if (loadingLayer_) loadingLayer_->setVisible(true);
}

void DailyReward::hideLoddingPanel() {
    if (loadingLayer_) loadingLayer_->setVisible(false);
}

void DailyReward::showVideoConfermetionPopup() {
    // update keeps running behind the popup, so the countdown can still end here and bring the
    // wheel up.
    doneLayer_->setScale(0.0f);
    confirmLayer_->setScale(1.0f);
}

void DailyReward::closeVideoConfermetionPopup() {
    confirmLayer_->setScale(0.0f);
    // The panel comes back as it was left, with no need to choose between its two variants again.
    doneLayer_->setScale(1.0f);
}
