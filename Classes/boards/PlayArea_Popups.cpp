// The popups of PlayArea and the ways out of the board: the result popup with home, retry and
// share, the remove-player popup in two stages, the delayed navigation, sharing a screenshot
// and the interstitial after each finished colour.
#include <cstdio>
#include <vector>

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "boards/PlayArea.h"
#include "boards/ResultRows.h"
#include "boards/SettingPanel.h"
#include "engine/actions/Actions.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace {

std::string numbered(const char* pattern, int a) {
    char text[64];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

// Falls back to an empty sprite when the file cannot be loaded, so callers use the result without
// a null check and layout and touch code still have a node to work with.
engine::Sprite* addSprite(engine::Node* parent, const std::string& file, float x, float y, int z = 0) {
    engine::Sprite* sprite = engine::Sprite::create(file);
    if (!sprite) sprite = engine::Sprite::create();
    sprite->setPosition(x, y);
    parent->addChild(sprite, z);
    return sprite;
}

// Returns null when the label cannot be made, so callers check it. The name is anchored at its
// left edge and shrunk from there: with a limit of 200, a name 400 wide gets scale 0.5, while a
// shorter one is never enlarged.
engine::Label* addName(engine::Node* parent, const std::string& text, float x, float y, float widthLimit) {
    // The text is shown as typed, never used as a format.
    engine::Label* label = engine::Label::createWithTTF(text, "ARLRDBD.ttf", 32);
    if (!label) return nullptr;
    label->setTextColor(engine::Color4B(0, 0, 0, 255));
    label->setAnchorPoint(engine::Vec2(0, 0.5f));
    label->setPosition(x, y);
    const float width = label->getContentSize().width;
    label->setScale(width > widthLimit ? widthLimit / width : 1.0f);
    parent->addChild(label, 2);
    return label;
}

// EaseBackIn first moves a little the wrong way: a closing panel swells before it shrinks to 0,
// and an opening one dips below 0 before it grows.
engine::ActionInterval* backIn(float duration, float scale) {
    return engine::EaseBackIn::create(engine::ScaleTo::create(duration, scale));
}

}  // namespace

// ---- Result popup ---------------------------------------------------------------------------

void PlayArea::CreatePopup() {
    resultShown = false;
    resultLayer = engine::Layer::create();
    resultLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
    // The popup is built in advance and kept invisible at scale 0; DisplayPopup later scales the
    // layer and the panel up separately.
    resultLayer->setScale(0);
    addChild(resultLayer, 200);

    engine::Sprite* dim = addSprite(resultLayer, "BG_BLACK.png", 320, 568);
    dim->setScale(BackgroundScale * screenSize.width / 640, BackgroundScale * screenSize.height / 1136);
    resultPanel = addSprite(resultLayer, "PopUp_BG.png", 320, 568);
    resultPanel->setScale(0);

    // Slot 0 of the row arrays is not used, so kSlots - 1 is the highest row that fits.
    const int rows = TotalNoPlayer < ludo::kSlots ? TotalNoPlayer : ludo::kSlots - 1;
    for (int r = 1; r <= rows; ++r) {
        // Row 1 stands at 560 and row 4 at 260.
        const float y = 560 - 100 * (r - 1);
        rankBadge[r] = resultrows::makePlaceBadge(r);
        rankBadge[r]->setPosition(100, y);
        resultPanel->addChild(rankBadge[r]);
        rankToken[r] = addSprite(resultPanel, numbered("cookery_%d.png", r), 180, y - 10);
        rankName[r] = addName(resultPanel, Player_name_color_wice[r], 210, y - 10, 200);
        // The last place is the loser and has no badge: with four players rows 1 to 3 show
        // winner.png and row 4 loser.png. RemovePlayer moves this boundary up when a colour
        // leaves.
        rankResult[r] = addSprite(resultPanel, r == rows ? "loser.png" : "winner.png", 420, y - 10);
        rankResult[r]->setAnchorPoint(engine::Vec2(0, 0.5f));
        if (r == rows) rankBadge[r]->setVisible(false);
    }
    homeButton = addSprite(resultPanel, "setting_2.png", 177, 80);
    shareButton = addSprite(resultPanel, "setting_4.png", 317, 80);
    retryButton = addSprite(resultPanel, "retry.png", 457, 80);
    for (engine::Sprite* button : {homeButton, shareButton, retryButton}) {
        runShine(button, "setting_back_part_1.png", shineAnimation.get(), 0.8f);
    }
}

