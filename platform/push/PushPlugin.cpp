/*
 * Keeps one shared push object whose start step logs once and does nothing on later calls.
 */
#include "platform/push/PushPlugin.h"

#include "engine/base/Log.h"

namespace platform::push {

PushPlugin& PushPlugin::getInstance() {
    static PushPlugin instance;
    return instance;
}

void PushPlugin::init() {
    if (initialised_) return;
    initialised_ = true;
    engine::log("Push plug-in started");
}

}  // namespace platform::push
