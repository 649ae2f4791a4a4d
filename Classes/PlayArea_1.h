// Stand-in until the Ludo board against the computer is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class PlayArea_1 {
public:
    static engine::Scene* createScene();
};