// Ends the game at once but shows the result later: the state and the settings panel change
// immediately, while the popup waits out the delay.
void PlayArea::DisplayPopup() {
    state.isGameOver = true;
    if (settingPanel) settingPanel->disableAll();
    resultShown = true;
    // The rows still shown, centred between the title and the buttons.
    std::vector<std::vector<engine::Node*>> rows;
    // Rows that RemovePlayer has hidden are left out, so the remaining ones are centred without a
    // gap.
    for (int r = 1; r < ludo::kSlots; ++r)
        if (rankToken[r] && rankToken[r]->isVisible()) rows.push_back({rankToken[r], rankBadge[r], rankName[r], rankResult[r]});
    resultrows::centre(rows, resultrows::kRowsMiddle, resultRowStep);
    // The wait follows the game speed: a dice_speed of 0.2 gives 2.2 seconds.
    const float delay = 11 * dice_speed;
    // Layer and panel wait equally long, so the dimmed background appears at the moment the panel
    // starts to grow.
    resultLayer->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                                    engine::CallFunc::create([this] { resultLayer->setScale(1); })));
    resultPanel->runAction(engine::Sequence::create(engine::DelayTime::create(delay), backIn(0.5f, 1.0f)));
}

void PlayArea::touchResultPopup(const engine::Vec2& world) {
    // The numbers are the codes goToLevel understands: 1 leaves for the setup screen, 2 plays
    // again.
    const struct {
        engine::Sprite* button;
        int action;
    } leaves[] = {{homeButton, 1}, {retryButton, 2}};
    for (const auto& leave : leaves) {
        if (!hits(leave.button, world) || !idle(leave.button)) continue;
        popupAction = leave.action;
        setToucheOff(0);
        buttonClickAction(leave.button);
        // Dropping a pending call under the same key first means one tap leads to one change of
        // scene.
        unschedule("goToLevel");
        scheduleOnce([this](float dt) { goToLevel(dt); }, 0.5f, "goToLevel");
        return;
    }
    // A share already running refuses the tap outright, as the corner menu does.
    if (hits(shareButton, world) && idle(shareButton) && !isShareRunning) {
        buttonClickAction(shareButton);
        share();
    }
}

void PlayArea::goToLevel(float) {
    if (popupAction == 2) {
        // RemovePlayer shrinks the set of players during a game. A retry puts the saved flags and
        // count back before it creates the scene, because the new board reads these globals while
        // it is being built.
        for (int c = 1; c <= setup.board.colours; ++c) isPlayerEnable[c] = savedPlayerEnable[c];
        TotalNoPlayer = savedTotalNoPlayer;
        leaveTo(createRetryScene());
    } else if (popupAction == 1) {
        // Going home leaves the globals as the game left them; nothing is restored on this path.
        leaveTo(createSetupScene());
    }
}

void PlayArea::showAd(float) {
    runAction(engine::Sequence::create(engine::DelayTime::create(0.2f),
                                       engine::CallFunc::create([] { CommanBridge::getInstance()->showFullAd(); })));
}

// ---- Sharing ---------------------------------------------------------------------------------

void PlayArea::share() {
    // Set before the capture starts, so a second tap is refused while the first is still under
    // way.
    isShareRunning = true;
    CommanBridge::getInstance()->showLoadingBar();
    // The scene may be squeezed vertically by AdScaleRatio. It is stretched to full height for the
    // picture, and afterCaptured squeezes it again.
    if (engine::Scene* scene = getScene()) scene->setScaleY(1);
    const std::string path = engine::FileUtils::getInstance().getWritablePath() + "Saved_Image.png";
    // The capture reports back later; the reference in the callback keeps the board alive until
    // then, even if its scene has been left.
    engine::RefPtr<PlayArea> self(this);
    engine::Director::getInstance()->captureScreen(
        [self](bool ok, const std::string& file) { self->afterCaptured(ok, file); }, path);
}

void PlayArea::afterCaptured(bool ok, const std::string& file) {
    const float ratio = engine::SettingsStore::getInstance().getFloatForKey("AdScaleRatio", 1.0f);
    engine::Scene* scene = getScene();
    // The ratio is put back before the result is looked at, so a failed capture restores the
    // layout too. A ratio of 1, the default, needs no change.
    if (scene && ratio < 1) scene->setScaleY(ratio);
    if (ok) {
        CommanBridge::getInstance()->openShareSheet(file.c_str());
        return;
    }
    // A failed capture must not block sharing for the rest of the run.
    engine::log("PlayArea: screen capture to %s failed", file.c_str());
    isShareRunning = false;
    CommanBridge::getInstance()->hideLoadingBar();
}

// ---- Remove-player popup --------------------------------------------------------------------

