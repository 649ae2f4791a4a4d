// The scene-graph node: a transform (position, anchor, scale x/y, rotation clockwise in degrees),
// z-ordered children it retains, tag and name, visibility, opacity and colour, and its own
// schedules and actions, which run only while the node is in the running scene.
// Scale 0 (on the node or an ancestor) hides it and keeps it out of every hit test.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "Scheduler.h"
#include "engine/base/Types.h"

namespace engine {

class Action;
class DrawList;
class Scene;

// What the automation driver's dump reports about a node beyond its transform.
struct NodeDescription {
    std::string texture;   // picture file name, if any
    std::string text;      // label text, if any
    bool hasTexture = false, hasText = false;
};

// Where a point lands when converted into a node that has no inverse transform (scale 0).
extern const Vec2 kUnreachablePoint;

class Node : public Ref {
public:
    // The tag of a node nobody tagged; 0 is a real value for the game.
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    virtual const char* getClassName() const { return "Node"; }
    virtual void describe(NodeDescription&) const {}

    // Children ------------------------------------------------------------------------------
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <typename T> T getChildByTag(int tag) const { return dynamic_cast<T>(getChildByTag(tag)); }
    template <typename T> T getChildByName(const std::string& name) const { return dynamic_cast<T>(getChildByName(name)); }
    // In drawing order (z, then insertion).
    const std::vector<Node*>& getChildren() const;
    size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);
    bool isAncestorOf(const Node* other) const;

    // Identity --------------------------------------------------------------------------------
    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }
    virtual void setLocalZOrder(int z);
    int getLocalZOrder() const { return localZOrder_; }
    void setUserData(void* data) { userData_ = data; }
    void* getUserData() const { return userData_; }

    // Transform -------------------------------------------------------------------------------
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return anchor_; }
    Vec2 getAnchorPointInPoints() const { return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height}; }
    // Layers and scenes ignore the anchor for positioning (their corner sits on the position);
    // they still scale and turn about it, so a popup layer grows out of its centre.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return contentSize_; }
    virtual void setScale(float scale);
    void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    virtual void setRotation(float degrees);
    float getRotation() const { return rotation_; }

    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    // Inverse of the above. A singular transform (scale 0 here or above) has no inverse: points
    // then convert to kUnreachablePoint, far outside any node, so nothing can hit it.
    AffineTransform getWorldToNodeTransform() const;
    bool hasInvertibleWorldTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    Vec2 convertToNodeSpaceAR(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpaceAR(const Vec2& nodePoint) const;
    // The content rectangle in the parent's space.
    Rect getBoundingBox() const;
    // The content rectangle in world space.
    Rect getWorldBoundingBox() const;

    // Appearance ------------------------------------------------------------------------------
    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // Visible with a non-zero scale, and so are all its ancestors: what a person could see.
    bool isShownOnScreen() const;
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return realOpacity_; }
    uint8_t getDisplayedOpacity() const { return displayedOpacity_; }
    void setCascadeOpacityEnabled(bool on);
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return realColor_; }
    const Color3B& getDisplayedColor() const { return displayedColor_; }
    void setCascadeColorEnabled(bool on);
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // Life cycle ------------------------------------------------------------------------------
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    // Stops this node's actions and schedules, and its children's.
    virtual void cleanup();
    bool isRunning() const { return running_; }
    Scene* getScene() const;

    // Scheduling (all keyed on this node; they run only while it is running) ------------------
    void scheduleUpdate() { scheduleUpdateWithPriority(0); }
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float) {}
    void schedule(SchedulerFunc callback, const std::string& key);  // every frame
    void schedule(SchedulerFunc callback, float interval, const std::string& key);
    void schedule(SchedulerFunc callback, float interval, unsigned repeat, float delay, const std::string& key);
    void scheduleOnce(SchedulerFunc callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Member-function forms: the method itself is the key.
    template <typename T> void schedule(void (T::*method)(float), float interval = 0.0f) {
        schedule(method, interval, kRepeatForever, 0.0f);
    }
    template <typename T> void schedule(void (T::*method)(float), float interval, unsigned repeat, float delay) {
        T* self = static_cast<T*>(this);
        schedule([self, method](float dt) { (self->*method)(dt); }, interval, repeat, delay, memberKey(method));
    }
    template <typename T> void scheduleOnce(void (T::*method)(float), float delay) {
        schedule(method, 0.0f, 0, delay);
    }
    template <typename T> void unschedule(void (T::*method)(float)) { unschedule(memberKey(method)); }
    template <typename T> bool isScheduled(void (T::*method)(float)) const { return isScheduled(memberKey(method)); }

    // Actions ---------------------------------------------------------------------------------
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    // Counts an action from the moment it is run, a sequence as one, not the children's actions.
    size_t getNumberOfRunningActions() const;
    // Holds this node's actions and schedules (without its children's) until resume().
    void pause();
    void resume();

    // Drawing ---------------------------------------------------------------------------------
    virtual void visit(DrawList& list, const AffineTransform& parentToWorld);
    virtual void draw(DrawList& list, const AffineTransform& nodeToWorld);

    Node();

protected:
    void sortChildrenIfNeeded() const;
    void setParent(Node* parent) { parent_ = parent; }
    void invalidateTransform() { transformDirty_ = true; }

private:
    template <typename M> static std::string memberKey(M method) {
        char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        std::string key = "member:";
        static const char* hex = "0123456789abcdef";
        for (char c : bytes) {
            key += hex[(static_cast<unsigned char>(c) >> 4) & 15];
            key += hex[static_cast<unsigned char>(c) & 15];
        }
        return key;
    }
    void insertChild(Node* child, int z);
    void detachChild(Node* child, size_t index, bool cleanup);

    Node* parent_ = nullptr;
    mutable std::vector<Node*> children_;
    mutable bool reorderDirty_ = false;
    int tag_ = INVALID_TAG;
    std::string name_;
    int localZOrder_ = 0;
    uint64_t orderOfArrival_ = 0;
    void* userData_ = nullptr;

    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool ignoreAnchor_ = false;
    mutable AffineTransform transform_;
    mutable bool transformDirty_ = true;

    bool visible_ = true;
    uint8_t realOpacity_ = 255, displayedOpacity_ = 255;
    Color3B realColor_, displayedColor_;
    bool cascadeOpacity_ = false, cascadeColor_ = false;

    bool running_ = false;
};

}  // namespace engine
