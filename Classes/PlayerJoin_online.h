// Stand-in until the online waiting room is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class PlayerJoin_online {
public:
    static engine::Scene* createScene();
};
