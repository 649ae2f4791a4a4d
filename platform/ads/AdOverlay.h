// What the advertising stand-ins put on screen, so a person sees what the game asks for: a
// full-screen placeholder with a countdown and a close button for an interstitial or a video,
// and a coloured strip for a banner. Both sit over the running scene at a high z-order and keep
// their size on the window while a banner rescale shrinks the scene under them.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
}

namespace platform::ads {

// Above every screen and popup of the game.
constexpr int kAdOverlayZOrder = 100000;

// Keeps a node covering the same window area when its parent scene is rescaled.
void followWindowArea(engine::Node* overlay, float bottomInWorld);

class AdScreenNode : public engine::LayerColor {
public:
    // `onClose(countdownOver)` runs when the close button is pressed.
    static AdScreenNode* create(const std::string& title, float countdownSeconds, std::function<void(bool)> onClose);
    using engine::LayerColor::init;
    bool init(const std::string& title, float countdownSeconds, std::function<void(bool)> onClose);
    const char* getClassName() const override { return "AdScreenNode"; }
    ~AdScreenNode() override;

    // Adds it to the running scene (nothing happens without one).
    void showOverRunningScene();
    bool isCountdownOver() const { return remaining_ <= 0; }
    float getRemainingSeconds() const { return remaining_ > 0 ? remaining_ : 0; }
    // The close button's box in world coordinates, for tests that tap it.
    engine::Rect getCloseButtonWorldBox() const;
    void update(float dt) override;
    void onEnter() override;

private:
    void refreshCountdownText();

    float remaining_ = 0;
    std::function<void(bool)> onClose_;
    engine::LayerColor* closeButton_ = nullptr;
    engine::Node* countdownLabel_ = nullptr;
    engine::EventListenerTouchOneByOne* listener_ = nullptr;
};

class AdBannerNode : public engine::LayerColor {
public:
    static AdBannerNode* create(float heightPixels, const std::string& title);
    using engine::LayerColor::init;
    bool init(float heightPixels, const std::string& title);
    const char* getClassName() const override { return "AdBannerNode"; }
    void showOverRunningScene();
    void update(float dt) override;
    void onEnter() override;
};

}  // namespace platform::ads
