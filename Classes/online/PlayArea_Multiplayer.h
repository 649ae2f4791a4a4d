// The online Ludo board for a room of 2 or 4 seats. Every device runs the same board on the same
// inputs: the rolling device draws each dice value and sends it, a token chosen by tap or by the
// automatic choice travels as a move event, and everything else follows from the shared rules
// (LudoRules, laid out and animated by PlayArea). One device acts for each turn (the turn's own
// seat, or the device named by NetworkLogic::prvPlayerNr for a seat nobody holds): it rolls,
// times the turn out, plays robots and publishes the board state. A start barrier and a turn
// barrier (room properties) keep the devices in step between turns.
// Guarantees:
// - Peer events are applied only when legal for this board (PlayArea_MultiplayerRules.h); a move
//   that arrives before the local roll animation has offered is held, then applied.
// - A move ends its turn exactly once, after all its chains; the authority advances the seat,
//   the others advance once at the barrier by the same rule.
// - The fee is charged once per board, the result is settled once per board (coins, counters,
//   "isStartPlay", save), whatever opens it.
// Inputs: Classes/PlayArea_MultiplayerInputs.h.
#pragma once

#include "boards/PlayArea.h"
#include "rules/PlayArea_MultiplayerRules.h"
#include "engine/nodes/ProgressTimer.h"

struct NetEvent;

class PlayArea_Multiplayer : public PlayArea {
public:
    static engine::Scene* createScene();
    static PlayArea_Multiplayer* create();
    PlayArea_Multiplayer();
    bool init() override;
    const char* getClassName() const override { return "PlayArea_Multiplayer"; }

    void update(float dt) override;
    void clickOnDice() override;
    void goNextPlayer() override;
    void moveCookery(int token) override;
    using PlayArea::DisplayPopup;
    void DisplayPopup() override;
    void DisplayPopup(int kind);
    void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
    void RemovePlayer(int seat);

