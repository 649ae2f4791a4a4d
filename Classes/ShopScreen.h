// Stand-in until the coin overlay is built: a layer that can be created and asked to open a panel
// by its code; it logs the request and clears the open-overlay marker, so callers go on.
#pragma once
#include "engine/scene/Layer.h"

class ShopScreen : public engine::Layer {
public:
    static ShopScreen* create();
    bool init() override;
    const char* getClassName() const override { return "ShopScreen"; }
    void showSpecificPopup(int code);
};
