// The home screen, hub of the game: the profile strip (photo, coins, name, flag), the current game
// (Ludo or Snakes & Ladders) with the switch to the other, the three kinds of play, the earn panel
// (coin videos with their refill countdown, the daily spin with its countdown) and the icon
// buttons. It owns the home popup layer and the coin overlay as children, pushes the spin wheel
// over itself and replaces itself with the setup screens. Built anew on every return home; only
// the globals carry over.
//
// Input: one all-at-once touch handler tests the buttons in a fixed order (MainScreenInput.cpp).
// A handled tap locks all input for 0.5 s (1.5 s when it leads to another screen) through the
// engine's one event dispatcher; a button still running its press animation refuses a second
// tap; while a popup, the overlay, the wheel or the rating popup is open the screen ignores
// touches. Upkeep (MainScreenUpkeep.cpp) runs every frame: it redraws the strip after a close,
// runs both countdowns, and once per visit raises the lost-game and daily-bonus popups.
// Main thread only.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Action;
class Animation;
class ClippingNode;
class Event;
class Label;
class Scene;
class Sprite;
class Touch;
enum class KeyCode : int;
}
class LoginScene;
class ShopScreen;

class MainScreen : public engine::Layer {
public:
    // A scene holding a new home screen; without the layer when it cannot be initialised.
    static engine::Scene* createScene();
    bool init() override;
    const char* getClassName() const override { return "MainScreen"; }

    // ---- Building (MainScreen.cpp) ------------------------------------------------------------------
    void createTopPanel();
    void createLudoScreen();
    void createSnakeScreen();
    void createSelectionButton();
    void createEarnCoinPanel();
    // 1 Ludo, 2 Snakes & Ladders; stores GameMode, and any other value changes nothing else.
    void showGame(int game);
    // The background with a window the shape of the mask's opaque pixels; the photo, added to the
    // strip before it, shows through the window only.
    void Mask_Sprite(const std::string& maskPicture, const std::string& backgroundPicture, engine::Vec2 maskPosition,
                     engine::Vec2 clipPosition, bool inverted);
    // Runs a copy of each sequence with one randomly drawn ease (the same kind for both); b may be null.
    void runActionWithDiffrentEffect(engine::Sprite* a, engine::Action* actionA, engine::Sprite* b, engine::Action* actionB);

    // ---- Input (MainScreenInput.cpp) ----------------------------------------------------------------
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);
    // Locks all input now and unlocks it `delay` seconds later (0: only locks).
    void setToucheOff(float delay);
    void setToucheOn(float);
    void buttonClickAction(engine::Sprite* sprite);
    void goToLevel(float);
    void afterCaptured(bool succeeded, const std::string& path);

    // ---- Upkeep (MainScreenUpkeep.cpp) --------------------------------------------------------------
    void update(float dt) override;
    void updatePlayerData();
    void checkLoseGame(float);
    void checkDailyReward(float);
    void checkVersionCode(float);

    // ---- For tests and the driver --------------------------------------------------------------------
    LoginScene* getPopupLayer() const { return popupLayer; }
    ShopScreen* getShopLayer() const { return shopLayer; }
    bool popupShown() const { return isPopupShown; }
    bool shopShown() const { return isShopShown; }
    bool spinShown() const { return isSpinShown; }
    int getSelectedGameType() const { return selectedGameType; }
    // Every popup code this screen asked its popup layer for, in order.
    const std::vector<int>& getOpenedPopups() const { return openedPopups; }
    engine::Label* getVideoLabel() const { return videoLabel; }
    engine::Label* getSpinLabel() const { return spinLabel; }
    engine::Label* getCountLabel() const { return countLabel; }
    engine::Label* getCoinLabel() const { return coinLabel; }
    engine::Label* getNameLabel() const { return nameLabel; }
    engine::Sprite* getCountBadge() const { return countBadge; }
    engine::Sprite* getSpinLabelPanel() const { return spinLabelPanel; }
    engine::Sprite* getPhoto() const { return photo; }
    engine::Sprite* getPhotoFrame() const { return photoFrame; }
    engine::Sprite* getMoreCoinsButton() const { return moreCoinsButton; }
    engine::Sprite* getVideoButton() const { return videoButton; }
    engine::Sprite* getSpinButton() const { return spinButton; }
    engine::Sprite* getGameTypeButton(int type) const { return type >= 1 && type <= 3 ? gameTypeButton[type] : nullptr; }
    engine::Sprite* getComingSoonBadge() const { return comingSoonBadge; }
    engine::Sprite* getSettingButton() const { return settingButton; }
    engine::Sprite* getRateButton() const { return rateButton; }
    engine::Sprite* getShareButton() const { return shareButton; }
    engine::Sprite* getLikeButton() const { return likeButton; }
    engine::Sprite* getInviteButton() const { return inviteButton; }
    engine::Sprite* getLudoSwitch() const { return ludoSwitch; }
    engine::Sprite* getSnakeSwitch() const { return snakeSwitch; }
    engine::Layer* getLudoLayer() const { return ludoLayer; }
    engine::Layer* getSnakeLayer() const { return snakeLayer; }
    engine::Sprite* getFlag() const { return flag; }

    // The photo window's size in design units.
    static constexpr float kPhotoWidth = 73;
    static constexpr float kPhotoHeight = 88;