    // ---- Turn protocol (read by tests)
    bool isAuthority() const;
    int localSeat() const { return localPlayerNr; }
    int lives(int seat) const { return seat >= 1 && seat <= 4 ? playerLife[seat] : 0; }
    int appliedActs() const { return actsApplied; }
    int place(int seat) const { return seat >= 1 && seat <= 4 ? playerWinSequence[seat] : 0; }
    bool resultShown() const { return isResultShown; }
    int shownPopup() const { return popupType; }
    bool networkOverlayShown() const { return overlayShown; }
    engine::Node* networkOverlayNode() const { return networkOverlay; }
    engine::Sprite* networkWaveSprite() const { return networkWave; }
    engine::Sprite* networkSpinnerSprite() const { return networkSpinner; }
    engine::Label* networkCountdownLabel() const { return networkLabel; }
    bool canStart() const { return boardUsable; }
    // The buttons of the result panel now open (the won or the lost one).
    engine::Sprite* popupHome() const { return popupType == 1 ? winHomeButton : loseHomeButton; }
    engine::Sprite* popupShare() const { return popupType == 1 ? winShareButton : loseShareButton; }
    engine::Sprite* quitYesButton() const { return quitYes; }
    engine::Sprite* quitNoButton() const { return quitNo; }
    engine::Sprite* boardBackButton() const { return backButton; }
    engine::Sprite* shownPanel() const;
    bool statisticsShown() const;
    engine::Sprite* statisticsClose() const { return statisticsCloseButton; }
    engine::Sprite* photoOfSeat(int seat) const { return seat >= 1 && seat <= 4 ? seatPhoto[seat] : nullptr; }
    std::string statisticsNameText() const;
    engine::ProgressTimer* turnTimerBar(int seat) const { return seat >= 1 && seat <= 4 ? turnTimer[seat] : nullptr; }
    engine::Sprite* lifeDotOf(int seat, int dot) const { return seat >= 1 && seat <= 4 && dot >= 1 && dot <= 5 ? lifeDot[seat][dot] : nullptr; }
    engine::Layer* seatPlateLayer() const { return plateLayer; }
    // Where a seat's plate, name and dice stand on the screen (1 bottom left, 2 top left, 3 top
    // right, 4 bottom right) for this device's turn of the board.
    int screenCornerOf(int seat) const { return seat >= 1 && seat <= 4 ? colours.screenCorner[seat] : 0; }

protected:
    void buildSeats() override;
    void showTurn(int seat) override;
    void onTurnStarted() override {}
    void onChoiceOffered(int offeredTokens) override;
    void onRollAgain() override;
    bool boardTakesTouches() const override;
    void onColourCompleted(const ludo::MovePlan& plan) override;
    void CreatePopup() override;
    int diceColour(int seat) const override { return seat >= 1 && seat <= 4 ? colours.seatColor[seat] : seat; }

private:
    // Start and turns
    void startPlayArea_Multiplayer();
    void addSeatPicture(int seat, const PlayerInfo& info);
    void placeRemovalPicture(int seat, float rotation);
    void parkDice();
    void applyReceivedEvents();
    online::EventCheck eventCheck() const;
    void claimAct(int kind, bool overdue);
    void applyAct(const NetEvent& e);
    void livesRanOut(int seat);
    void claimMove(int token);
    void applyMove(int token);
    void applyMoveAct(int token, int kind);
    bool chargeTimeOut(int seat, online::ActKind charge);
    int timeOutKind(bool forMove) const;
    void playReceivedDice(int value);
    void endTurn(bool rollAgain);
    void advanceSeat(bool rollAgain);
    void passStartBarrier();
    void passTurnBarrier();
    void goNextPlayerEvent();
    void startTurn();
    void resumeTurn();
    void settlePreviousPlayer();
    void publishBoard();
    void logBoard();
    bool seatHasPlayer(int seat) const;
    int playingSeats() const;
    static std::string numbered_dice(int colour, int value);
    void checkMatchEnd(bool byRemoval);
    // Timer, lives and automatic play
    void startTimer();
    void runTurnTimer();
    void stopTimer();
    void resetTimerBar(int seat);
    void runTimerBar(int seat, float robotPercent, float robotSeconds);
    void PlayAutomatic();
    void PlayAutomaticRobot();
    void moveCookeryAutomatic();
    void moveCookeryEvent(int token);
    void drawLives(int seat);
    void showMessage(const std::string& text);
    // Network loss
    void watchConnection();
    void showNetworkError();
    void hideNetworkError();
    void countDownNetwork();
    void createNetworkOverlay();
    void runNetworkOverlay(bool on);
    void restoreCrowns();
    bool getPlayersInformation();
    void catchUpWithRoom(float dt);
    void writeTurnFlag(bool done);
    void updatePlayAreaInformation(const std::vector<PlayerPlayInfo>& records);
    // Results and leaving
    void settleResult(int kind);
    void createBackButton();
    void showLoseReason(const std::string& text);
    void touchPopups(const engine::Vec2& world);
    // The quit question goes: "no" lets the panel shrink and keeps the board covered 0.7 s; the
    // back key uncovers it at once.
    void closeQuestion(bool animated);
    void leaveMatch();
    void onBoardTouch(const std::vector<engine::Touch*>& touches);
    // Statistics popup
    void createPlayerStaticticPopup();
    void showPlayerStaticticPopup(int seat);
    void closeStatistics();
    int statisticsSeatAt(const engine::Vec2& world) const;
    bool touchStatistics(const engine::Vec2& world);
    void releaseStatistics(const engine::Vec2& world);

