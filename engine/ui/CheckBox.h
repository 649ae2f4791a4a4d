// A check box: a background picture with a cross (check) picture drawn over it while selected.
// A tap toggles it and tells the listener SELECTED or UNSELECTED; setSelected from code does not.
#pragma once
#include <functional>
#include <string>

#include "Widget.h"

namespace engine::ui {

class CheckBox : public Widget {
public:
    enum class EventType { SELECTED, UNSELECTED };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    static CheckBox* create();
    static CheckBox* create(const std::string& background, const std::string& cross);
    bool init() override;
    bool init(const std::string& background, const std::string& cross);
    ~CheckBox() override;
    const char* getClassName() const override { return "CheckBox"; }
    void describe(NodeDescription& d) const override;

    void loadTextures(const std::string& background, const std::string& cross);
    void setSelected(bool selected) { selected_ = selected; }
    bool isSelected() const { return selected_; }
    void addEventListener(EventCallback callback) { eventCallback_ = std::move(callback); }

    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    void releaseUpEvent() override;

private:
    Texture2D *background_ = nullptr, *cross_ = nullptr;
    std::string backgroundName_, crossName_;
    bool selected_ = false;
    EventCallback eventCallback_;
};

}  // namespace engine::ui
