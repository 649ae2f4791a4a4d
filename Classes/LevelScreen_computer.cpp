/*
 * Gives ComingSoonScene its own class name and a callback that builds MainScreen.
 */
#include "LevelScreen_computer.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* LevelScreen_computer::createScene() { return ComingSoonScene::createScene("LevelScreen_computer", [] { return MainScreen::createScene(); }); }
