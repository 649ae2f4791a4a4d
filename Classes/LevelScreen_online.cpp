/*
 * Hands ComingSoonScene a name and a callback whose result is a MainScreen scene.
 */
#include "LevelScreen_online.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* LevelScreen_online::createScene() { return ComingSoonScene::createScene("LevelScreen_online", [] { return MainScreen::createScene(); }); }
