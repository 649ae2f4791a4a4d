// The setup screen for a game against the computer: the player picks one of four colours and may
// change the name shown on the board; Play seats the computer on the opposite colour and opens
// Ludo against the computer or Snakes & Ladders against the computer, by the game chosen at home.
#pragma once
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"

namespace engine { class Label; class ParticleSystem; class Scene; class Sprite; }

// The seats of a game against the computer for the human's colour (1..4): the computer takes the
// diagonally opposite colour, and only those two colours play.
struct ComputerSeats {
    int userPlayerNo;
    int computerPlayer;
    bool enabled[5];  // by colour 1..4
};
ComputerSeats computerSeatsForColour(int colour);

class LevelScreen_computer : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    static engine::Scene* createScene();
    static LevelScreen_computer* create();
    bool init() override;
    const char* getClassName() const override { return "LevelScreen_computer"; }

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);

    void StartEditBox();
    void EndEditBox();
    void editBoxEditingDidBegin(engine::ui::EditBox*) override {}
    void editBoxEditingDidEnd(engine::ui::EditBox*) override { EndEditBox(); }
    void editBoxTextChanged(engine::ui::EditBox*, const std::string& text) override;
    void editBoxReturn(engine::ui::EditBox*) override {}

    void goToLevel(float);
    void setToucheOff(float seconds);
    void setToucheOn(float);
    void buttonClickAction(engine::Sprite* sprite);

    int selectedColour() const { return selectedColor_; }

private:
    void buildLayout();
    void selectColour(int colour);
    void play();

    engine::Sprite* background_ = nullptr;
    engine::Sprite* colorPanel_ = nullptr;
    engine::Sprite* cookery_[10] = {};
    engine::Sprite* colorBox_[10] = {};
    engine::Sprite* selectionMarker_ = nullptr;
    engine::Sprite* nameBox_ = nullptr;
    engine::Label* nameLabel_ = nullptr;
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* playButton_ = nullptr;
    int selectedColor_ = 1;
    engine::Label* editingLabel_ = nullptr;
    engine::Sprite* okIcon_ = nullptr;
    engine::ui::EditBox* editBox_ = nullptr;
    engine::ParticleSystem* starParticles_ = nullptr;
    int navigation_ = 0;  // 1 to the board, -1 home, 0 before any button
};
