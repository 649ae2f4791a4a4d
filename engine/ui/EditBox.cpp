/*
 * Keeps the full text and placeholder as strings and shows width-limited copies of them on two
 * labels, which refreshLabels rebuilds after a change of text, font, colour, padding or size.
 * Typing arrives from the TextInput hub: onInsertText runs the joined text through fitted, stores
 * it, then notifyTextChanged updates the labels before telling the delegate. The editing_ flag
 * guards the keyboard handlers, so input outside an edit is ignored and an edit's end is reported
 * once. Methods that call the delegate hold a reference to the box, because a callback may drop
 * the last one.
 */
#include "EditBox.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "Scale9Sprite.h"
#include "engine/base/Utf8.h"
#include "engine/media/DrawList.h"
#include "engine/nodes/Label.h"

namespace engine::ui {

namespace {

// In the box's units; refreshLabels also takes it off the room for text.
constexpr float kCursorWidth = 2;
// The labels come after every other child: the dump lists them last, as they are drawn.
constexpr int kLabelZ = std::numeric_limits<int>::max();

// Compares the name's ending without regard to case, so "Title.TTF" counts as a font file. Only
// the name is lowered, so the endings passed in must be lower case.
bool isFontFile(const std::string& name) {
    auto endsWith = [&name](const char* ext) {
        const std::string e = ext;
        // Without this the unsigned subtraction below would wrap for a name shorter than the
        // ending.
        if (name.size() < e.size()) return false;
        for (size_t i = 0; i < e.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(name[name.size() - e.size() + i])) != e[i]) return false;
        return true;
    };
    return endsWith(".ttf") || endsWith(".otf");
}

// The caller owns the returned reference; replaceLabel takes it over. The left-middle anchor lets
// refreshLabels place a label by its left edge and the box's mid-height.
Label* makeLabel(const std::string& font, float size) {
    Label* label = isFontFile(font) ? Label::createWithTTF("", font, size) : Label::createWithSystemFont("", font, size);
    if (!label) return nullptr;
    label->retain();
    label->setAnchorPoint(Vec2(0, 0.5f));
    return label;
}

void addRect(DrawList& list, const AffineTransform& t, const Rect& r, const Color4B& color) {
    // Each corner is transformed on its own, so the quad follows a rotated or skewed box.
    const Vec2 corners[4] = {t.apply({r.getMinX(), r.getMinY()}), t.apply({r.getMaxX(), r.getMinY()}),
                             t.apply({r.getMinX(), r.getMaxY()}), t.apply({r.getMaxX(), r.getMaxY()})};
    list.addQuad(nullptr, corners, color, 0, 0, 1, 1);
}

}  // namespace

EditBox* EditBox::create(const Size& size, const std::string& backgroundFile) {
    Scale9Sprite* background = Scale9Sprite::create(backgroundFile);
    // Stops here because the other overload accepts a null background and would make a box without
    // one.
    if (!background) return nullptr;
    return create(size, background);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* background) {
    auto* box = new EditBox();
    if (!box->init(size, background)) {
        delete box;
        return nullptr;
    }
    box->autorelease();
    return box;
}

bool EditBox::init(const Size& size, Scale9Sprite* background) {
    Widget::init();
    if (background) {
        background_ = background;
        // The background is not added as a child, so this reference is what keeps it alive, and
        // visit and setContentSize must handle it by hand.
        background_->retain();
    }
    replaceLabel(textLabel_, makeLabel(fontName_, fontSize_));
    replaceLabel(placeholderLabel_, makeLabel(placeholderFontName_, placeholderFontSize_));
    setContentSize(size);
    setTouchEnabled(true);
    refreshLabels();
    return true;
}

EditBox::~EditBox() {
    // Leaves the hub first, so that it is not left pointing at a destroyed target.
    TextInput::getInstance().release(this);
    if (background_) background_->release();
    if (textLabel_) textLabel_->release();
    if (placeholderLabel_) placeholderLabel_->release();
}

void EditBox::describe(NodeDescription& d) const {
    d.hasText = true;
    d.text = text_.empty() ? placeholder_ : text_;
}

// ---------------------------------------------------------------------------------------------
// Text and looks

