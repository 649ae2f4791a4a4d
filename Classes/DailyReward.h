// Stand-in until the daily spin wheel is built: its scene factory opens a placeholder with a way back.
#pragma once

namespace engine { class Scene; }

class DailyReward {
public:
    static engine::Scene* createScene();
};