private:
    // Shows the photo text's picture (the placeholder when it is broken) at the window's size.
    void showPhoto(const std::string& photoText);
    void fitLabel(engine::Label* label, float maxWidth);
    void showVideoCountdown(int64_t remaining);
    void showVideosLeft();
    // Whether a tap at world point `p` lies on `element` (in its parent's space).
    bool hits(const engine::Node* element, const engine::Vec2& p) const;
    void openPopup(int code);

    bool isPopupShown = false;
    bool isShopShown = false;
    bool isSpinShown = false;
    LoginScene* popupLayer = nullptr;
    ShopScreen* shopLayer = nullptr;

    engine::Layer* ludoLayer = nullptr;
    engine::Layer* snakeLayer = nullptr;
    engine::Sprite* gameTypeButton[4] = {};  // 1..3
    engine::Sprite* comingSoonBadge = nullptr;

    engine::Layer* topPanel = nullptr;
    engine::Sprite* moreCoinsButton = nullptr;
    engine::Sprite* coinsPanel = nullptr;
    engine::Sprite* namePanel = nullptr;
    engine::Sprite* photoFrame = nullptr;
    engine::Sprite* photo = nullptr;
    engine::Sprite* flag = nullptr;
    engine::Label* coinLabel = nullptr;
    engine::Label* nameLabel = nullptr;

    engine::LayerColor* earnPanel = nullptr;
    engine::Label* videoLabel = nullptr;
    engine::Label* spinLabel = nullptr;
    engine::Label* countLabel = nullptr;
    engine::Sprite* videoButton = nullptr;
    engine::Sprite* spinButton = nullptr;
    engine::Sprite* countBadge = nullptr;
    engine::Sprite* spinLabelPanel = nullptr;
    engine::RefPtr<engine::Action> videoIconAction;
    engine::RefPtr<engine::Action> spinIconAction;
    engine::RefPtr<engine::Action> spinIconAction2;

    engine::RefPtr<engine::ClippingNode> backgroundClip;
    engine::Sprite* backgroundPicture = nullptr;
    engine::Sprite* ludoBackground = nullptr;
    engine::Sprite* snakeBackground = nullptr;
    engine::Sprite* ludoTitle = nullptr;
    engine::Sprite* snakeTitle = nullptr;

    engine::Sprite* settingButton = nullptr;
    engine::Sprite* rateButton = nullptr;
    engine::Sprite* shareButton = nullptr;
    engine::Sprite* likeButton = nullptr;
    engine::Sprite* ludoSwitch = nullptr;
    engine::Sprite* snakeSwitch = nullptr;
    engine::Sprite* inviteButton = nullptr;

    engine::RefPtr<engine::Animation> shineAnimation;
    engine::RefPtr<engine::Animation> shineAnimation2;

    int selectedGameType = 0;
    std::vector<int> openedPopups;
};