    int localPlayerNr = 0;
    online::SeatColours colours;
    bool boardUsable = false;
    bool startBarrierPassed = false;
    bool isNextPlayerBarrierPassed = false;
    bool isTurnAdvancedHere = false;
    bool turnEnded = false;
    bool pendingRollAgain = false;
    bool isDiceRolled = false;
    bool isAutoPlay = false;
    // The turn's acts as the room keeps them: the last applied, the one this device raised and
    // waits to see kept, the move it raised, and who raised the dice now played.
    int actsApplied = 0;
    int claimedAct = 0;
    int claimedMove = 0;
    int actSender = 0;
    ludo::GameState rollDraft;
    static constexpr int kOverdueChecks = 5;  // seconds past the time-out before any device plays
    int overdueChecks = 0;
    bool rolling = false;
    int offeredNow = 0;
    bool localChoiceOpen = false;
    bool sendingChoice = false;
    int heldMoveToken = 0;
    int heldMoveKind = 0;
    int autoMoveKind = 0;  // how the automatic move about to be raised came about
    bool rollTappedByHolder = false;  // this turn's dice was tapped on the seat's own device
    float turnClock = 0;              // game seconds since this board started the current turn
    bool restoring = false;           // the room's board is being put in place: nothing is published
    bool isGameOver = false;
    bool isResultShown = false;
    bool quitAnswered = false;
    int popupType = 0;
    int playerLife[5] = {0, 5, 5, 5, 5};
    bool isLifeFinish[5] = {};
    int playerWinSequence[5] = {};
    bool removedSeat[5] = {};
    int startPlayerCount = 0;
    bool startPlayerEnable[5] = {};
    int entryFee = 0;
    bool overlayShown = false;
    int turnNumber = 0;
    int networkCountdown = 30;
    int64_t lossStartTime = 0;
    float catchUpWait = 0;
    int lastSeenState = -1;  // the connection state last logged
    bool turnFlag = true;    // this device's turn barrier flag as last written
    static constexpr float kBarrierPatience = 10.0f;  // seconds a barrier waits for a lost flag
    float barrierWait = 0;
    bool reconnectToastShown = false;
    float reconnectWait = 0;

    engine::Layer* plateLayer = nullptr;  // the seat plates, names and dice: it never turns
    engine::Sprite* lifeDot[5][6] = {};
    engine::ProgressTimer* turnTimer[5] = {};
    engine::Sprite* seatPhoto[5] = {};
    engine::LayerColor* statisticsLayer = nullptr;
    engine::Sprite* statisticsPhoto = nullptr;
    engine::Sprite* statisticsFlag = nullptr;
    engine::Sprite* statisticsCloseButton = nullptr;
    engine::Label* statisticsNameLabel = nullptr;
    engine::Label* statisticsCoinLabel = nullptr;
    engine::Label* statisticsCounter[6] = {};
    engine::Sprite* messageBox = nullptr;
    engine::Label* messageLabel = nullptr;
    engine::LayerColor* popupLayer = nullptr;
    float panelScale = 1;  // the panels' scale when open (screen-fitted)
    engine::Sprite* winPopup = nullptr;
    engine::Label* winPrizeLabel = nullptr;
    engine::Label* winPopupWinLabel = nullptr;
    engine::Label* winPopupLoseLabel = nullptr;
    engine::Sprite* winHomeButton = nullptr;
    engine::Sprite* winShareButton = nullptr;
    engine::Sprite* losePopup = nullptr;
    engine::Sprite* losePopupCountBox = nullptr;
    engine::Label* losePopupMessageLabel = nullptr;
    engine::Label* losePopupWinLabel = nullptr;
    engine::Label* losePopupLoseLabel = nullptr;
    engine::Sprite* loseHomeButton = nullptr;
    engine::Sprite* loseShareButton = nullptr;
    bool loseReasonShown = false;
    engine::Sprite* quitPopup = nullptr;
    engine::Label* quitMessageLabel = nullptr;
    engine::Sprite* quitYes = nullptr;
    engine::Sprite* quitNo = nullptr;
    engine::Sprite* backButton = nullptr;
    engine::LayerColor* networkOverlay = nullptr;
    engine::Sprite* networkWave = nullptr;
    engine::Sprite* networkSpinner = nullptr;
    engine::Label* networkLabel = nullptr;
};
