// The first scene of every launch: the splash picture with a small loading animation. Half a
// second in it fills the texture cache with every picture of the game in one frame (the
// animation stands still meanwhile); at 1.5 s it starts the advertising plug-ins and the music
// and hands over to the home screen. It takes no input: touches and the back key do nothing.
#pragma once
#include "engine/scene/Layer.h"

namespace engine {
class Scene;
class Sprite;
}

class SplashScreen : public engine::Layer {
public:
    // A scene holding a new splash layer; when the layer cannot be initialised the scene is
    // returned without it (and nothing ever leaves it).
    static engine::Scene* createScene();
    bool init() override;
    const char* getClassName() const override { return "SplashScreen"; }

    // Loads every picture (despite its name, pictures only); runs once, 0.5 s after the start.
    void Load_Spine_Data(float);
    // Starts the plug-ins and the music and replaces this scene with the home screen; 1.5 s.
    void gotoHome(float);

    // How many pictures the preload put into the cache (0 before it ran).
    size_t getPreloadedCount() const { return preloaded_; }
    bool hasPreloaded() const { return preloadDone_; }

private:
    engine::Sprite* splashPicture_ = nullptr;
    engine::Sprite* loadingAnimation_ = nullptr;
    size_t preloaded_ = 0;
    bool preloadDone_ = false;
    bool leaving_ = false;
};

// Makes the splash screen the launch's first scene (the program's main() calls it).
void registerSplashScreenHooks();
