// Where typed text goes: one hub that the window backend (SDL text input) and the automation
// driver (`type TEXT`, `key done`, `key backspace`) feed, and that hands the text to the one
// focused target (an edit box). With no target focused, input is dropped.
#pragma once
#include <functional>
#include <string>

namespace engine {

// Anything that can take keyboard text. The hub only points at it; a target must call
// TextInput::getInstance().release(this) before it goes away.
class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    virtual void onInsertText(const std::string& utf8) = 0;
    virtual void onDeleteBackward() = 0;
    virtual void onPressDone() = 0;
    // The hub took the focus away (another target was focused); the target ends its editing.
    virtual void onFocusLost() = 0;
};

class TextInput {
public:
    static TextInput& getInstance();

    TextInputTarget* focused() const { return focused_; }
    // Focuses `target`; the previous target, if another, hears onFocusLost first.
    void focus(TextInputTarget* target);
    // Drops the focus if `target` holds it (no callback to the target).
    void release(TextInputTarget* target);

    // Backend and driver entries; each is a no-op without a focused target.
    void insertText(const std::string& utf8);
    void deleteBackward();
    void pressDone();

    // Told true when a target takes the focus and false when none has it (the SDL backend starts
    // and stops its text input here).
    void setKeyboardListener(std::function<void(bool open)> listener) { keyboardListener_ = std::move(listener); }
    bool isKeyboardOpen() const { return focused_ != nullptr; }

private:
    TextInput() = default;
    void notifyKeyboard(bool wasOpen);

    TextInputTarget* focused_ = nullptr;
    std::function<void(bool)> keyboardListener_;
};

}  // namespace engine
