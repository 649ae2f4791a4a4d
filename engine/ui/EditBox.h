// A text field: a nine-slice background stretched to the box's size, the text (or, while the
// text is empty, the placeholder in its own colour) shown by a child label inside the text area
// (the box less its left and right padding), and keyboard editing through the TextInput hub. Text
// wider than the area shows its end, where the cursor is, as a native field scrolls it; a wider
// placeholder shows its beginning. A tap on the box, openKeyboard(), or touchDownAction with an ENDED touch
// makes it the focused field; typed text, backspace and the return key then come to it until the
// return key, closeKeyboard(), another field taking the focus, hiding the box or leaving the
// scene ends the edit. The maximum length counts characters, not bytes: text beyond it is cut at
// a character boundary, typed or set. The delegate hears the edit begin, each change of the text
// by the keyboard, the return key and the end of the edit (setText from code is not reported).
#pragma once
#include <string>

#include "Widget.h"
#include "engine/scene/TextInput.h"

namespace engine {
class Label;
}

namespace engine::ui {

class EditBox;
class Scale9Sprite;

class EditBoxDelegate {
public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox*) {}
    virtual void editBoxEditingDidEnd(EditBox*) {}
    virtual void editBoxTextChanged(EditBox*, const std::string& /*text*/) {}
    virtual void editBoxReturn(EditBox*) {}
};

class EditBox : public Widget, public TextInputTarget {
public:
    enum class InputMode { ANY, SINGLE_LINE };
    enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

    // Null when the background picture cannot be loaded.
    static EditBox* create(const Size& size, const std::string& backgroundFile);
    static EditBox* create(const Size& size, Scale9Sprite* background);
    using Widget::init;
    bool init(const Size& size, Scale9Sprite* background);
    ~EditBox() override;
    const char* getClassName() const override { return "EditBox"; }
    // Reports the shown text: the text, or the placeholder while it is empty.
    void describe(NodeDescription& d) const override;

    void setText(const std::string& text);
    const std::string& getText() const { return text_; }
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    // A file name ending in .ttf or .otf is a font file; any other name is a system font.
    void setFont(const std::string& name, float size);
    void setFontName(const std::string& name) { setFont(name, fontSize_); }
    void setFontSize(float size) { setFont(fontName_, size); }
    void setFontColor(const Color3B& color);
    void setFontColor(const Color4B& color);
    const Color4B& getFontColor() const { return fontColor_; }
    void setPlaceholderFont(const std::string& name, float size);
    void setPlaceholderFontColor(const Color3B& color);
    void setPlaceholderFontColor(const Color4B& color);
    const Color4B& getPlaceholderFontColor() const { return placeholderColor_; }
    // Characters; 0 or less for no limit. Lowering it cuts the current text.
    void setMaxLength(int characters);
    int getMaxLength() const { return maxLength_; }
    // The room kept clear at each side of the text, in the box's units (10 by default): badges or
    // frames drawn on the box stay out of the text's way.
    void setTextPadding(float left, float right);
    float getTextPaddingLeft() const { return paddingLeft_; }
    float getTextPaddingRight() const { return paddingRight_; }
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setReturnType(KeyboardReturnType type) { returnType_ = type; }
    KeyboardReturnType getReturnType() const { return returnType_; }
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return editing_; }
    // What a touch on the box does: the ENDED phase opens the keyboard; other phases do nothing.
    void touchDownAction(Ref* sender, TouchEventType type);

    void setVisible(bool visible) override;
    void setContentSize(const Size& size) override;
    void onExit() override;
    void visit(DrawList& list, const AffineTransform& parentToWorld) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

    // TextInputTarget.
    void onInsertText(const std::string& utf8) override;
    void onDeleteBackward() override;
    void onPressDone() override;
    void onFocusLost() override;

protected:
    void releaseUpEvent() override;

private:
    // Clean UTF-8, no line breaks in single-line mode, at most the maximum length.
    std::string fitted(const std::string& text) const;
    void replaceLabel(Label*& slot, Label* label);
    void refreshLabels();
    void drawText(DrawList& list, const AffineTransform& nodeToWorld);
    void notifyTextChanged();

    Scale9Sprite* background_ = nullptr;
    // Children, drawn by the box last and clipped to it, over its frames and buttons.
    Label* textLabel_ = nullptr;
    Label* placeholderLabel_ = nullptr;
    std::string text_, placeholder_;
    std::string fontName_ = "Arial", placeholderFontName_ = "Arial";
    float fontSize_ = 20, placeholderFontSize_ = 20;
    float paddingLeft_ = 10, paddingRight_ = 10;
    Color4B fontColor_ = Color4B::WHITE;
    Color4B placeholderColor_{166, 166, 166, 255};
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::ANY;
    KeyboardReturnType returnType_ = KeyboardReturnType::DEFAULT;
    EditBoxDelegate* delegate_ = nullptr;
    bool editing_ = false;
};

}  // namespace engine::ui
