/*
 * Moves one focus pointer between targets and tells the keyboard listener only when focus goes
 * from none to some or back, so handing it from one target to another sends nothing.
 */
#include "TextInput.h"

namespace engine {

TextInput& TextInput::getInstance() {
    static TextInput instance;
    return instance;
}

void TextInput::notifyKeyboard(bool wasOpen) {
    const bool open = focused_ != nullptr;
    if (open != wasOpen && keyboardListener_) keyboardListener_(open);
}

void TextInput::focus(TextInputTarget* target) {
    if (target == focused_) return;
    const bool wasOpen = focused_ != nullptr;
    TextInputTarget* previous = focused_;
    // Set before onFocusLost, so a target that calls release(this) from that handler no longer
    // matches and leaves the new focus alone.
    focused_ = target;
    if (previous) previous->onFocusLost();
    notifyKeyboard(wasOpen);
}

void TextInput::release(TextInputTarget* target) {
    if (!target || target != focused_) return;
    focused_ = nullptr;
    notifyKeyboard(true);
}

void TextInput::insertText(const std::string& utf8) {
    if (focused_ && !utf8.empty()) focused_->onInsertText(utf8);
}

void TextInput::deleteBackward() {
    if (focused_) focused_->onDeleteBackward();
}

void TextInput::pressDone() {
    if (focused_) focused_->onPressDone();
}

}  // namespace engine
