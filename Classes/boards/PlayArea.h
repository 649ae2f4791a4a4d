// The Ludo board for two to four colours played on one device, and the base the other local
// Ludo boards build on. The rules (dice, moves, captures, finishing, turns) come from LudoRules;
// this layer turns their plans into action sequences, shows panels, names, dice, crowns and the
// popups, and routes input. A variant hands its board description and pictures to the
// constructor and overrides the protected hooks where it differs (seats and decoration, whose
// turn may be touched, what a turn does when it starts, where home and retry lead).
// A variant: `class PlayArea_5_PL : public PlayArea { PlayArea_5_PL() : PlayArea(setup5()) {} ...}`
// with its own createScene/create (engine::createAutoreleased<PlayArea_5_PL>()), getClassName,
// and the hooks below; seats against the computer are ludo::withSeats on the description.
// Timing guarantee: every game value is written when a move is decided; the sprites catch up
// while input is off, so no touch, key or check ever sees a half-moved token.
#pragma once
#include <string>

#include "rules/LudoRules.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/scene/Layer.h"

namespace engine {
class Animation;
class Event;
class Label;
class ParticleSystem;
class Scene;
class Sprite;
class Touch;
enum class KeyCode : int;
}  // namespace engine

class SettingPanel;

// What a board of the family is made of, beside its rules.
struct PlayAreaSetup {
    ludo::BoardDescription board = ludo::fourColourBoard();
    std::string boardPicture = "PA_GameBoard.png";
    std::string removedMarkPattern = "PA_Char_4_%d.png";  // "%d": the colour; empty: none
    bool hasRemovePlayer = true;
};

class PlayArea : public engine::LayerColor {
public:
    static engine::Scene* createScene();
    static PlayArea* create();
    PlayArea();
    explicit PlayArea(PlayAreaSetup setup);
    ~PlayArea() override;
    bool init() override;
    const char* getClassName() const override { return "PlayArea"; }

    // ---- Board and game start
    void Create_PlayArea();
    void startPlayArea();

    // ---- Dice and turns
    virtual void clickOnDice();
    // The roll animation of state.diceValue, then the offer (clickOnDice draws, then plays).
    void playDice();
    virtual void goNextPlayer();
    void setToucheOn(float = 0);
    void setToucheOff(float delay);

    // ---- Moves
    void checkCookeryIsReadyForRun();
    virtual void moveCookery(int token);
    void checkCookeryEffect(int token, int code);
    void moveBackCookery(int token, int colour, int = 0);
    void checkCookeryPosition(int square);

    // ---- Popups and navigation (PlayArea_Popups.cpp)
    virtual void CreatePopup();
    virtual void DisplayPopup();
    virtual void CreateRemovePlayerPopup();
    void DisplayRemovePlayerPopup(int stage, int colour);
    void CloseRemovePlayerPopup(int stage);
    void RemovePlayer(int colour);
    void goToLevel(float);
    void showAd(float = 0);
    void share();
    void afterCaptured(bool ok, const std::string& file);

    // ---- Small steps used at the end of action sequences
    void changeImage(engine::Sprite* sprite, const std::string& file);
    void changeZOrder(engine::Node* sprite, int z);
    void changeTag(engine::Node* sprite, int tag);
    void playSound(const std::string& file);
    void buttonClickAction(engine::Node* sprite);
    // Kept for the boards that celebrate: an endless press pulse, an interstitial 0.2 s later,
    // and a star burst with a chime and, one time in four, a cheer.
    void buttonSelectionAction(engine::Node* sprite);
    void ShowAd(float);
    void startTollCompletePart(float = 0);
    void playToolCompleteParticle(engine::Vec2 where);

    // ---- Input
    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    virtual void onKeyReleased(engine::KeyCode key, engine::Event* event);

    // ---- State (read by tests and the variants; the rules' state is the one truth)
    const ludo::GameState& game() const { return state; }
    const ludo::BoardDescription& board() const { return setup.board; }
    float layoutScale() const;

    PlayAreaSetup setup;
    ludo::GameState state;
    SettingPanel* settingPanel = nullptr;
    engine::RefPtr<engine::Animation> shineAnimation;
    engine::RefPtr<engine::Animation> longShineAnimation;
    engine::Layer* boardLayer = nullptr;
    engine::Sprite* boardSprite = nullptr;
    engine::Sprite* removedMark[ludo::kSlots] = {};
    engine::Sprite* cookerySprite[ludo::kSlots][ludo::kSlots] = {};
    engine::Label* nameLabel[ludo::kSlots] = {};
    engine::Sprite* playerPanel[ludo::kSlots] = {};
    engine::Sprite* diceSprite = nullptr;
    engine::Sprite* crownSprite[ludo::kSlots] = {};
    bool savedPlayerEnable[ludo::kSlots] = {};
    int savedTotalNoPlayer = 0;
    int popupAction = 0;

