// Stand-in until the five-colour board is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class PlayArea_5_PL {
public:
    static engine::Scene* createScene();
};
