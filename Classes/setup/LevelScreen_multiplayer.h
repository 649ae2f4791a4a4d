// The pass-and-play setup screen: several people on one device choose how many play (2 to 6 for
// Ludo, 2 to 4 for Snakes & Ladders), the colour pair of a two-player game, each player's colour
// in a three-player game, and their names; Play seats them and opens the board for the count.
#pragma once
#include <string>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/ui/EditBox.h"

namespace engine { class Label; class ParticleSystem; class Scene; class Sprite; }

// Three-player colours (by player 1..3, each 1..4): player `player` takes `colour`, and whoever
// held it takes the player's old colour, so the three stay distinct.
void swapThreePlayerColour(int colours[10], int player, int colour);
// Puts every player back on the colour of his number unless players 1..3 hold three different
// colours of 1..4; true when they were already sound.
bool checkThreePlayerColours(int colours[10]);

class LevelScreen_multiplayer : public engine::Layer, public engine::ui::EditBoxDelegate {
public:
    static engine::Scene* createScene();
    static LevelScreen_multiplayer* create();
    bool init() override;
    const char* getClassName() const override { return "LevelScreen_multiplayer"; }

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

    int maximumCount() const { return maxCount_; }
    int selectedCount() const { return selectedCount_; }

private:
    void buildCountRow();
    void buildTwoPlayerPanel();
    void buildThreePlayerPanel();
    void buildRowPanel(int count);
    engine::Sprite* addNameBox(engine::Node* panel, float x, float y, int player, engine::Label*& label);
    void showPairMarks();
    void placeThreePlayerMarker(int player);
    void selectCount(int count);
    void play();
    void startEditing(int player, engine::Label* label);

    static constexpr float kFitWidth = 170.0f;

    engine::Layer* container_ = nullptr;
    engine::Sprite* background_ = nullptr;
    engine::Sprite* countButtons_[10] = {};
    engine::Sprite* backButton_ = nullptr;
    engine::Sprite* playButton_ = nullptr;
    engine::Layer* countPanels_[10] = {};
    int maxCount_ = 6;
    int selectedCount_ = 2;
    // Two players: pair rows 1..2; name boxes and labels k = 1..4 (pair 1: players 1, 2; pair 2: players 1, 2).
    engine::Sprite* pairCover_[3] = {};
    engine::Sprite* pairCheckBox_[3] = {};
    engine::Sprite* pairCheckMark_[3] = {};
    engine::Sprite* pairNameBox_[5] = {};
    engine::Label* pairNameLabel_[5] = {};
    // Three players: tokens by player and colour, markers by player.
    engine::Sprite* colourToken_[4][5] = {};
    engine::Sprite* colourMarker_[4] = {};
    // Panels 3..6: name boxes and labels by count and player.
    engine::Sprite* rowNameBox_[7][7] = {};
    engine::Label* rowNameLabel_[7][7] = {};
    engine::Label* editingLabel_ = nullptr;
    int editingPlayer_ = 0;
    bool pairTapped_ = false;
    engine::Sprite* okIcon_ = nullptr;
    engine::ui::EditBox* editBox_ = nullptr;
    engine::ParticleSystem* starParticles_ = nullptr;
    int navigation_ = 0;
};
