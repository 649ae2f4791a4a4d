// The statistics popup of a seat on the online board, opened by tapping the seat's photo: the
// photo seen through a window of the panel, the seat's name, coins and flag, and its counters.
#include <string>

#include "home/LoginSceneSupport.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Sprite.h"

namespace {

std::string number(int value) { return std::to_string(value); }
std::string flagPicture(int country) { return "MN_Flag_" + number(loginscene::shownCountry(country)) + ".png"; }

// The photo frame's inside, in design units: every photo is fitted to it, whatever its size.
constexpr float kPhotoWidth = 109, kPhotoHeight = 131;

}  // namespace

void PlayArea_Multiplayer::createPlayerStaticticPopup() {
    using loginscene::kAccent;
    statisticsLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    addChild(statisticsLayer, 5000);
    statisticsLayer->setScale(0);
    // A full-size layer, so that it shrinks about the screen's centre.
    engine::Layer* panel = engine::Layer::create();
    panel->setScale(0.7f);
    panel->setPosition(GameLayerPositionX, GameLayerPositionY);
    statisticsLayer->addChild(panel, 5000);
    auto place = [&](const std::string& picture, float x, float y, int z = 0) {
        engine::Sprite* sprite = engine::Sprite::create(picture);
        if (sprite) {
            sprite->setPosition(x, y);
            panel->addChild(sprite, z);
        }
        return sprite;
    };
    const engine::Vec2 photoAt(134.999741f, 894.996338f);
    place("PS_player_photo_back.png", photoAt.x, photoAt.y);
    statisticsPhoto = place("Dummy_photo_0.png", photoAt.x, photoAt.y);
    loginscene::fitToSize(statisticsPhoto, kPhotoWidth, kPhotoHeight);
    loginscene::showProfilePhoto(statisticsPhoto, "");
    if (engine::ClippingNode* background =
            loginscene::makeWindowedPanel("PS_player_photo_back.png", "PS_popup.png", engine::Vec2(108, 767), engine::Vec2(320, 568), true))
        panel->addChild(background);
    place("PS_player_photo.png", photoAt.x, photoAt.y);
    // The title banner hangs over the panel's top edge.
    place("PS_Statistics.png", 320, 1042, 10);
    if (engine::Sprite* plate = place("PS_name.png", 398.999115f, 936.996399f)) {
        statisticsNameLabel = loginscene::makeLabel(my_info.PlayerName, 40, kAccent);
        statisticsNameLabel->setAlignment(engine::TextHAlignment::CENTER);
        statisticsNameLabel->setPosition(plate->getContentSize().width / 2, plate->getContentSize().height / 2);
        plate->addChild(statisticsNameLabel);
    }
    if (engine::Sprite* plate = place("MN_coins_panel.png", 460.999023f, 861.996582f)) {
        const engine::Size size = plate->getContentSize();
        if (engine::Sprite* coin = engine::Sprite::create("MN_more_coins_1.png")) {
            coin->setPosition(0.86f * size.width, size.height / 2);
            loginscene::loopFrames(coin, "MN_more_coins_%d.png", 1, 12, 0.1f);
            plate->addChild(coin);
        }
        statisticsCoinLabel = loginscene::makeLabel(number(my_info.Coin), 40, kAccent);
        statisticsCoinLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
        statisticsCoinLabel->setPosition(10, size.height / 2);
        plate->addChild(statisticsCoinLabel);
    }
    statisticsFlag = place(flagPicture(country), 313.99942f, 861.996582f);
    if (statisticsFlag) {
        statisticsFlag->setScale(0.8f);
        if (engine::Sprite* border = engine::Sprite::create("MN_Flag_Border_1.png")) {
            border->setPosition(statisticsFlag->getContentSize().width / 2, statisticsFlag->getContentSize().height / 2);
            statisticsFlag->addChild(border, -1);
        }
    }
    place("PS_ludo.png", 320, 635);
    place("PS_snake_and_ladder.png", 320, 400);
    const float at[6][2] = {{337.999237f, 601.997131f}, {472.998932f, 601.997131f}, {337.999237f, 557.997192f},
                            {472.998932f, 557.997192f}, {337.999237f, 339.997681f}, {472.998932f, 339.997681f}};
    const int counters[6] = {my_info.LodoComputerWin,     my_info.LodoComputerLose, my_info.LodoMultiplayerWin,
                             my_info.LodoMultiplayerLose, my_info.SnakeComputerWin, my_info.SnakeComputerLose};
    for (int k = 0; k < 6; ++k) {
        statisticsCounter[k] = loginscene::makeLabel(number(counters[k]), 28, engine::Color3B(0, 0, 0));
        statisticsCounter[k]->setPosition(at[k][0], at[k][1]);
        panel->addChild(statisticsCounter[k]);
    }
    statisticsCloseButton = place("UI_back.png", 320, 194);
    if (statisticsCloseButton) runShine(statisticsCloseButton, "setting_back_part_1.png", shineAnimation.get(), 1.0f);

    // A photo opens its seat's statistics, and the close button shuts them, when the touch ends.
    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
        if (!t.empty() && !isReviewRunning && boardUsable) releaseStatistics(t.back()->getLocation());
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
}

