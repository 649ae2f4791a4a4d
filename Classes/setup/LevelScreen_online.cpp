/*
 * Lets the player pick a colour, two or four seats and an entry fee, and leads on to the join
 * scene if the coins and the connection allow it. The choices live in globals that init() forces
 * into range before buildLayout() uses them as indexes. Each handler then updates its global and
 * redraws the sprites or texts that depend on it. Back and Play set navigationStep, which
 * goToLevel() reads half a second later. A non-null node_shop means the coin overlay has been
 * opened, and it blocks touches and fee taps.
 */
#include "setup/LevelScreen_online.h"

#include <algorithm>
#include <cstdio>

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreenParts.h"
#include "home/MainScreen.h"
#include "online/PlayerJoin_online.h"
#include "setup/ShopScreen.h"
#include "engine/base/Log.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// The two fee items share one callback, and these tags tell them apart there and in
// refreshFeeItems().
constexpr int kMinusTag = 101;
constexpr int kPlusTag = 102;

// Per axis: 1 by 1 in the portrait layout.
Vec2 designScale() {
    // An unset screen size yields 1 by 1, so nodes are not scaled to nothing.
    if (screenSize.width <= 0 || screenSize.height <= 0) return Vec2(1, 1);
    // A 768 by 1136 screen gives 1.2 and 1, so pictures stretch to fill rather than keep their
    // shape.
    if (screenSize.width < screenSize.height) return Vec2(screenSize.width / 640.0f, screenSize.height / 1136.0f);
    return Vec2(screenSize.width / 1136.0f, screenSize.height / 640.0f);
}

// Converts from screen size to view size on each axis: with a screen 640 wide and a view 1280
// wide, x 320 becomes 640. The guard avoids dividing by zero.
Vec2 onlineViewPoint(float x, float y) {
    if (screenSize.width <= 0 || screenSize.height <= 0) return Vec2(x, y);
    return Vec2(x * ViewResolutionSize.width / screenSize.width, y * ViewResolutionSize.height / screenSize.height);
}

// The factor multiplies both axes, so it changes a node's size without altering the stretch.
void applyDesignScale(Node* node, float factor = 1.0f) {
    const Vec2 s = designScale();
    node->setScale(s.x * factor, s.y * factor);
}

std::string seatPicture(int seats, bool chosen) {
    char name[32];
    std::snprintf(name, sizeof name, chosen ? "button_%dplayer1.png" : "button_%dplayer.png", seats);
    return name;
}

// An index outside the table, or an empty table, costs 0.
int currentFee() {
    if (LobbyEntryIndex < 0 || LobbyEntryIndex >= int(LobbyEntryValue.size())) return 0;
    return LobbyEntryValue[LobbyEntryIndex];
}

}  // namespace

// Four seats use one multiplier and any other count uses the two-player one. With a multiplier of
// 1.8, an entry of 500 previews as 900.
float lobbyPrizePreview(int index, int seats) {
    if (index < 0 || index >= int(LobbyEntryValue.size())) return 0.0f;
    const float multiplier = seats == 4 ? _4_PlLobbyWinAmountPerValue_1stPl : _2_PlLobbyWinAmountPerValue_1stPl;
    return multiplier * float(LobbyEntryValue[index]);
}

// Stops at the ends instead of wrapping: with five entries, stepping up from 4 stays at 4 and
// stepping down from 0 stays at 0. A direction of 0 counts as down, and an empty table gives 0.
int steppedLobbyIndex(int index, int direction) {
    const int last = int(LobbyEntryValue.size()) - 1;
    if (last < 0) return 0;
    const int next = index + (direction > 0 ? 1 : -1);
    return next < 0 ? 0 : next > last ? last : next;
}

Scene* LevelScreen_online::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (LevelScreen_online* layer = create()) scene->addChild(layer);
    return scene;
}

LevelScreen_online* LevelScreen_online::create() { return createAutoreleased<LevelScreen_online>(); }

// Balances the retain() made for each fee item in buildLayout().
LevelScreen_online::~LevelScreen_online() {
    for (MenuItem* item : feeItems) item->release();
}

