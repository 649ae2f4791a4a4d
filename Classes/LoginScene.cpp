/*
 * Makes a bare autoreleased layer whose popup call touches nothing but the log and the shared
 * global node.
 */
#include "LoginScene.h"

#include "GameGlobals.h"
#include "engine/base/Log.h"

LoginScene* LoginScene::create() { return engine::createAutoreleased<LoginScene>(); }

bool LoginScene::init() { return engine::Layer::init(); }

void LoginScene::showSpecificPopup(int code) {
    engine::log("Popup %d is not built yet", code);
    // A marker that points to some other layer is left alone.
    if (node == this) node = nullptr;
}
