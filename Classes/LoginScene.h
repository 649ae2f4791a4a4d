// Stand-in until the home popup layer is built: a layer that can be created and asked to open a
// popup by its code; it logs the request and clears the open-popup marker, so callers go on.
#pragma once
#include "engine/scene/Layer.h"

class LoginScene : public engine::Layer {
public:
    static LoginScene* create();
    bool init() override;
    const char* getClassName() const override { return "LoginScene"; }
    void showSpecificPopup(int code);
};
