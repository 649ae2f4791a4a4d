/*
 * Supplies ComingSoonScene with the name PlayArea_5_PL and a MainScreen callback.
 */
#include "PlayArea_5_PL.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* PlayArea_5_PL::createScene() { return ComingSoonScene::createScene("PlayArea_5_PL", [] { return MainScreen::createScene(); }); }
