// The online board's seats: the board pictures, the seat plates with photo, timer, flag and life
// dots, the names and the dice, each seat at the screen corner its quarter of the turned board
// takes on this device; and the removal pictures, which stand on the board itself.
#include <algorithm>
#include <cstdio>

#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "online/NetworkLogic.h"
#include "online/PlayArea_Multiplayer.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"

namespace {

std::string numbered(const char* format, int a) {
    char text[64];
    std::snprintf(text, sizeof text, format, a);
    return text;
}

// By screen corner: the plate's centre, the name and the dice (design units), and on the plate
// (its own units, mirrored with it) the life dots, the photo frame and the flag.
struct Corner {
    ludo::Point plate, name, dice, lives, frame, flag;
    bool flipX, flipY;
};
const Corner kCorners[5] = {
    {},
    {{121, 167}, {92, 217}, {157, 140}, {140, 105}, {49.499908f, 64.498077f}, {179, 135}, false, false},
    {{121, 969}, {92, 919}, {157, 996}, {140, 64}, {48.499905f, 105.496216f}, {179, 34}, false, true},
    {{519, 969}, {548, 919}, {483, 996}, {75, 64}, {166.498657f, 105.496216f}, {37, 34}, true, true},
    {{519, 167}, {548, 217}, {483, 140}, {75, 105}, {166.498657f, 64.498077f}, {37, 135}, true, false},
};
// The removal picture over each seat's base, on the board (it turns with the board).
const ludo::Point kRemovalPicture[5] = {
    {}, {127.999756f, 376.99762f}, {127.999756f, 760.996765f}, {511.99884f, 760.996765f}, {511.99884f, 376.99762f}};
constexpr float kNameWidth = 135;  // design units a name may take
constexpr float kDotGap = -2;      // between the life dots

const Corner& cornerOf(int corner) { return kCorners[corner >= 1 && corner <= 4 ? corner : 1]; }

}  // namespace

void PlayArea_Multiplayer::buildSeats() {
    const float ls = layoutScale();
    // The board, and over it the same picture turned so the chosen colour is the local seat's.
    boardSprite = engine::Sprite::create(setup.boardPicture);
    if (boardSprite) {
        boardSprite->setPosition(design(320, 568));
        boardSprite->setScale(ls);
        boardLayer->addChild(boardSprite);
    }
    if (auto* coloured = engine::Sprite::create(setup.boardPicture)) {
        coloured->setPosition(design(320, 568));
        coloured->setScale(ls);
        coloured->setRotation(static_cast<float>(colours.boardRotation));
        boardLayer->addChild(coloured);
    }
    plateLayer = engine::Layer::create();
    plateLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
    addChild(plateLayer, 1);
    NetworkLogic* net = NetworkLogic::getInstance();
    for (int s = 1; s <= 4; ++s) {
        const Corner& corner = cornerOf(colours.screenCorner[s]);
        playerPanel[s] = engine::Sprite::create("PA_Panel_Multy.png");
        if (playerPanel[s]) {
            playerPanel[s]->setPosition(design(corner.plate.x, corner.plate.y));
            playerPanel[s]->setScale(ls);
            playerPanel[s]->setFlippedX(corner.flipX);
            playerPanel[s]->setFlippedY(corner.flipY);
            playerPanel[s]->setVisible(isPlayerEnable[s]);
            plateLayer->addChild(playerPanel[s]);
            addSeatPicture(s, net->players[s]);
        }
        // Names as they are typed (never a format), white, fitted to their width.
        nameLabel[s] = engine::Label::createWithTTF(Player_name_color_wice[s], "ARLRDBD.ttf", 32);
        if (nameLabel[s]) {
            nameLabel[s]->setTextColor(engine::Color4B(255, 255, 255, 255));
            nameLabel[s]->setPosition(design(corner.name.x, corner.name.y));
            const float width = nameLabel[s]->getContentSize().width;
            nameLabel[s]->setScale(ls * (width > kNameWidth ? kNameWidth / width : 1.0f));
            nameLabel[s]->setVisible(isPlayerEnable[s]);
            plateLayer->addChild(nameLabel[s], 2);
        }
    }
}

