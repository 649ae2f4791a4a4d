// Stand-in until the home screen is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class MainScreen {
public:
    static engine::Scene* createScene();
};
