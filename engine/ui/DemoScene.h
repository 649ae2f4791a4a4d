// A scene with one of each engine widget (button, check box, image view, list and scroll views,
// edit box, clipping node, progress timer, particles) beside a sprite, a label and a menu, so a
// person can try them in the window. Its pictures are drawn in memory, so it needs no art. The
// driver shows it until the game has a first scene of its own.
#pragma once
#include "engine/scene/Scene.h"

namespace engine {

class DemoScene {
public:
    static Scene* createScene();
};

}  // namespace engine