bool LevelScreen_online::init() {
    if (!Layer::init()) return false;
    node = nullptr;
    node_shop = nullptr;
    shopOverlay = ShopScreen::create();
    if (shopOverlay) {
        shopOverlay->setPositionY(GameLayerPositionY);
        // Added before the rest of the layout, so it needs the high z order to lie above it.
        addChild(shopOverlay, 1000);
    }
    GameType = 3;
    // Reduces any count to one that is offered: 3 becomes 2, and 5 or 6 becomes 4.
    TotalNoPlayer = TotalNoPlayer >= 4 ? 4 : 2;
    // Kept sound whatever an earlier screen left: the fee table is indexed by it.
    LobbyEntryIndex = LobbyEntryValue.empty() ? 0 : std::min(std::max(LobbyEntryIndex, 0), int(LobbyEntryValue.size()) - 1);
    // Used as an index into colourButtons, whose slots 1 to 4 are filled, and in the marker's
    // picture name.
    if (multiPlayerSelectedColor < 1 || multiPlayerSelectedColor > 4) multiPlayerSelectedColor = 1;

    listenToInput(this);

    buildLayout();
    Audio::getInstance().preloadEffect("Button_Click.mp3");
    return true;
}

// Creates the nodes from back to front, reading the globals that init() has already corrected.
void LevelScreen_online::buildLayout() {
    if (Sprite* background = Sprite::create("MN_bg_" + std::to_string(GameMode) + ".png")) {
        background->setPosition(onlineViewPoint(320, 568));
        applyDesignScale(background);
        addChild(background);
    }
    const Vec2 s = designScale();
    contentLayer = Layer::create();
    // The offset is scaled like the positions of the children, so both stay in proportion.
    contentLayer->setPosition(GameLayerPositionX * s.x, GameLayerPositionY * s.y);
    addChild(contentLayer);

    backButton = Sprite::create("back.png");
    if (backButton) {
        backButton->setTag(3);
        // The long-device shift is subtracted before the conversion, so it is scaled along with
        // the design point.
        backButton->setPosition(onlineViewPoint(50, 1086 - LongdeviceScaleYDiff));
        applyDesignScale(backButton);
        if (Sprite* glow = backShine(0.8f)) {
            glow->setPosition(backButton->getContentSize().width / 2, backButton->getContentSize().height / 2);
            backButton->addChild(glow, -1);
        }
        addChild(backButton);
    }

    const char* titles[3] = {"Select_Your_Color.png", "Select_Player.png", "Select_Lobby.png"};
    const float boxY[3] = {900, 550, 200};
    Sprite* boxes[3] = {};
    for (int i = 0; i < 3; ++i) {
        boxes[i] = Sprite::create("Online_box.png");
        // The boxes are the parents of nearly everything below, so the layout ends here if one
        // cannot be made.
        if (!boxes[i]) return;
        boxes[i]->setPosition(320 * s.x, boxY[i] * s.y);
        applyDesignScale(boxes[i]);
        contentLayer->addChild(boxes[i]);
        if (Sprite* title = Sprite::create(titles[i])) {
            // Children are placed in the box's own coordinates and take their screen scale from
            // the box.
            title->setPosition(boxes[i]->getContentSize().width / 2, 295);
            boxes[i]->addChild(title);
        }
    }

    for (int k = 1; k <= 4; ++k) {
        // Columns are 90 apart: k 3 gives x 275 for both the token and the button under it.
        const float x = 95.0f + 90.0f * float(k - 1);
        if (Sprite* token = Sprite::create("cookery_" + std::to_string(k) + ".png")) {
            token->setPosition(x, 180);
            token->setScale(1.4f);
            boxes[0]->addChild(token);
        }
        colourButtons[k] = Sprite::create("LV_C_Color1_" + std::to_string(k) + ".png");
        if (colourButtons[k]) {
            colourButtons[k]->setPosition(x, 90);
            boxes[0]->addChild(colourButtons[k]);
        }
    }
    colourMarker = Sprite::create("LV_C_Color2_" + std::to_string(multiPlayerSelectedColor) + ".png");
    if (colourMarker) {
        if (colourButtons[multiPlayerSelectedColor]) colourMarker->setPosition(colourButtons[multiPlayerSelectedColor]->getPosition());
        boxes[0]->addChild(colourMarker);
    }
    // The marker stands in for the chosen colour's button, which is shrunk away after its position
    // has been copied.
    if (colourButtons[multiPlayerSelectedColor]) colourButtons[multiPlayerSelectedColor]->setScale(0.0f);

    const float seatX[5] = {0, 0, 143, 223, 303};
    for (int n = 2; n <= 4; ++n) {
        const bool chosen = n == TotalNoPlayer;
        seatButtons[n] = Sprite::create(seatPicture(n, chosen));
        if (!seatButtons[n]) continue;
        seatButtons[n]->setTag(n);
        seatButtons[n]->setPosition(seatX[n], 125);
        // Three seats are never offered: online rooms hold two or four.
        seatButtons[n]->setScale(n == 3 ? 0.0f : 1.5f);
        // 254 looks the same as 255 but marks the chosen seat count; onTouchesBegan() accepts only
        // buttons at 255, so the current choice cannot be tapped again.
        seatButtons[n]->setOpacity(chosen ? 254 : 255);
        boxes[1]->addChild(seatButtons[n]);
    }

    const Size feeBox = boxes[2]->getContentSize();
    if (Sprite* panel = Sprite::create("lobby_popup.png")) {
        panel->setPosition(feeBox.width / 2, feeBox.height / 2);
        boxes[2]->addChild(panel);
        const Size size = panel->getContentSize();
        // Both labels start empty and get their text from refreshFeeTexts() once the layout is far
        // enough along.
        entryLabel = Label::createWithTTF("", "ARLRDBD.ttf", 16);
        if (entryLabel) {
            entryLabel->setTextColor(Color4B(255, 255, 255, 255));
            entryLabel->setPosition(size.width * 0.5f, size.height * 0.15f);
            panel->addChild(entryLabel);
        }
        prizeLabel = Label::createWithTTF("", "ARLRDBD.ttf", 20);
        if (prizeLabel) {
            prizeLabel->setTextColor(Color4B(0, 0, 0, 255));
            prizeLabel->setPosition(size.width / 2, size.height / 2);
            panel->addChild(prizeLabel);
        }
    }
    auto callback = [this](Ref* sender) { menuLobbyOptionCallback(sender); };
    const char* pictures[2] = {"lobby_minus.png", "lobby_pluse.png"};
    const int tags[2] = {kMinusTag, kPlusTag};
    for (int i = 0; i < 2; ++i) {
        MenuItemImage* item = MenuItemImage::create(pictures[i], pictures[i], pictures[i], callback);
        if (!item) continue;
        item->setTag(tags[i]);
        if (Node* pressed = item->getSelectedImage()) pressed->setOpacity(240);
        if (Node* disabled = item->getDisabledImage()) disabled->setOpacity(150);
        // Keeps the item alive for feeItems independently of the menu; the destructor releases it.
        item->retain();
        feeItems.push_back(item);
    }
    // The menu needs both items. It is centred on the same point as the panel, and the padding
    // keeps the two buttons on either side of the prize.
    if (feeItems.size() == 2) {
        Menu* menu = Menu::create(feeItems[0], feeItems[1]);
        menu->alignItemsHorizontallyWithPadding(180);
        menu->setPosition(feeBox.width / 2, feeBox.height / 2);
        boxes[2]->addChild(menu);
    }
    // Run once here so that a starting index at either end of the table already shows its button
    // disabled.
    refreshFeeItems();
    refreshFeeTexts();

    playButton = Sprite::create("LV_Play.png");
    if (playButton) {
        playButton->setTag(3);
        playButton->setPosition(320 * s.x, 80 * s.y);
        applyDesignScale(playButton, 0.8f);
        if (Sprite* glow = playShine()) {
            glow->setPosition(playButton->getContentSize().width / 2, playButton->getContentSize().height / 2);
            playButton->addChild(glow, -1);
        }
        contentLayer->addChild(playButton);
    }
}

