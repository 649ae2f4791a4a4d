// Stand-in until the six-colour board is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class PlayArea_6_PL {
public:
    static engine::Scene* createScene();
};
