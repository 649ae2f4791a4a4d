// The statistics popup of a seat on the online board, opened by tapping the seat's photo.
#include <string>

#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Sprite.h"

namespace {
std::string number(int value) { return std::to_string(value); }
}  // namespace

void PlayArea_Multiplayer::createPlayerStaticticPopup() {
    statisticsLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    addChild(statisticsLayer, 5000);
    statisticsLayer->setScale(0);
    engine::Node* panel = engine::Node::create();
    panel->setScale(0.7f);
    panel->setPosition(GameLayerPositionX, GameLayerPositionY);
    statisticsLayer->addChild(panel, 5000);
    auto place = [&](const char* picture, float x, float y) {
        engine::Sprite* sprite = engine::Sprite::create(picture);
        if (sprite) {
            sprite->setPosition(x, y);
            panel->addChild(sprite);
        }
        return sprite;
    };
    place("PS_popup.png", 320, 568);
    statisticsPhoto = place("Dummy_photo_0.png", 135, 895);
    place("PS_player_photo.png", 135, 895);
    if (engine::Sprite* plate = place("PS_name.png", 399, 937)) {
        statisticsNameLabel = engine::Label::createWithTTF("", "ARLRDBD.ttf", 40);
        statisticsNameLabel->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
        plate->addChild(statisticsNameLabel);
    }
    if (engine::Sprite* plate = place("MN_coins_panel.png", 461, 862)) {
        statisticsCoinLabel = engine::Label::createWithTTF("", "ARLRDBD.ttf", 40);
        statisticsCoinLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        statisticsCoinLabel->setPosition(10, plate->getContentSize().height / 2);
        plate->addChild(statisticsCoinLabel);
    }
    statisticsFlag = place("MN_Flag_0.png", 314, 862);
    if (statisticsFlag) statisticsFlag->setScale(0.8f);
    place("PS_ludo.png", 320, 635);
    place("PS_snake_and_ladder.png", 320, 400);
    const float at[6][2] = {{338, 602}, {473, 602}, {338, 558}, {473, 558}, {338, 340}, {473, 340}};
    for (int k = 0; k < 6; ++k) {
        statisticsCounter[k] = engine::Label::createWithTTF("0", "ARLRDBD.ttf", 28);
        statisticsCounter[k]->setColor(engine::Color3B(0, 0, 0));
        statisticsCounter[k]->setPosition(at[k][0], at[k][1]);
        panel->addChild(statisticsCounter[k]);
    }
    statisticsCloseButton = place("UI_back.png", 320, 194);
}

void PlayArea_Multiplayer::showPlayerStaticticPopup(int seat) {
    if (seat < 1 || seat > 4 || !statisticsLayer) return;
    const PlayerInfo& p = NetworkLogic::getInstance()->players[seat];
    // A photo that cannot be read keeps the picture that was there.
    if (!p.photo.empty() && statisticsPhoto) {
        if (engine::Texture2D* texture = GameApp::getPhotoTextureFromString(p.photo)) statisticsPhoto->setTexture(texture);
    }
    if (statisticsNameLabel) {
        statisticsNameLabel->setString(p.playerName);
        const float width = statisticsNameLabel->getContentSize().width;
        statisticsNameLabel->setScale(width > 290 ? 290 / width : 1.0f);
    }
    if (statisticsCoinLabel) {
        statisticsCoinLabel->setString(number(p.coin));
        const float width = statisticsCoinLabel->getContentSize().width;
        statisticsCoinLabel->setScale(width > 150 ? 150 / width : 1.0f);
    }
    const int country = p.country >= 0 && p.country <= 193 ? p.country : 0;
    if (statisticsFlag) statisticsFlag->setTexture("MN_Flag_" + number(country) + ".png");
    const int counters[6] = {p.LodoComputerWin,     p.LodoComputerLose, p.LodoMultiplayerWin,
                             p.LodoMultiplayerLose, p.SnakeComputerWin, p.SnakeComputerLose};
    for (int k = 0; k < 6; ++k) {
        if (statisticsCounter[k]) statisticsCounter[k]->setString(number(counters[k]));
    }
    statisticsLayer->setScale(1);
}

std::string PlayArea_Multiplayer::statisticsNameText() const {
    return statisticsNameLabel ? statisticsNameLabel->getString() : std::string();
}

bool PlayArea_Multiplayer::statisticsShown() const { return statisticsLayer && statisticsLayer->getScale() > 0; }

void PlayArea_Multiplayer::closeStatistics() {
    if (statisticsLayer) statisticsLayer->setScale(0);
}

// Photo taps open a seat's statistics, but never over a result, the quit question or the overlay.
bool PlayArea_Multiplayer::touchStatistics(const engine::Vec2& world) {
    if (statisticsShown()) {
        if (hits(statisticsCloseButton, world)) closeStatistics();
        return true;
    }
    if (isGameOver || overlayShown || isResultShown || popupType != 0) return false;
    // The dice and the tokens keep their taps where they lie over a photo.
    if (diceSprite && diceSprite->isVisible() && hits(diceSprite, world)) return false;
    for (int c = 1; c <= 4; ++c) {
        for (int k = 1; k <= 4; ++k) {
            engine::Sprite* token = cookerySprite[c][k];
            if (token && token->isVisible() && hits(token, world)) return false;
        }
    }
    for (int s = 1; s <= 4; ++s) {
        if (isPlayerEnable[s] && seatPhoto[s] && playerPanel[s]->isVisible() && hits(seatPhoto[s], world)) {
            showPlayerStaticticPopup(s);
            return true;
        }
    }
    return false;
}