    // Result popup
    bool resultShown = false;
    engine::Layer* resultLayer = nullptr;
    engine::Sprite* resultPanel = nullptr;
    engine::Sprite* rankBadge[ludo::kSlots] = {};
    float resultRowStep = 100;  // how far apart the result rows are
    engine::Sprite* rankToken[ludo::kSlots] = {};
    engine::Sprite* rankResult[ludo::kSlots] = {};
    engine::Label* rankName[ludo::kSlots] = {};
    engine::Sprite* homeButton = nullptr;
    engine::Sprite* shareButton = nullptr;
    engine::Sprite* retryButton = nullptr;

    // Remove-player popup
    bool colourStageOpen = false;
    bool confirmStageOpen = false;
    engine::LayerColor* removeLayer = nullptr;
    engine::Sprite* removePlayerButton = nullptr;
    engine::Sprite* colourPanel = nullptr;
    engine::Sprite* confirmPanel = nullptr;
    engine::Sprite* rowToken[ludo::kSlots] = {};
    engine::Sprite* rowRemoveButton[ludo::kSlots] = {};
    engine::Sprite* rowBox[ludo::kSlots] = {};
    engine::Sprite* rowCover[ludo::kSlots] = {};
    engine::Label* rowName[ludo::kSlots] = {};
    engine::Sprite* closeButton = nullptr;
    engine::Sprite* cancelButton = nullptr;
    engine::Sprite* confirmButton = nullptr;
    engine::Sprite* confirmToken = nullptr;

protected:
    // ---- Hooks of the variants
    // Panels and name labels of the colours (the board picture is already in place).
    virtual void buildSeats();
    // The colour that rolls first (the rules' choice: the first playing colour).
    virtual int firstPlayer() const { return state.currentPlayer; }
    // The dice moved to the colour whose turn it is; the five- and six-colour boards also mark it.
    virtual void showTurn(int colour);
    // A turn has begun (goNextPlayer): input comes on. The computer board rolls for itself here.
    virtual void onTurnStarted();
    // Several tokens pulse: the player picks one (input on). The computer board chooses.
    virtual void onChoiceOffered(int offeredTokens);
    // The same colour throws again: dice ready, input on.
    virtual void onRollAgain();
    // A token of the colour to move starts or stops pulsing as movable (the star boards sparkle it).
    virtual void onPulse(int /*colour*/, int /*token*/, bool /*on*/) {}
    // The scale, before the layout scale, at which a token comes to rest on its finishing spot.
    virtual float finishedTokenScale() const;
    // Whether a touch may act on the dice and tokens now.
    virtual bool boardTakesTouches() const { return true; }
    // The colour of the dice pictures for a colour's roll (a board that recolours its seats says).
    virtual int diceColour(int colour) const { return colour; }
    // The name shown for a colour on its result row.
    virtual std::string resultName(int colour) const;
    // Called when a colour completes, before the result rows are written (statistics, ads).
    virtual void onColourCompleted(const ludo::MovePlan& plan);
    // Where the back key and the result popup's home button lead, and the scene retry opens.
    virtual engine::Scene* createSetupScene() const;
    virtual engine::Scene* createRetryScene() const;

    // ---- Helpers for the variants
    // Token k of colour c, its resting scale (the number in its name) times the layout scale.
    void restToken(int colour, int token);
    void writeRestingScale(engine::Node* sprite, float scale);
    void syncGlobals();
    engine::Vec2 design(float x, float y) const;
    engine::Vec2 pointOf(int colour, ludo::Place place) const;
    // The node is shown on screen and the world point lies inside it.
    static bool hits(engine::Node* node, const engine::Vec2& world);
    static bool idle(engine::Node* node);
    void runShine(engine::Node* button, const std::string& picture, engine::Animation* animation, float scale);
    // Puts up the crown of the colour's finishing place at its corner, shown, with its turning
    // star light (at lightScale) behind it; a crown the colour had is replaced. Null when the
    // colour, the place or the picture is not there.
    engine::Sprite* showCrown(int colour, int place, float lightScale = 1.0f);
    void hideCrown(int colour);
    // The move whose animation is running (why the colour rolls again, for the computer board).
    const ludo::MovePlan& currentPlan() const { return lastPlan; }

private:
    void buildTokens();
    void startPulse(int token);
    void runColumnMove(const ludo::MovePlan& plan);
    void runTrackMove(const ludo::MovePlan& plan);
    void completeColour(const ludo::MovePlan& plan);
    void writeResultRow(int row, int colour);
    void touchRemovePopup(const engine::Vec2& world);
    void touchResultPopup(const engine::Vec2& world);
    void touchBoard(const engine::Vec2& world);
    void leaveTo(engine::Scene* scene);
    void updateRemoveButton();

    engine::ParticleSystem* starBurst = nullptr;
    engine::ParticleSystem* fullscreenStars = nullptr;
    ludo::MovePlan lastPlan;  // the move whose animation is running
    bool leaving = false;
};
