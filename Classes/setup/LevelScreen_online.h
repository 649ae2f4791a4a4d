// The online setup screen: two or four seats, the player's colour and one of the twelve entry
// fees, with the fee and the winner's prize shown. Play opens the waiting room when the coins
// cover the fee and the device is online; too few coins open the coin overlay's
// not-enough-coins popup. It takes no coins and stores nothing: the choices live for the process.
#pragma once
#include <vector>

#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Layer.h"

namespace engine { class Label; class Menu; class MenuItem; class Ref; class Scene; class Sprite; }
class ShopScreen;

// The winner's prize for the fee at `index` of the lobby table with `seats` seats (4: the
// four-seat first-place multiplier, else the two-seat one), in single precision as shown.
float lobbyPrizePreview(int index, int seats);
// The fee index one step in `direction` (+1 or -1), kept within the lobby table.
int steppedLobbyIndex(int index, int direction);

class LevelScreen_online : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LevelScreen_online* create();
    ~LevelScreen_online() override;
    bool init() override;
    const char* getClassName() const override { return "LevelScreen_online"; }

    void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
    void onKeyReleased(engine::KeyCode keyCode, engine::Event* event);
    void menuLobbyOptionCallback(engine::Ref* item);

    void goToLevel(float);
    void setToucheOn(float);
    void setToucheOff(float t);
    void buttonClickAction(engine::Sprite* sprite);

    ShopScreen* getShopOverlay() const { return shopOverlay; }

private:
    void buildLayout();
    void chooseColour(int colour);
    void chooseSeats(engine::Sprite* button);
    void playDecision();
    void refreshFeeTexts();
    void refreshFeeItems();

    ShopScreen* shopOverlay = nullptr;
    engine::Layer* contentLayer = nullptr;
    engine::Sprite* colourButtons[5] = {};
    engine::Sprite* colourMarker = nullptr;
    engine::Sprite* seatButtons[5] = {};
    std::vector<engine::MenuItem*> feeItems;  // minus, plus; retained while listed
    engine::Label* entryLabel = nullptr;
    engine::Label* prizeLabel = nullptr;
    engine::Sprite* playButton = nullptr;
    engine::Sprite* backButton = nullptr;
    int navigationStep = 0;
};
