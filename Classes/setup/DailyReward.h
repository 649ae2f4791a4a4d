// The daily spin wheel: a scene the home screen pushes over itself. While a free spin is allowed
// the player spins a wheel of sixteen coin prizes once; the prize is credited and saved and the
// countdown to the next free spin starts (or grows by an hour). While the countdown runs the
// scene shows the time left and offers an extra spin for each rewarded video, from an allowance.
// The countdown itself belongs to CommanBridge; this scene only calls it.
#pragma once
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace engine { class Label; class Menu; class MenuItem; class MenuItemSprite; class Ref; class Scene; class Sprite; class SpriteFrame; }

// Coins by prize index 1..16 (entry 0 unused).
extern const int kSpinPrizes[17];
// Where a wheel at `rotation` degrees (clockwise) stops: position 1..16, a whole turn being 16.
int spinStopPosition(float rotation);
// The prize of a stop position: the sector under the pointer is index 17 - position.
int spinPrizeForPosition(int position);
// Degrees a spin of starting speed `speed` turns: speed + (speed - 1) + ... + 1.
int spinTurnDegrees(int speed);

class DailyReward : public engine::Layer {
public:
    static engine::Scene* createScene();
    static DailyReward* create();
    ~DailyReward() override;
    bool init() override;
    const char* getClassName() const override { return "DailyReward"; }
    void update(float dt) override;

    void showSpinWheel(bool);
    void showSpinWheelDonePopup(int type);
    void spinWheel();
    void Rotation_chack();
    void sound_true(float);
    void menuSpinCallback(engine::Ref* sender);
    void menuVideoConfirmationCallback(engine::Ref* sender);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);
    void closeNode();
    void removePanel();
    void buttonClickAction(engine::Node* item);
    void setToucheOn(float);
    void setToucheOff(float t);
    void showLoddingPanel();
    void hideLoddingPanel();
    void showVideoConfermetionPopup();
    void closeVideoConfermetionPopup();
    void enableKeypad(float) {}

    int lastPrize() const { return prize_; }
    bool isSpinAllowed() const { return spinAllowed_; }
    bool isVideoPending() const { return videoPending_; }

private:
    void createVideoConfermetionPopup();
    void createLoddingPanel();
    void createSpinWheel();
    void createSpinWheelDonePopup();
    engine::MenuItem* makeButton(const char* picture, int tag, void (DailyReward::*handler)(engine::Ref*),
                                 std::vector<engine::MenuItem*>& list);
    void setVideoButtonFrame(engine::SpriteFrame* frame);
    void showTimeLeft();
    void stopAtCurrentAngle();

    bool closeAllowed_ = false;
    bool spinAllowed_ = false;
    int prize_ = 0;
    int speed_ = 0;
    bool soundLock_ = false;
    // A rewarded video asked for by this scene and not answered yet: only such an answer is taken,
    // and meanwhile the wheel and its buttons take no input.
    bool videoPending_ = false;
    bool leaving_ = false;
    // Where the wheel is headed: every step's degrees are added at once, so the stop reads the
    // whole turn even if the last step's animation has not finished.
    float wheelAngle_ = 0;

    engine::Sprite* toast_ = nullptr;
    engine::Node* confirmLayer_ = nullptr;
    engine::Node* loadingLayer_ = nullptr;
    engine::Node* wheelLayer_ = nullptr;
    engine::Node* doneLayer_ = nullptr;
    engine::Sprite* wheel_ = nullptr;
    engine::Sprite* pointer_ = nullptr;
    engine::MenuItem* spinButton_ = nullptr;
    engine::MenuItem* sideArrow_ = nullptr;
    engine::MenuItem* wheelBackButton_ = nullptr;
    engine::Sprite* wonCoin_ = nullptr;
    engine::Label* wonText_ = nullptr;
    engine::Sprite* videoCoin_ = nullptr;
    engine::Label* timeLabel_ = nullptr;
    engine::MenuItemSprite* videoButton_ = nullptr;
    engine::Label* badgeLabel_ = nullptr;
    engine::SpriteFrame* spinAgainFrame_ = nullptr;
    engine::SpriteFrame* getSpinFrame_ = nullptr;
    std::vector<engine::MenuItem*> confirmItems_, wheelItems_, doneItems_;  // retained while listed
};
