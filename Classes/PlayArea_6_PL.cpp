/*
 * Supplies ComingSoonScene with the name PlayArea_6_PL and a MainScreen callback.
 */
#include "PlayArea_6_PL.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* PlayArea_6_PL::createScene() { return ComingSoonScene::createScene("PlayArea_6_PL", [] { return MainScreen::createScene(); }); }
