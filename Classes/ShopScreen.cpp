/*
 * Makes a bare autoreleased layer whose panel call touches nothing but the log and the shared
 * global node_shop.
 */
#include "ShopScreen.h"

#include "GameGlobals.h"
#include "engine/base/Log.h"

ShopScreen* ShopScreen::create() { return engine::createAutoreleased<ShopScreen>(); }

bool ShopScreen::init() { return engine::Layer::init(); }

void ShopScreen::showSpecificPopup(int code) {
    engine::log("Shop panel %d is not built yet", code);
    // A marker that points to some other layer is left alone.
    if (node_shop == this) node_shop = nullptr;
}