std::string EditBox::fitted(const std::string& text) const {
    // The order matters: cleaning first makes the character count reliable, and line breaks go
    // before the cut so they use up none of the limit. In single-line mode with a limit of 3,
    // "a\nbcd" becomes "abcd", then "abc".
    std::string clean = utf8Sanitize(text);
    if (inputMode_ == InputMode::SINGLE_LINE) {
        std::string oneLine;
        for (char c : clean)
            if (c != '\n' && c != '\r') oneLine += c;
        clean.swap(oneLine);
    }
    if (maxLength_ > 0 && utf8Length(clean) > size_t(maxLength_)) clean = utf8Prefix(clean, size_t(maxLength_));
    return clean;
}

void EditBox::setText(const std::string& text) {
    text_ = fitted(text);
    refreshLabels();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = utf8Sanitize(text);
    refreshLabels();
}

void EditBox::setFont(const std::string& name, float size) {
    fontName_ = name;
    fontSize_ = size;
    // If no label can be made, the old one stays in use.
    if (Label* label = makeLabel(name, size)) replaceLabel(textLabel_, label);
    refreshLabels();
}

void EditBox::setPlaceholderFont(const std::string& name, float size) {
    placeholderFontName_ = name;
    placeholderFontSize_ = size;
    if (Label* label = makeLabel(name, size)) replaceLabel(placeholderLabel_, label);
    refreshLabels();
}

// Takes over the caller's reference to the new label; a null label leaves the slot as it was. The
// new label is blank until refreshLabels runs.
void EditBox::replaceLabel(Label*& slot, Label* label) {
    if (!label) return;
    if (slot) {
        // The slot's own reference keeps the old label alive through its removal.
        removeChild(slot);
        slot->release();
    }
    slot = label;
    addChild(label, kLabelZ);
}

void EditBox::setFontColor(const Color3B& color) { setFontColor(Color4B(color, 255)); }

void EditBox::setFontColor(const Color4B& color) {
    fontColor_ = color;
    refreshLabels();
}

void EditBox::setPlaceholderFontColor(const Color3B& color) { setPlaceholderFontColor(Color4B(color, 255)); }

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    placeholderColor_ = color;
    refreshLabels();
}

void EditBox::setMaxLength(int characters) {
    maxLength_ = characters;
    text_ = fitted(text_);
    refreshLabels();
}

void EditBox::setTextPadding(float left, float right) {
    paddingLeft_ = std::max(0.0f, left);
    paddingRight_ = std::max(0.0f, right);
    refreshLabels();
}

void EditBox::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (background_) {
        background_->setAnchorPoint(Vec2::ZERO);
        background_->setPosition(0, 0);
        background_->setContentSize(size);
    }
    refreshLabels();
}

namespace {

// `text` on `label`, cut by whole characters until it is at most `width` wide: from the front
// when its end must show, else from the back.
void showFitted(Label* label, const std::string& text, float width, bool keepEnd) {
    std::string shown = text;
    label->setString(shown);
    // Measures again after each cut. With characters 10 wide and a width of 25, "abcd" ends as
    // "cd" when the end is kept, else as "ab". A width of 0 can empty the label, which also ends
    // the loop.
    while (!shown.empty() && label->getContentSize().width > width) {
        if (keepEnd) {
            shown.erase(0, utf8Prefix(shown, 1).size());
        } else {
            utf8PopBack(shown);
        }
        label->setString(shown);
    }
}

}  // namespace

// Works from the full strings each time, so widening the box brings cut characters back. A box 200
// wide with paddings of 10 leaves 178 for text.
void EditBox::refreshLabels() {
    const Size& size = getContentSize();
    // The cursor sits after the text, inside the area too.
    const float width = std::max(0.0f, size.width - paddingLeft_ - paddingRight_ - kCursorWidth);
    for (Label* label : {textLabel_, placeholderLabel_}) {
        if (label) label->setPosition(paddingLeft_, size.height / 2);
    }
    if (textLabel_) {
        showFitted(textLabel_, text_, width, true);
        textLabel_->setTextColor(fontColor_);
        textLabel_->setVisible(!text_.empty());
    }
    if (placeholderLabel_) {
        showFitted(placeholderLabel_, placeholder_, width, false);
        placeholderLabel_->setTextColor(placeholderColor_);
        placeholderLabel_->setVisible(text_.empty());
    }
}

// ---------------------------------------------------------------------------------------------
// Editing

