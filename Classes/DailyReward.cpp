/*
 * Gives ComingSoonScene a callback that builds MainScreen, not a finished scene.
 */
#include "DailyReward.h"

#include "ComingSoonScene.h"
#include "MainScreen.h"

engine::Scene* DailyReward::createScene() { return ComingSoonScene::createScene("DailyReward", [] { return MainScreen::createScene(); }); }
