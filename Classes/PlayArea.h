// Stand-in until the Ludo board is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class PlayArea {
public:
    static engine::Scene* createScene();
};