void PlayArea::CreateRemovePlayerPopup() {
    resultShown = false;
    removeLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    removeLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
    removeLayer->setScale(0);
    addChild(removeLayer, 200);
    if (auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200))) {
        // The opposite of the layer's own offset, so the dimming starts at the screen's corner and
        // not at the game area's.
        dim->setPosition(-GameLayerPositionX, -GameLayerPositionY);
        removeLayer->addChild(dim);
    }
    colourPanel = addSprite(removeLayer, "removeplayer_panel_1.png", 320, 568, 1);
    colourPanel->setScale(0);
    const float panelWidth = colourPanel->getContentSize().width;
    for (int c = 1; c <= setup.board.colours && c < ludo::kSlots; ++c) {
        const float y = 500 - 100 * (c - 1);
        rowBox[c] = addSprite(colourPanel, "removeplayer_box.png", panelWidth / 2, y);
        rowToken[c] = addSprite(colourPanel, numbered("cookery_%d.png", c), 90, y, 1);
        // In a three-player game the row of the colour that does not take part is labelled "Player
        // 4" in place of a stored name.
        const std::string name = (TotalNoPlayer == 3 && !isPlayerEnable[c]) ? "Player 4" : Player_name_color_wice[c];
        rowName[c] = addName(colourPanel, name, 120, y - 3, 270);
        if (rowName[c]) rowName[c]->enableBold();
        rowRemoveButton[c] = addSprite(colourPanel, "removeplayer_closed.png", 500, y, 1);
        // Order 3 puts the cover above the box (0), the token and button (1) and the name (2), so
        // a colour that is out looks greyed as a whole.
        rowCover[c] = addSprite(colourPanel, "removeplayer_black_box.png", panelWidth / 2, y, 3);
        rowCover[c]->setVisible(!state.isPlayerEnable[c]);
    }
    closeButton = addSprite(colourPanel, "MN_Back.png", panelWidth / 2, 80, 1);

    confirmPanel = addSprite(removeLayer, "removeplayer_panel_2.png", 320, 568, 1);
    confirmPanel->setScale(0);
    const float confirmWidth = confirmPanel->getContentSize().width;
    confirmToken = addSprite(confirmPanel, "cookery_1.png", 290, 155, 1);
    if (engine::Sprite* shadow = engine::Sprite::create("cookery_shadow.png")) {
        // Order -1 below draws the shadow behind the token although it is the token's child.
        shadow->setAnchorPoint(engine::Vec2(0.75f, 0));
        shadow->setPosition(confirmToken->getContentSize().width / 2, 3);
        confirmToken->addChild(shadow, -1);
    }
    cancelButton = addSprite(confirmPanel, "removeplayer_no.png", confirmWidth / 4, 80, 1);
    confirmButton = addSprite(confirmPanel, "removeplayer_yes.png", confirmWidth * 3 / 4, 80, 1);
    for (engine::Sprite* button : {closeButton, cancelButton, confirmButton}) {
        runShine(button, "setting_back_part_1_1.png", longShineAnimation.get(), 1.0f);
    }
}

// Stage 1 opens the list of colours, stage 2 replaces it with the question about one colour. Any
// other stage, or a colour off the board in stage 2, does nothing.
void PlayArea::DisplayRemovePlayerPopup(int stage, int colour) {
    if (!removeLayer) return;
    if (stage == 1) {
        // Colours may have left since the popup was built, so the covers are refreshed at each
        // opening.
        for (int c = 1; c <= setup.board.colours && c < ludo::kSlots; ++c) {
            if (rowCover[c]) rowCover[c]->setVisible(!state.isPlayerEnable[c]);
        }
        // One second spans the 0.5 wait and the 0.5 growth of the panel below.
        setToucheOff(1.0f);
        if (settingPanel) settingPanel->disableAll();
        colourStageOpen = true;
        removeLayer->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                                        engine::CallFunc::create([this] { removeLayer->setScale(1); })));
        colourPanel->runAction(engine::Sequence::create(engine::DelayTime::create(0.5f), backIn(0.5f, 1.0f)));
    } else if (stage == 2 && colour >= 1 && colour <= setup.board.colours) {
        setToucheOff(0.5f);
        colourStageOpen = false;
        confirmStageOpen = true;
        confirmToken->setTexture(numbered("cookery_%d.png", colour));
        // The button's tag carries the chosen colour on to touchRemovePopup, which hands it to
        // RemovePlayer.
        confirmButton->setTag(colour);
        // The list shrinks while the question grows; the layer behind them stays at the scale
        // stage 1 gave it.
        colourPanel->runAction(backIn(0.5f, 0.0f));
        confirmPanel->runAction(backIn(0.5f, 1.0f));
    }
}

void PlayArea::CloseRemovePlayerPopup(int stage) {
    if ((stage != 1 && stage != 2) || !removeLayer) return;
    setToucheOff(0.7f);
    if (settingPanel) settingPanel->enableAll();
    engine::Sprite* panel = stage == 1 ? colourPanel : confirmPanel;
    if (stage == 1) colourStageOpen = false;
    else confirmStageOpen = false;
    // 0.7 seconds is the panel's 0.2 wait plus its 0.5 shrinking; hiding the layer earlier would
    // cut the animation off.
    removeLayer->runAction(engine::Sequence::create(engine::DelayTime::create(0.7f),
                                                    engine::CallFunc::create([this] { removeLayer->setScale(0); })));
    panel->runAction(engine::Sequence::create(engine::DelayTime::create(0.2f), backIn(0.5f, 0.0f)));
}

