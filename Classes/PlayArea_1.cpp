/*
 * Supplies ComingSoonScene with the name PlayArea_1 and a MainScreen callback.
 */
#include "PlayArea_1.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* PlayArea_1::createScene() { return ComingSoonScene::createScene("PlayArea_1", [] { return MainScreen::createScene(); }); }
