/*
 * Hands ComingSoonScene a null callback, so it names no scene to return to.
 */
#include "MainScreen.h"

#include "ComingSoonScene.h"

engine::Scene* MainScreen::createScene() { return ComingSoonScene::createScene("MainScreen", nullptr); }
