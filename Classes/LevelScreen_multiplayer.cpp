/*
 * Leads back to MainScreen through a callback handed to ComingSoonScene along with the name.
 */
#include "LevelScreen_multiplayer.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* LevelScreen_multiplayer::createScene() { return ComingSoonScene::createScene("LevelScreen_multiplayer", [] { return MainScreen::createScene(); }); }
