// The Snakes & Ladders board: two to four seats on one device, or one person against the
// computer (isComputerEnable). One token per seat; a seat enters on a one (forced at the latest
// on its 5th to 10th roll), walks the 100 squares, climbs ladders, slides down snakes and wins
// on an exact landing on 100. The rules are SnakeRules; this layer turns each turn into its
// action sequences, shows the result popup and counts games against the computer in the
// profile. Layout and turns in PlayArea_Snack.cpp, the result popup and the ways out in
// PlayArea_SnackPopup.cpp.
#pragma once
#include <string>

#include "rules/SnakeRules.h"
#include "engine/scene/Layer.h"

namespace engine {
class Animation;
class Event;
class Label;
class Scene;
class Sprite;
class Touch;
enum class KeyCode : int;
}
class SettingPanel;

class PlayArea_Snack : public engine::LayerColor {
public:
    static engine::Scene* createScene();
    static PlayArea_Snack* create();
    ~PlayArea_Snack() override;
    bool init() override;
    const char* getClassName() const override { return "PlayArea_Snack"; }

    void Create_PlayArea_Snack();
    void startPlayArea_Snack();
    void clickOnDice();
    void goNextPlayer();
    void setToucheOn(float);
    void checkCookeryIsReadyForRun();
    void moveCookery(int);
    void checkCookeryEffect(int, int code);
    void checkCookeryPosition(int square);
    void CreatePopup();
    void DisplayPopup();
    void goToLevel(float);
    void share();
    void afterCaptured(bool ok, const std::string& file);

    void changeImage(engine::Sprite* sprite, const std::string& file);
    void changeZOrder(engine::Node* sprite, int z);
    void playSound(const std::string& file);
    void buttonClickAction(engine::Node* sprite);

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // For tests and the bench: what the board shows and holds.
    const snakerules::SnakeState& state() const { return state_; }
    engine::Sprite* getDice() const { return diceSprite; }
    engine::Sprite* getCookery(int seat) const { return cookerySprite[seat]; }
    engine::Label* getNameLabel(int seat) const { return nameLabel[seat]; }
    engine::Sprite* getPanel(int seat) const { return playerPanel[seat]; }
    engine::Node* getResultLayer() const { return resultLayer; }
    engine::Sprite* getResultPanel() const { return resultPanel; }
    engine::Sprite* getRankToken(int row) const { return rankToken[row]; }
    engine::Label* getRankName(int row) const { return rankName[row]; }
    engine::Sprite* getHomeButton() const { return homeButton; }
    engine::Sprite* getShareButton() const { return shareButton; }
    engine::Sprite* getRetryButton() const { return retryButton; }
    SettingPanel* getSettingPanel() const { return settingPanel; }
    bool isResultShown() const { return resultShown; }
    bool isHumanTurn() const;
    engine::Vec2 squarePoint(int square) const { return squarePos[10 + square]; }
    // Tests: puts a seat's token on a square (it has entered), laid out as after a move.
    void placeCookery(int seat, int square);

private:
    void markReady(engine::Sprite* token);
    void stopReady(engine::Sprite* token);
    void winGame(int seat);
    void setRowName(int row, const std::string& name);
    void setInput(bool on);
    void scheduleToucheOn(float delay);
    bool hits(engine::Node* target, const engine::Vec2& world) const;

    SettingPanel* settingPanel = nullptr;
    engine::Animation* shineAnimation = nullptr;  // held for the life of the scene
    engine::Animation* sparkleAnimation = nullptr;
    engine::Node* boardLayer = nullptr;
    engine::Sprite* boardSprite = nullptr;
    engine::Sprite* cookerySprite[snakerules::kSlots] = {};  // held for the life of the scene
    engine::Sprite* playerPanel[snakerules::kSlots] = {};
    engine::Label* nameLabel[snakerules::kSlots] = {};
    engine::Sprite* diceSprite = nullptr;
    engine::Vec2 squarePos[111];  // 1..4 the waiting spots, 10 + s the centre of square s
    int squareZOrder[101] = {};
    engine::Vec2 dicePos[snakerules::kSlots];
    engine::Vec2 panelPos[snakerules::kSlots];
    engine::Vec2 namePos[snakerules::kSlots];
    bool savedPlayerEnable[snakerules::kSlots] = {};
    int finishedPlayers = 0;
    int popupAction = 0;
    bool isGameOver = false;
    bool vsComputer = false;  // against the computer, with two valid seats
    snakerules::SnakeState state_;
    snakerules::TurnPlan plan_;

    bool resultShown = false;
    engine::Node* resultLayer = nullptr;
    engine::Sprite* resultDim = nullptr;
    engine::Sprite* resultPanel = nullptr;
    engine::Sprite* rankToken[snakerules::kSlots] = {};
    engine::Sprite* winnerBadge = nullptr;  // the place ribbon of the first row
    engine::Label* rankName[snakerules::kSlots] = {};
    engine::Sprite* rankResult[snakerules::kSlots] = {};
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* shareButton = nullptr;
    engine::Sprite* retryButton = nullptr;
};