void PlayArea_Multiplayer::addSeatPicture(int seat, const PlayerInfo& info) {
    engine::Sprite* plate = playerPanel[seat];
    const Corner& corner = cornerOf(colours.screenCorner[seat]);
    const engine::Vec2 frameAt(corner.frame.x, corner.frame.y);
    engine::Sprite* frame = engine::Sprite::create("photo_fream.png");
    const engine::Size frameSize = frame ? frame->getContentSize() : engine::Size(96, 112);
    // The turn's time sweeps away behind the frame, hidden until the seat's turn.
    if (engine::Sprite* face = engine::Sprite::create("timer_green.png")) {
        engine::ProgressTimer* bar = engine::ProgressTimer::create(face);
        bar->setType(engine::ProgressTimer::Type::RADIAL);
        bar->setReverseDirection(true);
        bar->setPercentage(100);
        bar->setPosition(frameAt);
        bar->setVisible(false);
        plate->addChild(bar, 0);
        turnTimer[seat] = bar;
    }
    if (frame) {
        frame->setPosition(frameAt);
        plate->addChild(frame, 1);
    }
    // A photo that cannot be read shows the placeholder; an unknown country the neutral flag.
    engine::Sprite* photo = nullptr;
    if (!info.photo.empty()) {
        if (engine::Texture2D* texture = GameApp::getPhotoTextureFromString(info.photo)) photo = engine::Sprite::createWithTexture(texture);
    }
    if (!photo) photo = engine::Sprite::create("photo_man.png");
    if (photo) {
        const engine::Size size = photo->getContentSize();
        const float fit = std::min(size.width > 0 ? 0.85f * frameSize.width / size.width : 1.0f,
                                   size.height > 0 ? 0.85f * frameSize.height / size.height : 1.0f);
        photo->setScale(fit);
        photo->setPosition(frameAt);
        plate->addChild(photo, 2);
        seatPhoto[seat] = photo;
    }
    const int country = info.country >= 0 && info.country <= 193 ? info.country : 0;
    engine::Sprite* flag = engine::Sprite::create(numbered("MN_Flag_%d.png", country));
    if (!flag) flag = engine::Sprite::create("MN_Flag_0.png");
    if (flag) {
        flag->setScale(0.4f);
        flag->setPosition(corner.flag.x, corner.flag.y);
        plate->addChild(flag, 1);
    }
    // Five dots in a row around the life spot, 2 units overlapping.
    for (int k = 1; k <= 5; ++k) {
        engine::Sprite* dot = engine::Sprite::create("dot_green.png");
        if (!dot) continue;
        const float w = dot->getContentSize().width;
        const float row = 5 * w + 4 * kDotGap;
        dot->setPosition(corner.lives.x - row / 2 + w / 2 + (k - 1) * (w + kDotGap), corner.lives.y);
        plate->addChild(dot, 1);
        lifeDot[seat][k] = dot;
    }
}

void PlayArea_Multiplayer::placeRemovalPicture(int seat, float rotation) {
    engine::Sprite* mark = removedMark[seat];
    if (!mark) return;
    mark->setTexture(numbered("PA_Multy_Char_4_%d.png", colours.seatColor[seat]));
    mark->setPosition(design(kRemovalPicture[seat].x, kRemovalPicture[seat].y));
    mark->setRotation(rotation);
    mark->setLocalZOrder(50);
}

void PlayArea_Multiplayer::parkDice() {
    // On the plates' layer, out of sight until the first turn puts it at its seat.
    if (!diceSprite) return;
    diceSprite->retain();
    diceSprite->removeFromParentAndCleanup(false);
    plateLayer->addChild(diceSprite, 30);
    diceSprite->release();
    diceSprite->setRotation(0);
    diceSprite->setTag(0);
    diceSprite->setTexture(numbered_dice(colours.seatColor[state.currentPlayer], 1));
    diceSprite->setPosition(10000, 100000);
}

void PlayArea_Multiplayer::showTurn(int seat) {
    if (!diceSprite || seat < 1 || seat > 4) return;
    const Corner& corner = cornerOf(colours.screenCorner[seat]);
    diceSprite->setPosition(design(corner.dice.x, corner.dice.y));
}
