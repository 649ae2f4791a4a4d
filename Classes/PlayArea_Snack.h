// Stand-in until the Snakes & Ladders board is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class PlayArea_Snack {
public:
    static engine::Scene* createScene();
};
