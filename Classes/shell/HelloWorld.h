// A scene for trying the social-network bridge by hand: log in and out, ask for the player's
// profile, fetch the friends, and invite ticked friends from a dialog. Nothing in the game
// opens it; a developer (or a test) runs it with HelloWorld::createScene().
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Scene.h"
#include "engine/ui/CheckBox.h"

namespace engine {
class Menu;
class MenuItemLabel;
}

class HelloWorld : public engine::Scene {
public:
    // A new, initialised scene; null when its initialisation fails.
    static HelloWorld* createScene();
    bool init() override;
    const char* getClassName() const override { return "HelloWorld"; }
    void onEnter() override;
    void update(float dt) override;

    void menuButtonCallback(engine::Ref* sender);
    void displayPlayerDetail();
    void showInviteDialog();
    void updateMyData();
    void createInviteDialog();
    void onButtonCancel(engine::Ref* sender);
    void onButtonInvite(engine::Ref* sender);
    void onCheckBoxState(engine::Ref* sender, engine::ui::CheckBox::EventType type);
    void showInviteableFriends();

    // Button tags, from left to right (106 and 107 have a text but no button).
    enum ButtonTag { kLogin = 101, kLogout, kGetMyInfo, kGetFriendList, kRefreshFriendList, kInviteFriend, kGetUserInfoDatabase };
    static constexpr int kFirstFriendTickTag = 1000;

    engine::Menu* getButtonMenu() const { return menu_; }
    engine::Node* getDataLayer() const { return dataLayer_; }
    engine::Node* getInviteDialog() const { return inviteDialog_; }
    const std::vector<int>& getTickedFriends() const { return tickedFriends_; }

private:
    std::string buttonTexts_[10];
    std::vector<engine::MenuItemLabel*> items_;  // owned by menu_
    engine::Menu* menu_ = nullptr;
    bool loggedIn_ = false;
    engine::Node* dataLayer_ = nullptr;
    engine::Node* inviteDialog_ = nullptr;
    engine::Node* friendRows_ = nullptr;
    std::vector<std::string> rowUids_;  // user id of each row, in the dialog's order
    std::string inviteTitle_ = "Let's Play Ludo";
    std::string inviteText_ = "Hello Its amazing game. lets play it with me.";
    std::vector<int> tickedFriends_;  // row positions, in the order they were ticked
};
