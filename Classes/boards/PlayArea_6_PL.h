// The six-colour board: the design of PlayArea_5_PL with the six-colour board's values.
#pragma once

#include "boards/PlayArea_5_PL.h"

class PlayArea_6_PL : public PlayArea_5_PL {
public:
    static engine::Scene* createScene();
    static PlayArea_6_PL* create();
    PlayArea_6_PL();
    const char* getClassName() const override { return "PlayArea_6_PL"; }

    void Create_PlayArea_6_PL() { Create_PlayArea(); }
    void startPlayArea_6_PL() { startPlayArea(); }

    static StarBoardValues sixColourValues();

protected:
    engine::Scene* createRetryScene() const override;
};
