// The UTF-8 helpers live in engine/base (the settings store needs them too); text-entry code may
// keep reaching them here, under engine::ui.
#pragma once
#include "engine/base/Utf8.h"

namespace engine::ui {
using engine::utf8IsValid;
using engine::utf8Length;
using engine::utf8PopBack;
using engine::utf8Prefix;
using engine::utf8Sanitize;
}  // namespace engine::ui
