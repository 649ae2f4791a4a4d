// The bench scene of the multiplayer connection: connects, creates or joins the room "testroom",
// prints rooms and players into an on-screen log, shows every player's touches as particle bursts
// on all devices of the room, and opens the online board once the room holds TotalNoPlayer
// players. No screen opens it; its test does.
#pragma once
#include <string>
#include <vector>

#include "engine/scene/Layer.h"

namespace engine {
class Label;
class Menu;
class MenuItemLabel;
class Scene;

class Touch;
class Event;
namespace ui { class ScrollView; }
}  // namespace engine

class MultyDemo : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MultyDemo* create();
    bool init() override;
    const char* getClassName() const override { return "MultyDemo"; }

    void menuButtonCallback(engine::Ref* sender);
    void menuOptionCallback(engine::Ref* sender);
    void connectNetwork();
    void disConnectNetwork();
    void createRoom();
    void joinRoom();
    void reJoinRoom();
    void leaveRoom();
    void roomList();
    void playerList();
    void printCurrentRoomInfo();
    void printLog(const std::string& text);
    void addlable(int nr, const std::string& text);
    void showLoddingMessage(bool show, const std::string& text);
    void addParticle(int kind, float x, float y);

    void update(float dt) override;
    void connectNetworkDone();
    void joinRoomDone();
    void leaveRoomDone();
    void disConnectNetworkDone();
    void createRoomDone() {}
    void updatePlayerInfo();
    void startPlay(float dt);

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onKeyReleased(int keyCode);

    // For tests.
    engine::MenuItemLabel* commandItem(int position) const { return commandItems[position]; }
    engine::Label* playerLabel(int nr) const { return nr >= 1 && nr <= 4 ? playerLabels[nr] : nullptr; }
    const std::string& logText() const;
    bool connectedStepDone() const { return isConnected; }
    bool joinedStepDone() const { return isJoined; }

private:
    void setCommandsEnabled(int from, int to, bool on);

    engine::Label* statusLabel = nullptr;
    engine::ui::ScrollView* logView = nullptr;
    engine::Label* logLabel = nullptr;
    engine::MenuItemLabel* commandItems[6] = {};
    engine::Menu* commandMenu = nullptr;
    engine::Menu* optionMenu = nullptr;
    engine::Label* playerLabels[5] = {};
    bool isConnected = false;
    bool isJoined = false;
};
