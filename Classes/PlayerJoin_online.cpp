/*
 * Gives ComingSoonScene the name PlayerJoin_online and a callback that builds MainScreen.
 */
#include "PlayerJoin_online.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* PlayerJoin_online::createScene() { return ComingSoonScene::createScene("PlayerJoin_online", [] { return MainScreen::createScene(); }); }
