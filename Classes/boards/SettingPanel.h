// The corner menu of every board: a gear that unfolds home, sound and share to its right.
// Home leads to the setup screen of the kind of game being played, sound switches music and
// effects together, share captures the screen for the host's share sheet (one share at a
// time: a tap while one runs is refused outright). Boards switch all four items off while
// their own popups are up (disableAll / enableAll).
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Animation;
class EventListenerKeyboard;
class Menu;
class MenuItemImage;
class Scene;
}  // namespace engine

class SettingPanel : public engine::Layer {
public:
    static SettingPanel* create();
    static engine::Scene* createScene();
    bool init() override;
    const char* getClassName() const override { return "SettingPanel"; }

    void enableAll();
    void disableAll();
    void enablePanel(float = 0);
    void disablePanel();
    void hidePanel();
    void showPanel();
    void navigationLevel(float = 0);
    void afterCaptured(bool ok, const std::string& file);
    void enableKeypad(float = 0);
    void settingAction(engine::Ref* sender);
    void jellyEffect(engine::Node* item);
    void CallShare() {}

    engine::MenuItemImage* item(int tag) const;  // 101 gear .. 104 share
    bool isOpen() const { return open == 1; }

private:
    void holdButtons();  // home, sound and share off, back on after 0.3 s

    engine::EventListenerKeyboard* keyListener = nullptr;
    engine::RefPtr<engine::Animation> shineAnimation;
    engine::MenuItemImage* items[10] = {};
    engine::Menu* menu = nullptr;
    int open = 0;
    int slideDirection = 2;
    float gearX = 0;
    float gearY = 0;
};