// The prize depends on both the fee and the seat count, so changing either one has to call this.
void LevelScreen_online::refreshFeeTexts() {
    if (entryLabel) entryLabel->setString("Entry:" + std::to_string(currentFee()));
    if (prizeLabel) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", double(lobbyPrizePreview(LobbyEntryIndex, TotalNoPlayer)));
        prizeLabel->setString(text);
    }
}

// Enables both items and then disables those that have nowhere to go. With a single entry, or an
// empty table where last is -1, both end up disabled.
void LevelScreen_online::refreshFeeItems() {
    for (MenuItem* item : feeItems) item->setEnabled(true);
    const int last = int(LobbyEntryValue.size()) - 1;
    for (MenuItem* item : feeItems) {
        if (item->getTag() == kMinusTag && LobbyEntryIndex <= 0) item->setEnabled(false);
        if (item->getTag() == kPlusTag && LobbyEntryIndex >= last) item->setEnabled(false);
    }
}

// Uses the last touch of the batch, and does nothing while the coin overlay or the review popup is
// up.
void LevelScreen_online::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || node_shop || isReviewRunning) return;
    const Vec2 at = touches.back()->getLocation();
    if (touchHits(backButton, at) && isIdle(backButton)) {
        navigationStep = -1;
        setToucheOff(0.5f);
        buttonClickAction(backButton);
        scheduleOnce([this](float dt) { goToLevel(dt); }, 0.5f, "goToLevel");
        return;
    }
    if (touchHits(playButton, at) && isIdle(playButton)) {
        // Set before playDecision(), which may schedule the goToLevel() call that reads it.
        navigationStep = 1;
        setToucheOff(0.5f);
        buttonClickAction(playButton);
        playDecision();
        return;
    }
    for (int k = 1; k <= 4; ++k) {
        if (touchHits(colourButtons[k], at) && isIdle(colourButtons[k])) {
            chooseColour(k);
            return;
        }
        // One loop serves both rows: k 1 to 3 also stands for 2 to 4 seats.
        const int seats = k + 1;
        if (k <= 3 && seatButtons[seats] && seatButtons[seats]->getOpacity() == 255 &&
            touchHits(seatButtons[seats], at) && isIdle(seatButtons[seats])) {
            chooseSeats(seatButtons[seats]);
            return;
        }
    }
}

