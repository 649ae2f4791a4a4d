// A short loading scene: the splash picture with the loading animation, an interstitial asked
// for after half a second, and after one second the scene named by `sceneName`. Nothing in the
// game opens it yet; it is kept ready for screens that want a pause with an advertisement.
#pragma once
#include "engine/scene/Layer.h"

namespace engine { class Scene; }

// Where the loading scene goes: 1 home, 3 the pass-and-play board, 4 back to the scene below,
// anything else the setup screen against the computer.
extern int sceneName;

class LoadingScreen : public engine::Layer {
public:
    // Stores `target` in sceneName; the scene is returned without its layer when that fails.
    static engine::Scene* createScene(int target);
    bool init() override;
    const char* getClassName() const override { return "LoadingScreen"; }

    void showAd();
    void gotoHome();
};