void PlayArea_Multiplayer::showPlayerStaticticPopup(int seat) {
    if (seat < 1 || seat > 4 || !statisticsLayer) return;
    const PlayerInfo& p = NetworkLogic::getInstance()->players[seat];
    // A photo that cannot be read keeps the picture that was there.
    if (!p.photo.empty() && statisticsPhoto) {
        if (engine::Texture2D* texture = GameApp::getPhotoTextureFromString(p.photo)) {
            statisticsPhoto->setTexture(texture);
            loginscene::fitToSize(statisticsPhoto, kPhotoWidth, kPhotoHeight);
        }
    }
    if (statisticsNameLabel) {
        statisticsNameLabel->setString(p.playerName);
        loginscene::fitWidth(statisticsNameLabel, 290);
    }
    if (statisticsCoinLabel) {
        statisticsCoinLabel->setString(number(p.coin));
        const float width = statisticsCoinLabel->getContentSize().width;
        statisticsCoinLabel->setScale(width > 150 ? loginscene::layoutScaleX() * 150 / width : 1.0f);
    }
    if (statisticsFlag) statisticsFlag->setTexture(flagPicture(p.country));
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

// The seat whose photo lies under `world` and may open its statistics: never over a result, the
// quit question or the overlay, and the dice and the tokens keep their taps where they lie over
// a photo. 0 for none.
int PlayArea_Multiplayer::statisticsSeatAt(const engine::Vec2& world) const {
    if (isGameOver || overlayShown || isResultShown || popupType != 0) return 0;
    if (diceSprite && diceSprite->isVisible() && hits(diceSprite, world)) return 0;
    for (int c = 1; c <= 4; ++c) {
        for (int k = 1; k <= 4; ++k) {
            engine::Sprite* token = cookerySprite[c][k];
            if (token && token->isVisible() && hits(token, world)) return 0;
        }
    }
    for (int s = 1; s <= 4; ++s) {
        if (isPlayerEnable[s] && seatPhoto[s] && playerPanel[s]->isVisible() && hits(seatPhoto[s], world)) return s;
    }
    return 0;
}

// A touch that begins on the open popup or on a photo is the popup's: the board does not see it.
bool PlayArea_Multiplayer::touchStatistics(const engine::Vec2& world) {
    return statisticsShown() || statisticsSeatAt(world) != 0;
}

void PlayArea_Multiplayer::releaseStatistics(const engine::Vec2& world) {
    if (statisticsShown()) {
        if (hits(statisticsCloseButton, world)) closeStatistics();
        return;
    }
    if (const int seat = statisticsSeatAt(world)) showPlayerStaticticPopup(seat);
}
