// Ludo against the computer: two diagonally opposite colours on the four-colour board, the
// human always at the bottom left and first to roll, the computer at the top right rolling and
// choosing its tokens by itself (ComputerPlayer.h). The first colour home wins; the result is
// counted in the profile and saved locally and to the cloud, and one interstitial follows.
// Built on PlayArea: the seats are remapped in the board description (the human's colour takes
// seat 1's squares and places, the computer's seat 3's), and the hooks add the computer's turns.
// The computer's rolls go through one keyed schedule, "clickOnDice", so however many things ask
// for its next roll in one move (several tokens captured at once), it rolls once.
#pragma once

#include "boards/PlayArea.h"

class PlayArea_1 : public PlayArea {
public:
    static engine::Scene* createScene();
    static PlayArea_1* create();
    PlayArea_1();
    bool init() override;
    const char* getClassName() const override { return "PlayArea_1"; }

    void Create_PlayArea_1() { Create_PlayArea(); }
    void startPlayArea_1();

    // The seat each colour takes on the board: the human's colour seat 1, the computer's seat 3.
    static PlayAreaSetup setupFor(int human, int computer);

protected:
    void buildSeats() override;
    void onTurnStarted() override;
    void onChoiceOffered(int offeredTokens) override;
    void onRollAgain() override;
    bool boardTakesTouches() const override;
    std::string resultName(int colour) const override;
    void onColourCompleted(const ludo::MovePlan& plan) override;
    engine::Scene* createSetupScene() const override;
    engine::Scene* createRetryScene() const override;

private:
    bool computersTurn() const;
    // The computer's roll after `delay`: dice ready, then rolled as a touch would roll it.
    void scheduleComputerRoll(float delay);
    int humanColour = 1;     // UserPlayerNo when the board opened
    int computerColour = 3;  // ComputerPlayer when the board opened
};
