/*
 * Supplies the six-colour pictures, scales and row step to PlayArea_5_PL, whose constructor and
 * overrides do the building, and creates scenes holding this class.
 */
#include "boards/PlayArea_6_PL.h"

#include "engine/scene/Scene.h"

StarBoardValues PlayArea_6_PL::sixColourValues() {
    StarBoardValues v;
    v.colours = 6;
    v.boardPicture = "PA_GameBoard_6_PL.png";
    v.turnPattern = "PA_GameBoard_6_%d.png";
    v.removedPattern = "PA_Char_6_%d.png";
    v.pictureScale = 1.0f;
    v.finishedScale = 0.5f;
    v.removeRowStep = 80;
    return v;
}

PlayArea_6_PL::PlayArea_6_PL() : PlayArea_5_PL(sixColourValues()) {}

engine::Scene* PlayArea_6_PL::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (PlayArea_6_PL* layer = create()) scene->addChild(layer);
    return scene;
}

PlayArea_6_PL* PlayArea_6_PL::create() { return engine::createAutoreleased<PlayArea_6_PL>(); }

// Without this override a retry would open the five-colour board inherited from PlayArea_5_PL.
engine::Scene* PlayArea_6_PL::createRetryScene() const { return PlayArea_6_PL::createScene(); }
