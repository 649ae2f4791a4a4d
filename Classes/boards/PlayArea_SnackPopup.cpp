// The end of a Snakes & Ladders game: the win, the result list, the statistics of a game
// against the computer, the result popup and its home, retry and share buttons.
#include <cstdio>
#include <vector>

#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreen_computer.h"
#include "setup/LevelScreen_multiplayer.h"
#include "boards/PlayArea_Snack.h"
#include "boards/ResultRows.h"
#include "boards/SettingPanel.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "platform/host/HostActivity.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;
using snakerules::kSeats;

namespace {

const char* kFont = "ARLRDBD.ttf";

// The seat number goes straight into the file name, so seat 3 gives cookery_3.png.
std::string tokenPicture(int seat) {
    char text[32];
    std::snprintf(text, sizeof text, "cookery_%d.png", seat);
    return text;
}

}  // namespace

// Builds the whole popup ahead of time and leaves it hidden; winGame later fills in the rows and
// DisplayPopup reveals it. TotalNoPlayer and shineAnimation must be set before this runs, since
// they give the row count and the glow of the buttons.
void PlayArea_Snack::CreatePopup() {
    resultShown = false;
    resultLayer = Layer::create();
    resultLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
    // Scale 0 hides the dimming and the panel together. The panel has a zero scale of its own so
    // that it can still grow after the layer has jumped to full size.
    resultLayer->setScale(0);
    addChild(resultLayer, 200);

    resultDim = Sprite::create("BG_BLACK.png");
    if (resultDim) {
        resultDim->setPosition(320 * screenSize.width / 640, 568 * screenSize.height / 1136);
        resultDim->setScale(BackgroundScale * screenSize.width / 640, BackgroundScale * screenSize.height / 1136);
        resultLayer->addChild(resultDim);
    }
    resultPanel = Sprite::create("PopUp_BG.png");
    // An empty sprite replaces a missing picture because the code below and DisplayPopup use
    // resultPanel without a null test.
    if (!resultPanel) resultPanel = Sprite::create();
    resultPanel->setPosition(320 * screenSize.width / 640, 568 * screenSize.height / 1136);
    resultPanel->setScale(0);
    resultLayer->addChild(resultPanel);

    for (int row = 1; row <= TotalNoPlayer && row <= kSeats; ++row) {
        // Rows count from 1 and step down by 100: row 1 sits at 550, row 4 at 250.
        const float y = 650.0f - 100.0f * row;
        rankToken[row] = Sprite::create(tokenPicture(row));
        if (rankToken[row]) {
            rankToken[row]->setPosition(180, y);
            resultPanel->addChild(rankToken[row]);
        }
        rankName[row] = Label::createWithTTF(Player_name_color_wice[row], kFont, 32);
        if (rankName[row]) {
            rankName[row]->setTextColor(Color4B(0, 0, 0, 255));
            // Anchored at the left edge, so names of different widths all start at x 210.
            rankName[row]->setAnchorPoint(Vec2(0, 0.5f));
            rankName[row]->setPosition(210, y);
            resultPanel->addChild(rankName[row]);
            setRowName(row, Player_name_color_wice[row]);
        }
        if (row == 1) {
            winnerBadge = resultrows::makePlaceBadge(1);
            winnerBadge->setPosition(100, y);
            resultPanel->addChild(winnerBadge);
            rankResult[row] = Sprite::create("winner.png");
            if (rankResult[row]) {
                rankResult[row]->setAnchorPoint(Vec2(0, 0.5f));
                rankResult[row]->setPosition(420, y);
                resultPanel->addChild(rankResult[row]);
            }
        }
    }

    // Returns a button that is never null, even without its picture; the panel holds it as a
    // child.
    auto button = [this](const char* file, float x) {
        Sprite* b = Sprite::create(file);
        if (!b) b = Sprite::create();
        b->setPosition(x, 80);
        if (Sprite* shine = Sprite::create("setting_back_part_1.png")) {
            shine->setPosition(b->getContentSize().width / 2, b->getContentSize().height / 2);
            shine->setScale(0.8f);
            // Each button runs its own clone of the shared animation.
            shine->runAction(RepeatForever::create(Animate::create(shineAnimation->clone())));
            b->addChild(shine, -1);
        }
        resultPanel->addChild(b);
        return b;
    };
    homeButton = button("setting_2.png", 177);
    shareButton = button("setting_4.png", 317);
    retryButton = button("retry.png", 457);
}

// Measures the label after the new text is set and shrinks it to at most 200 wide: a width of 250
// gives scale 0.8. Shorter names go back to scale 1, so a long name shown earlier leaves no
// shrinking behind.
void PlayArea_Snack::setRowName(int row, const std::string& name) {
    Label* label = rankName[row];
    if (!label) return;
    label->setString(name);
    const float w = label->getContentSize().width;
    label->setScale(w > 200 ? 200 / w : 1.0f);
}

