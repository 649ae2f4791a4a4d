// The pass-and-play Ludo boards for five and six colours: the rules and timings of PlayArea on
// a star-shaped board with one arm per colour (13 track squares each, so 65 or 78 squares),
// its own safe squares and stacking reductions. The dice stays in the middle, a blinking
// picture over the board marks the colour to move, movable tokens sparkle, names stand on
// turned plates, finished tokens rest smaller. PlayArea_6_PL is the same design in the other
// size: the two differ only in the values of StarBoardValues.
#pragma once

#include "boards/PlayArea.h"

struct StarBoardValues {
    int colours = 5;
    std::string boardPicture;    // "PA_GameBoard_5_PL.png"
    std::string turnPattern;     // "PA_GameBoard_5_%d.png", "%d" the colour
    std::string removedPattern;  // "PA_Char_5_%d.png"
    float pictureScale = 0.95f;  // of the board picture, times the per-axis layout scale
    float finishedScale = 0.7f;  // a finished token's resting scale, times scale_cookery
    float removeRowStep = 100;   // design units between the rows of the remove-player popup
};

class PlayArea_5_PL : public PlayArea {
public:
    static engine::Scene* createScene();
    static PlayArea_5_PL* create();
    PlayArea_5_PL();
    bool init() override;
    const char* getClassName() const override { return "PlayArea_5_PL"; }

    void Create_PlayArea_5_PL() { Create_PlayArea(); }
    void startPlayArea_5_PL() { startPlayArea(); }

    // The board of `colours` (5 or 6) as data: track, squares, safe squares, places, z-orders.
    static ludo::BoardDescription starBoard(int colours);
    static StarBoardValues fiveColourValues();

    const StarBoardValues& values() const { return star; }
    engine::Sprite* namePlate[ludo::kSlots] = {};
    engine::Sprite* turnOverlay[ludo::kSlots] = {};

protected:
    explicit PlayArea_5_PL(StarBoardValues values);
    void buildSeats() override;
    void showTurn(int colour) override;
    void onPulse(int colour, int token, bool on) override;
    float finishedTokenScale() const override;
    void onColourCompleted(const ludo::MovePlan& plan) override;
    engine::Scene* createRetryScene() const override;

private:
    static PlayAreaSetup setupFor(const StarBoardValues& values);
    void decorate();  // sparkles, marks on the picture, popup rows for N colours
    StarBoardValues star;
};
