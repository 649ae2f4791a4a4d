// Stand-in until the pass-and-play setup is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class LevelScreen_multiplayer {
public:
    static engine::Scene* createScene();
};