// Ends the game at the first seat to finish.
void PlayArea_Snack::winGame(int seat) {
    finishedPlayers += 1;
    isPlayerEnable[seat] = false;
    setRowName(1, Player_name_color_wice[seat]);
    if (rankToken[1]) rankToken[1]->setTexture(tokenPicture(seat));

    int position[snakerules::kSlots] = {};
    for (int c = 1; c <= kSeats; ++c) position[c] = state_.cookery_current[c];
    // Ranks with savedPlayerEnable, because the winner has already been cleared from
    // isPlayerEnable.
    const std::array<int, kSeats> order = snakerules::rankingOrder(position, savedPlayerEnable);

    // Must run after the winner is disabled and before all seats are cleared: it picks the highest
    // seat still enabled, or seat 1 if there is none above it. With seats 1 and 3 playing, a win
    // by 3 leaves 1, a win by 1 leaves 3.
    int loser = 1;
    for (int c = 2; c <= kSeats; ++c)
        if (isPlayerEnable[c]) loser = c;
    for (int c = 1; c <= kSeats; ++c) isPlayerEnable[c] = false;
    diceSprite->setVisible(false);

    if (!vsComputer) {
        for (int row = 1; row <= TotalNoPlayer && row <= kSeats; ++row) {
            // The order array starts at 0 while rows start at 1.
            const int s = order[row - 1];
            setRowName(row, Player_name_color_wice[s]);
            if (rankToken[row]) rankToken[row]->setTexture(tokenPicture(s));
        }
    } else {
        const bool computerWon = seat == ComputerPlayer;
        // The counter changes before the two calls below, so the profile is saved with this game
        // included.
        if (computerWon) my_info.SnakeComputerLose += 1;
        else my_info.SnakeComputerWin += 1;
        GameApp::updatedDataSetPlayer();
        Database::saveUserData();
        if (Node* star = cookerySprite[seat]->getChildByTag(1)) star->setVisible(true);
        setRowName(1, computerWon ? "Computer" : Computer_Player_name);
        setRowName(2, computerWon ? Computer_Player_name : "Computer");
        if (rankToken[2]) rankToken[2]->setTexture(tokenPicture(loser));
    }
    DisplayPopup();
}

// resultShown and isGameOver turn true at once, while the popup itself appears only after the
// delay.
void PlayArea_Snack::DisplayPopup() {
    setInput(true);
    isGameOver = true;
    if (settingPanel) settingPanel->disableAll();
    resultShown = true;
    // Centred between the title and the buttons.
    std::vector<std::vector<Node*>> rows;
    // Only row 1 has a result picture and a badge; the other rows pass null in those places.
    for (int row = 1; row <= TotalNoPlayer && row <= kSeats; ++row)
        rows.push_back({rankToken[row], rankName[row], rankResult[row], row == 1 ? winnerBadge : nullptr});
    resultrows::centre(rows, resultrows::kRowsMiddle, 100);
    // Scales with the dice speed: at 0.1 the wait is 1.1 seconds.
    const float delay = 11 * dice_speed;
    resultLayer->runAction(
        Sequence::create(DelayTime::create(delay), CallFunc::create([this] { resultLayer->setScale(1); })));
    resultPanel->runAction(
        Sequence::create(DelayTime::create(delay), EaseBackIn::create(ScaleTo::create(0.5f, 1.0f))));
}

// Acts on popupAction: 2 replays, 1 returns to the setup screen of the current mode, and other
// values leave the scene as it is.
void PlayArea_Snack::goToLevel(float) {
    Scene* next = nullptr;
    if (popupAction == 2) {
        // winGame cleared every seat, so the saved ones are restored before the new board is
        // created.
        for (int c = 1; c <= kSeats; ++c) isPlayerEnable[c] = savedPlayerEnable[c];
        next = createScene();
    } else if (popupAction == 1) {
        next = isComputerEnable ? LevelScreen_computer::createScene() : LevelScreen_multiplayer::createScene();
    }
    if (next) Director::getInstance()->replaceScene(next);
}

// The share takes the guard of every other share, so repeated taps start one capture; a capture
// that fails gives everything back (loading bar, view scale, guard) so sharing works again.
void PlayArea_Snack::share() {
    if (isShareRunning) return;
    isShareRunning = true;
    CommanBridge::getInstance()->showLoadingBar();
    // Full height for the picture; afterCaptured puts the reduced scale back.
    if (Scene* scene = getScene()) scene->setScaleY(1);
    retain();  // the capture answers on a later frame, perhaps after the board was left
    Director::getInstance()->captureScreen(
        [this](bool ok, const std::string& file) {
            // The release must come last, as it may drop the final reference to this layer.
            afterCaptured(ok, file);
            release();
        },
        FileUtils::getInstance().getWritablePath() + "Saved_Image.png");
}

void PlayArea_Snack::afterCaptured(bool ok, const std::string& file) {
    // Without a stored ratio the default of 1 leaves the scene unscaled. The scale is restored
    // before the result is tested, so success and failure both get it.
    const float ratio = SettingsStore::getInstance().getFloatForKey("AdScaleRatio", 1.0f);
    Scene* scene = getScene();
    if (scene && ratio < 1) scene->setScaleY(ratio);
    if (!ok) {
        engine::log("PlayArea_Snack: screen capture failed, nothing shared");
        platform::host::HostActivity::getInstance().hideLoadingBar();
        isShareRunning = false;
        return;
    }
    CommanBridge::getInstance()->openShareSheet(file.c_str());
}
