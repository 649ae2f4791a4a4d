// Stand-in until the setup against the computer is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class LevelScreen_computer {
public:
    static engine::Scene* createScene();
};
