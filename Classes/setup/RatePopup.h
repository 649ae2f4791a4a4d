// The five-star rating popup: one to three stars offer a contact button (a review mail), four or
// five a rate button (the store page); a close button removes it. CommanBridge::showReviewPopUp
// creates it, names it "RatePopup" and adds it to the running scene; while it is on screen
// `isReviewRunning` is true and the screens' back keys close it instead of acting.
#pragma once
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

#include "engine/nodes/Sprite.h"

namespace engine { class MenuItem; class Ref; class Scene; }

class RatePopup : public engine::Layer {
public:
    static RatePopup* create();
    static engine::Scene* createScene();
    bool init() override;
    const char* getClassName() const override { return "RatePopup"; }

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);

    // Kept for the animated way of choosing stars; nothing calls them.
    void starAction(engine::Ref* sender);
    void buttonAction(engine::Ref* sender);
    void jellyEffect(engine::Node* sender);

    int chosenStars() const { return chosenStars_; }
    engine::Node* getPanel() const { return panel_; }

private:
    void chooseStars(int n);

    engine::MenuItem* backdrop_ = nullptr;
    engine::Sprite* panel_ = nullptr;
    engine::Sprite* title_ = nullptr;
    engine::Sprite* closeButton_ = nullptr;
    engine::MenuItem* stars_[6] = {};
    engine::Sprite* litStars_[6] = {};
    engine::MenuItem* contactButton_ = nullptr;
    engine::MenuItem* rateButton_ = nullptr;
    int chosenStars_ = 0;
};

// Fills the shell's slot that CommanBridge::showReviewPopUp creates the popup through.
void registerRatePopupHooks();
