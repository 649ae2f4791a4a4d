// A stand-in screen for one that is not built yet: it names the screen it stands for, and a tap
// or the back key goes to the screen given as the way back, so no road of taps ends in a dead end.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Layer.h"

namespace engine { class Scene; }

class ComingSoonScene : public engine::Layer {
public:
    using SceneFactory = std::function<engine::Scene*()>;
    // `standsFor` is the class of the missing screen (shown and named in dumps); `back` is the
    // way out (empty: the host's exit question).
    static engine::Scene* createScene(const std::string& standsFor, SceneFactory back);
    using engine::Layer::init;
    bool init(const std::string& standsFor, SceneFactory back);
    const char* getClassName() const override { return "ComingSoonScene"; }
    const std::string& standsFor() const { return standsFor_; }

private:
    void leave();
    std::string standsFor_;
    SceneFactory back_;
    bool leaving_ = false;
};
