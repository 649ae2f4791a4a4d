// The root of a screen's node tree; the director runs one scene at a time (with a stack for push
// and pop). A scene covers the visible area and ignores its anchor.
#pragma once
#include "Node.h"

namespace engine {

class Scene : public Node {
public:
    static Scene* create();
    bool init() override;
    const char* getClassName() const override { return "Scene"; }
};

}  // namespace engine
