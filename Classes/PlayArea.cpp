/*
 * Supplies ComingSoonScene with its name and a callback that builds MainScreen.
 */
#include "PlayArea.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* PlayArea::createScene() { return ComingSoonScene::createScene("PlayArea", [] { return MainScreen::createScene(); }); }
