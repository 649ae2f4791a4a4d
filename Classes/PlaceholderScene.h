// The first scene the launch opens while no splash screen is wired in: a plain coloured layer
// covering the visible area, so the driver and the tests see a running scene after the launch.
#pragma once
#include "engine/scene/Layer.h"

namespace engine { class Scene; }

class PlaceholderScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static PlaceholderScene* create();
    bool init() override;
    const char* getClassName() const override { return "PlaceholderScene"; }
};
