// Stand-in until the online setup is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class LevelScreen_online {
public:
    static engine::Scene* createScene();
};