void PlayArea::touchRemovePopup(const engine::Vec2& world) {
    // While the question is open it takes every tap, so the list behind it cannot react.
    if (confirmStageOpen) {
        if (!idle(confirmPanel)) return;
        if (hits(cancelButton, world) && idle(cancelButton)) CloseRemovePlayerPopup(2);
        else if (hits(confirmButton, world) && idle(confirmButton)) RemovePlayer(confirmButton->getTag());
        return;
    }
    if (!idle(colourPanel)) return;
    if (hits(closeButton, world) && idle(closeButton)) {
        CloseRemovePlayerPopup(1);
        return;
    }
    if (!idle(confirmPanel)) return;
    for (int c = 1; c <= setup.board.colours && c < ludo::kSlots; ++c) {
        // Colours already out are skipped, so a tap on a covered row has no effect.
        if (state.isPlayerEnable[c] && hits(rowRemoveButton[c], world)) {
            buttonClickAction(rowRemoveButton[c]);
            DisplayRemovePlayerPopup(2, c);
            return;
        }
    }
}

// Takes a colour out of the running game. What the old state knows is read first, then the rules
// change the state, then tokens, marks and result rows follow, and the turn passes on last.
void PlayArea::RemovePlayer(int colour) {
    const int oldTotal = state.TotalNoPlayer;
    const bool hadTurn = colour == state.currentPlayer;
    int squares[ludo::kTokens] = {};
    // Noted before removeColour changes the state; afterwards the shared squares might no longer
    // be known. An invalid colour leaves all entries at 0.
    for (int k = 1; k <= ludo::kTokens && colour >= 1 && colour < ludo::kSlots; ++k) squares[k - 1] = state.cookery_current[colour][k];
    // If the rules refuse, nothing on the board has been touched and the popup stays open.
    if (!ludo::removeColour(state, colour)) return;
    syncGlobals();
    // The colour to move may be choosing a token: only a pulsing token takes a tap, so the offered
    // ones must go on pulsing where the re-layout below stops their actions.
    const int mover = state.currentPlayer;
    bool offered[ludo::kTokens + 1] = {};
    for (int k = 1; k <= ludo::kTokens && !hadTurn && mover >= 1 && mover < ludo::kSlots; ++k) {
        // Exactly one running action is taken as the pulse of an offered token.
        offered[k] = cookerySprite[mover][k]->getNumberOfRunningActions() == 1;
    }
    // Tokens that shared a square with the removed ones spread out again.
    for (int square : squares) {
        if (square > 0) checkCookeryPosition(square);
    }
    for (int k = 1; k <= ludo::kTokens; ++k) {
        // Tokens whose pulse survived the re-layout are passed over, so none gets a second one.
        if (offered[k] && cookerySprite[mover][k]->getNumberOfRunningActions() == 0) startPulse(k);
    }
    for (int k = 1; k <= ludo::kTokens; ++k) {
        engine::Sprite* token = cookerySprite[colour][k];
        token->stopAllActions();
        token->setVisible(false);
        token->setTag(ludo::kRemovedTag);
    }
    if (removedMark[colour]) removedMark[colour]->setVisible(true);
    // One player fewer means one result row fewer: going from 5 to 4 hides row 5, and row 4 below
    // becomes the loser's row without a badge.
    if (oldTotal >= 1 && oldTotal < ludo::kSlots) {
        for (engine::Node* n : {static_cast<engine::Node*>(rankBadge[oldTotal]), static_cast<engine::Node*>(rankToken[oldTotal]),
                                static_cast<engine::Node*>(rankResult[oldTotal]), static_cast<engine::Node*>(rankName[oldTotal])}) {
            if (n) n->setVisible(false);
        }
    }
    const int last = state.TotalNoPlayer;
    if (last >= 1 && last < ludo::kSlots) {
        if (rankResult[last]) rankResult[last]->setTexture("loser.png");
        if (rankBadge[last]) rankBadge[last]->setVisible(false);
    }
    // With two or fewer colours still playing the button disappears. Four players with one
    // finished, less one removed, gives 3 - 1 = 2.
    if (removePlayerButton && state.TotalNoPlayer - state.finishedPlayers <= 2) removePlayerButton->setScale(0);
    // The turn moves on after the tokens and rows are settled, and just when the removed colour
    // was the one to move.
    if (hadTurn) goNextPlayer();
    CloseRemovePlayerPopup(2);
}
