/*
 * Supplies ComingSoonScene with the name PlayArea_Snack and a MainScreen callback.
 */
#include "PlayArea_Snack.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* PlayArea_Snack::createScene() { return ComingSoonScene::createScene("PlayArea_Snack", [] { return MainScreen::createScene(); }); }