// A fee equal to the coins held is enough. The connection is checked only once the fee is covered;
// if either test fails, no scene change is scheduled and the player stays here.
void LevelScreen_online::playDecision() {
    if (currentFee() <= my_info.Coin) {
        if (CommanBridge::getInstance()->isInternetConnected()) {
            scheduleOnce([this](float dt) { goToLevel(dt); }, 0.5f, "goToLevel");
        } else {
            CommanBridge::getInstance()->showNetworkErrorMessage();
        }
        return;
    }
    if (!shopOverlay) return;
    // Marks the overlay as open, which stops onTouchesBegan() and the fee callback from acting
    // beneath it.
    node_shop = shopOverlay;
    shopOverlay->showSpecificPopup(2);
}

// The button of the new colour must exist, because it is used below without a null test.
void LevelScreen_online::chooseColour(int colour) {
    const int previous = multiPlayerSelectedColor;
    if (previous >= 1 && previous <= 4 && colourButtons[previous]) {
        const Vec2 s = designScale();
        // The mean of the two axis scales keeps the button's proportions: 1.2 and 1 give 1.1.
        colourButtons[previous]->setScale((s.x + s.y) / 2);
    }
    multiPlayerSelectedColor = colour;
    if (colourMarker) {
        colourMarker->setTexture("LV_C_Color2_" + std::to_string(colour) + ".png");
        colourMarker->setPosition(colourButtons[colour]->getPosition());
    }
    // Comes after the previous button is restored, so choosing the same colour again still ends
    // with its button hidden.
    colourButtons[colour]->setScale(0.0f);
}

// Resets all seat buttons to the plain picture and full opacity, then marks the chosen one, so
// just one carries 254.
void LevelScreen_online::chooseSeats(Sprite* button) {
    buttonClickAction(button);
    for (int n = 2; n <= 4; ++n) {
        if (!seatButtons[n]) continue;
        seatButtons[n]->setTexture(seatPicture(n, false));
        seatButtons[n]->setOpacity(255);
    }
    button->setOpacity(254);
    // The tag holds the seat count given in buildLayout(). It has to be stored before the texts
    // are refreshed, as the prize depends on it.
    TotalNoPlayer = button->getTag();
    button->setTexture(seatPicture(TotalNoPlayer, true));
    refreshFeeTexts();
}

void LevelScreen_online::menuLobbyOptionCallback(Ref* sender) {
    auto* item = dynamic_cast<MenuItem*>(sender);
    // The fee menu lies under the coin overlay's popup; a tap meant for the popup must not move the fee.
    if (!item || node_shop || !isIdle(item)) return;
    pressAnimation(item);
    LobbyEntryIndex = steppedLobbyIndex(LobbyEntryIndex, item->getTag() == kPlusTag ? 1 : -1);
    refreshFeeItems();
    refreshFeeTexts();
}

void LevelScreen_online::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void LevelScreen_online::onTouchesEnded(const std::vector<Touch*>&, Event*) {}

void LevelScreen_online::onKeyReleased(KeyCode keyCode, Event*) {
    log("Key with keycode %d released", static_cast<int>(keyCode));
    if (keyCode != KeyCode::KEY_BACK) return;
    // An open review popup uses up the back key; otherwise the home scene opens at once, without
    // the delay the back button has.
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    if (Scene* home = MainScreen::createScene()) Director::getInstance()->replaceScene(home);
}

// If navigationStep is neither 1 nor -1, or the scene cannot be made, the current screen stays.
void LevelScreen_online::goToLevel(float) {
    Scene* next = nullptr;
    if (navigationStep == 1) next = PlayerJoin_online::createScene();
    else if (navigationStep == -1) next = MainScreen::createScene();
    if (next) Director::getInstance()->replaceScene(next);
}

void LevelScreen_online::setToucheOn(float) { unlockTouches(); }

void LevelScreen_online::setToucheOff(float t) { lockTouches(this, t); }

void LevelScreen_online::buttonClickAction(Sprite* sprite) { pressAnimation(sprite); }