void EditBox::openKeyboard() {
    if (editing_) return;
    RefPtr<EditBox> keep(this);
    // Focusing ends the edit of any other field first (its delegate hears that end).
    TextInput::getInstance().focus(this);
    // A delegate told of the other field's end may have moved the focus elsewhere; then this edit
    // never begins.
    if (TextInput::getInstance().focused() != this) return;
    editing_ = true;
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (!editing_) return;
    RefPtr<EditBox> keep(this);
    // Cleared before leaving the hub, so an onFocusLost arriving from there returns early and the
    // end is not reported twice.
    editing_ = false;
    TextInput::getInstance().release(this);
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::touchDownAction(Ref*, TouchEventType type) {
    if (type == TouchEventType::ENDED) openKeyboard();
}

void EditBox::releaseUpEvent() {
    RefPtr<EditBox> keep(this);
    Widget::releaseUpEvent();
    openKeyboard();
}

void EditBox::notifyTextChanged() {
    refreshLabels();
    if (delegate_) delegate_->editBoxTextChanged(this, text_);
}

void EditBox::onInsertText(const std::string& utf8) {
    if (!editing_) return;
    RefPtr<EditBox> keep(this);
    // Only a lone line break acts as the return key; one inside longer text is stripped by fitted.
    // In ANY mode it is inserted as text.
    if (inputMode_ == InputMode::SINGLE_LINE && (utf8 == "\n" || utf8 == "\r")) {
        onPressDone();
        return;
    }
    // Fits the joined text, so the limit covers old and new together: with a limit of 5, "abc"
    // plus "defg" gives "abcde".
    const std::string next = fitted(text_ + utf8);
    if (next == text_) return;  // full, or nothing printable
    text_ = next;
    notifyTextChanged();
}

void EditBox::onDeleteBackward() {
    if (!editing_) return;
    RefPtr<EditBox> keep(this);
    if (!utf8PopBack(text_)) return;
    notifyTextChanged();
}

void EditBox::onPressDone() {
    if (!editing_) return;
    RefPtr<EditBox> keep(this);
    // The return is reported before the end of the edit. If the delegate closes the keyboard here,
    // the call below does nothing.
    if (delegate_) delegate_->editBoxReturn(this);
    closeKeyboard();
}

// The focus has already gone, so unlike closeKeyboard this does not call the hub.
void EditBox::onFocusLost() {
    if (!editing_) return;
    RefPtr<EditBox> keep(this);
    editing_ = false;
    if (delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::setVisible(bool visible) {
    Widget::setVisible(visible);
    // Nobody types into a field they cannot see.
    if (!visible) closeKeyboard();
}

void EditBox::onExit() {
    closeKeyboard();
    Widget::onExit();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void EditBox::visit(DrawList& list, const AffineTransform& parentToWorld) {
    if (!isVisible()) return;
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    // Background, then the children (frames, buttons), then the text over them all, as a native
    // text field sits over the game's drawing.
    if (background_) background_->visit(list, toWorld);
    // Both labels are skipped here, since drawText draws the one that applies.
    for (Node* child : getChildren())
        if (child != textLabel_ && child != placeholderLabel_) child->visit(list, toWorld);
    drawText(list, toWorld);
}

// Empty because visit does the box's drawing itself.
void EditBox::draw(DrawList&, const AffineTransform&) {}

void EditBox::drawText(DrawList& list, const AffineTransform& t) {
    const Size& size = getContentSize();
    Label* shown = text_.empty() ? placeholderLabel_ : textLabel_;
    // The text stays inside the box, as a native field scrolls it.
    list.beginStencil();
    // This rectangle, added between beginStencil and beginClip, is the shape that what follows is
    // clipped to, up to endClip.
    addRect(list, t, Rect(0, 0, size.width, size.height), Color4B::WHITE);
    list.beginClip(false, 1.0f);
    if (shown && !shown->getString().empty()) {
        shown->setOpacity(getDisplayedOpacity());
        shown->visit(list, t);
    }
    if (editing_) {
        // Uses the width of the cut text on the label, so the cursor stays inside the area. With
        // padding 10 and text 50 wide it stands at 60; with no text it stands at the left padding.
        const float x = paddingLeft_ + (text_.empty() || !textLabel_ ? 0 : textLabel_->getContentSize().width);
        const float h = fontSize_;
        addRect(list, t, Rect(x, (size.height - h) / 2, kCursorWidth, h), fontColor_);
    }
    list.endClip();
}

}  // namespace engine::ui
