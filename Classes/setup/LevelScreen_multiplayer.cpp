/*
 * Builds the setup screen for people sharing one device and turns their choices into seat globals
 * before a board opens. init() creates a panel for each count in advance, and selectCount() shows
 * one of them by scale. Touches change the shared globals for names, colours and pair, and the
 * sprites follow. play() fills isPlayerEnable and Player_name_color_wice, both indexed by colour,
 * from Player_name, indexed by player, then saves names and colours and schedules goToLevel(). A
 * name edit runs from startEditing() to EndEditBox(), and a non-null editingLabel_ marks it as
 * open.
 */
#include "setup/LevelScreen_multiplayer.h"

#include <cstdio>

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreenParts.h"
#include "home/MainScreen.h"
#include "boards/PlayArea.h"
#include "boards/PlayArea_5_PL.h"
#include "boards/PlayArea_6_PL.h"
#include "boards/PlayArea_Snack.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// Indexed by player count, so slots 0 and 1 are padding. The button for four players sits at x 319
// here and at 435 in the table below.
const float kLudoCountX[] = {0, 0, 99, 209, 319, 429, 539};
// Ends at index 4, so it may be read only while maxCount_ is 4.
const float kSnakesCountX[] = {0, 0, 205, 320, 435};
// Rows are indexed by player, 120 apart; the token columns below are indexed by colour, 65 apart.
const float kThreePlayerRowY[] = {0, 637, 517, 397};
const float kThreePlayerTokenX[] = {0, 100, 165, 230, 295};

struct RowPanel {
    // Null for counts 0 to 3, which have no row panel, so kRowPanels must be indexed with 4 to 6.
    const char* lines;
    // Indexed by player from 1; slot 0 is padding.
    float rowY[7];
    // Shrinks as the rows close up: 1.5 at 85 apart, 1.25 at 70 and 1.0 at 65.
    float tokenScale;
};
// Panels of four to six players: one row per player, name box at x 400, token at x 220.
const RowPanel kRowPanels[7] = {
    {}, {}, {}, {},
    {"line_4player.png", {0, 645, 560, 475, 390}, 1.5f},
    {"line_5player.png", {0, 655, 585, 515, 445, 375}, 1.25f},
    {"line_6player.png", {0, 665, 600, 535, 470, 405, 340}, 1.0f},
};

// The selected picture differs by a trailing 1: count 3 gives button_3player1.png when selected
// and button_3player.png otherwise.
std::string countButtonPicture(int count, bool selected) {
    char name[32];
    std::snprintf(name, sizeof name, selected ? "button_%dplayer1.png" : "button_%dplayer.png", count);
    return name;
}

}  // namespace

// From colours 1, 2, 3, player 1 asking for 3 gives 3, 2, 1. Asking for the free colour 4 gives 4,
// 2, 3 and moves nobody else.
void swapThreePlayerColour(int colours[10], int player, int colour) {
    // Out-of-range input leaves the array untouched, which keeps the colours distinct.
    if (player < 1 || player > 3 || colour < 1 || colour > 4) return;
    const int old = colours[player];
    if (old == colour) return;
    // With distinct colours at most one other player can hold the wanted one, so the search stops
    // at the first match.
    for (int v = 1; v <= 3; ++v) {
        if (v != player && colours[v] == colour) {
            colours[v] = old;
            break;
        }
    }
    colours[player] = colour;
}

bool checkThreePlayerColours(int colours[10]) {
    // The shared check keeps them distinct colours of the six; the panel has tokens for 1..4 only.
    if (arePlayerColorsValid(colours, 3) && colours[1] <= 4 && colours[2] <= 4 && colours[3] <= 4) return true;
    // The reset covers the slots up to kPlayerColorCount, not just the three in use, so that
    // constant must stay below the array's 10 entries.
    for (int d = 1; d <= kPlayerColorCount; ++d) colours[d] = d;
    return false;
}

// Returns null only when the scene itself cannot be made; if the layer fails, the caller gets an
// empty scene.
Scene* LevelScreen_multiplayer::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (LevelScreen_multiplayer* layer = create()) scene->addChild(layer);
    return scene;
}

LevelScreen_multiplayer* LevelScreen_multiplayer::create() { return createAutoreleased<LevelScreen_multiplayer>(); }

// The order matters: stored colours and names are checked before the panels read them, and the
// container and count panels exist before the builders fill them.
bool LevelScreen_multiplayer::init() {
    if (!Layer::init()) return false;
    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([] { CommanBridge::getInstance()->showFullAd(); })));
    GameType = 2;
    isComputerEnable = false;

    listenToInput(this);
    // Lies behind the background at z -10, so a missing background picture leaves plain white.
    if (auto* white = LayerColor::create(Color4B(255, 255, 255, 255))) addChild(white, -10);

    // What the store gave at launch is checked once here: a lost or edited settings file must not
    // seat two players on one colour or show a name the editor could not have typed.
    if (!checkThreePlayerColours(_3_PlayerSelectedColor)) log("Three-player colours were not three different colours 1 to 4; defaults used");
    for (int p = 1; p <= 6; ++p) Player_name[p] = checkedStoredName(Player_name[p]);

    background_ = Sprite::create("MN_bg_" + std::to_string(GameMode) + ".png");
    if (background_) {
        background_->setPosition(viewPoint(320, 568));
        addChild(background_);
    }
    container_ = Layer::create();
    // Children of the container use plain layout coordinates and move with this offset. The
    // background and back button are placed through viewPoint() and stay outside it.
    container_->setPosition(GameLayerPositionX, GameLayerPositionY);
    addChild(container_);
    if (Sprite* panel = Sprite::create("color_box.png")) {
        panel->setPosition(320, 550);
        container_->addChild(panel);
    }
    backButton_ = Sprite::create("back.png");
    if (backButton_) {
        // The long-device shift is subtracted after viewPoint(), so it is not converted along with
        // the design point.
        backButton_->setPosition(viewPoint(50, 1086) - Vec2(0, LongdeviceScaleYDiff));
        if (Sprite* shine = backShine(0.8f)) {
            // Centred in the button's own coordinates, and added at z -1 so it is drawn behind the
            // button picture.
            shine->setPosition(backButton_->getContentSize().width / 2, backButton_->getContentSize().height / 2);
            backButton_->addChild(shine, -1);
        }
        addChild(backButton_);
    }
    playButton_ = Sprite::create("LV_Play.png");
    if (playButton_) {
        playButton_->setPosition(320, 220);
        if (Sprite* shine = playShine()) {
            shine->setPosition(playButton_->getContentSize().width / 2, playButton_->getContentSize().height / 2);
            playButton_->addChild(shine, -1);
        }
        container_->addChild(playButton_);
    }

    // Has to be set before buildCountRow(), since it bounds the loops over the count buttons.
    maxCount_ = GameMode == 1 ? 6 : 4;
    buildCountRow();
    // All five panels are made even when four is the maximum, because the builders below fill
    // panels 2 to 6 regardless and need a parent for each. Those above the maximum stay at scale
    // 0.
    for (int n = 2; n <= 6; ++n) {
        countPanels_[n] = Layer::create();
        countPanels_[n]->setScale(0.0f);
        container_->addChild(countPanels_[n]);
    }
    // The first selection is set directly because selectCount(2) would also run the button's press
    // animation.
    selectedCount_ = 2;
    if (countButtons_[2]) countButtons_[2]->setTexture(countButtonPicture(2, true));
    countPanels_[2]->setScale(1.0f);

    buildTwoPlayerPanel();
    // Pair 2 seats player 1 on colour 1 and player 2 on colour 3; pair 1 seats them on colours 4
    // and 2. play() assigns this again because the pair can change in between.
    if (_2_PlayerSelectedCombination == 2) {
        isPlayerEnable[1] = true, isPlayerEnable[2] = false, isPlayerEnable[3] = true, isPlayerEnable[4] = false;
        Player_name_color_wice[1] = Player_name[1];
        Player_name_color_wice[3] = Player_name[2];
    } else {
        isPlayerEnable[1] = false, isPlayerEnable[2] = true, isPlayerEnable[3] = false, isPlayerEnable[4] = true;
        Player_name_color_wice[2] = Player_name[2];
        Player_name_color_wice[4] = Player_name[1];
    }
    showPairMarks();
    buildThreePlayerPanel();
    for (int n = 4; n <= 6; ++n) buildRowPanel(n);

    editBox_ = createNameEditBox(this, okIcon_);
    if (editBox_) {
        editBox_->setPosition(Vec2(290, 662));
        // The high z order keeps the edit box above the panels in the same container.
        container_->addChild(editBox_, 10000);
    }
    Audio::getInstance().preloadEffect("Button_Click.mp3");
    starParticles_ = ParticleSystem::create("color_star_particle.plist");
    if (starParticles_) {
        const int a = random(0, 999), b = random(0, 999);
        // Parked at 9000 or more on both axes, far outside the layout, and stopped right after.
        starParticles_->setPosition(float(9000 + a), float(9000 + b));
        starParticles_->stopSystem();
        addChild(starParticles_, 500);
    }
    return true;
}

// Buttons are made only up to maxCount_, and entries beyond it stay null.
void LevelScreen_multiplayer::buildCountRow() {
    if (Sprite* row = Sprite::create("color_box1.png")) {
        row->setPosition(320, 875);
        container_->addChild(row);
    }
    for (int n = 2; n <= maxCount_; ++n) {
        countButtons_[n] = Sprite::create(countButtonPicture(n, false));
        if (!countButtons_[n]) continue;
        // Tests the same GameMode condition as maxCount_, which keeps n within the shorter table.
        countButtons_[n]->setPosition(GameMode == 1 ? kLudoCountX[n] : kSnakesCountX[n], 875);
        container_->addChild(countButtons_[n]);
    }
}

// Returns the touch area for a name and hands the label back through the reference. The label is
// null if either the box or the label could not be made, so callers have to allow for that.
Sprite* LevelScreen_multiplayer::addNameBox(Node* panel, float x, float y, int player, Label*& label) {
    label = nullptr;
    Sprite* box = Sprite::create("LV_C_player_name_box.png");
    if (!box) return nullptr;
    box->setPosition(x, y);
    // Opacity 0 hides the box picture while the sprite stays in place as the area that
    // onTouchesEnded() tests.
    box->setOpacity(0);
    panel->addChild(box);
    label = Label::createWithTTF(Player_name[player], "ARLRDBD.ttf", 36);
    if (label) {
        label->setTextColor(Color4B(229, 100, 79, 255));
        // Anchored at the left middle, so names start at x 10 whatever their length.
        label->setAnchorPoint(Vec2(0, 0.5f));
        label->setPosition(10, box->getContentSize().height / 2);
        fitLabelWidth(label, kFitWidth);
        box->addChild(label);
    }
    return box;
}

// Both pairs are built with their own tokens and names, so each of the two players has two labels
// here. showPairMarks() then decides which pair looks chosen.
void LevelScreen_multiplayer::buildTwoPlayerPanel() {
    Layer* panel = countPanels_[2];
    if (Sprite* lines = Sprite::create("line_2player.png")) {
        lines->setPosition(320, 550);
        panel->addChild(lines);
    }
    const float rowY[3] = {0, 603, 412};
    for (int pair = 1; pair <= 2; ++pair) {
        pairCheckBox_[pair] = Sprite::create("LV_C_Color1_1.png");
        pairCheckMark_[pair] = Sprite::create("color_green_selected.png");
        pairCover_[pair] = Sprite::create("choice_box_2_cover.png");
        if (pairCheckBox_[pair]) {
            pairCheckBox_[pair]->setPosition(156, rowY[pair]);
            panel->addChild(pairCheckBox_[pair]);
        }
        if (pairCheckMark_[pair]) {
            pairCheckMark_[pair]->setPosition(156, rowY[pair]);
            panel->addChild(pairCheckMark_[pair]);
        }
        if (pairCover_[pair]) {
            pairCover_[pair]->setPosition(320, rowY[pair]);
            // Transparent on purpose of touch only: its visible flag, not its opacity, tells
            // onTouchesBegan() whether the pair can still be picked.
            pairCover_[pair]->setOpacity(0);
            panel->addChild(pairCover_[pair], 5);
        }
    }
    // k = 1, 2: players 1 and 2 of pair 1 (colours 4 and 2); k = 3, 4: of pair 2 (colours 1 and 3).
    struct Row { int colour; float y; int player; };
    const Row rows[5] = {{}, {4, 639, 1}, {2, 567, 2}, {1, 430, 1}, {3, 361, 2}};
    for (int k = 1; k <= 4; ++k) {
        if (Sprite* token = Sprite::create("cookery_" + std::to_string(rows[k].colour) + ".png")) {
            token->setPosition(260, rows[k].y);
            token->setScale(1.3f);
            panel->addChild(token);
        }
        // Player p gets labels p and p + 2, a pairing that EndEditBox() and onTouchesEnded() rely
        // on.
        pairNameBox_[k] = addNameBox(panel, 380, rows[k].y, rows[k].player, pairNameLabel_[k]);
    }
}

// The chosen pair shows its mark. The other shows the empty box and keeps its cover visible, which
// makes it the one that can be tapped.
void LevelScreen_multiplayer::showPairMarks() {
    for (int pair = 1; pair <= 2; ++pair) {
        const bool marked = pair == _2_PlayerSelectedCombination;
        if (pairCheckMark_[pair]) pairCheckMark_[pair]->setVisible(marked);
        if (pairCheckBox_[pair]) pairCheckBox_[pair]->setVisible(!marked);
        if (pairCover_[pair]) pairCover_[pair]->setVisible(!marked);
    }
}

// Every row offers all four colours, and a frame shows which one the player holds.
void LevelScreen_multiplayer::buildThreePlayerPanel() {
    Layer* panel = countPanels_[3];
    if (Sprite* lines = Sprite::create("line_3player.png")) {
        lines->setPosition(320, 550);
        panel->addChild(lines);
    }
    for (int p = 1; p <= 3; ++p) {
        rowNameBox_[3][p] = addNameBox(panel, 460, kThreePlayerRowY[p], p, rowNameLabel_[3][p]);
        for (int c = 1; c <= 4; ++c) {
            colourToken_[p][c] = Sprite::create("cookery_" + std::to_string(c) + ".png");
            if (!colourToken_[p][c]) continue;
            colourToken_[p][c]->setPosition(kThreePlayerTokenX[c], kThreePlayerRowY[p]);
            colourToken_[p][c]->setScale(1.2f);
            panel->addChild(colourToken_[p][c]);
        }
        colourMarker_[p] = Sprite::create("selected_frame.png");
        // Added after the row's tokens so the frame draws over them, and placed last because its
        // position is read from a token.
        if (colourMarker_[p]) panel->addChild(colourMarker_[p]);
        placeThreePlayerMarker(p);
    }
}

// Player 2 with colour 3 has a token at (230, 517), so the frame goes to (230, 510). With no
// usable colour or sprite, the frame stays where it was. The player must be 1 to 3, as it is used
// as an index before the other checks.
void LevelScreen_multiplayer::placeThreePlayerMarker(int player) {
    const int c = _3_PlayerSelectedColor[player];
    if (!colourMarker_[player] || c < 1 || c > 4 || !colourToken_[player][c]) return;
    colourMarker_[player]->setPosition(colourToken_[player][c]->getPosition() - Vec2(0, 7));
}

// Takes counts 4 to 6 only. Players have the colour of their own number here: with five players,
// player 3 gets token 3 at y 515 and scale 1.25.
void LevelScreen_multiplayer::buildRowPanel(int count) {
    Layer* panel = countPanels_[count];
    const RowPanel& layout = kRowPanels[count];
    if (Sprite* lines = Sprite::create(layout.lines)) {
        lines->setPosition(320, 550);
        panel->addChild(lines);
    }
    for (int p = 1; p <= count; ++p) {
        rowNameBox_[count][p] = addNameBox(panel, 400, layout.rowY[p], p, rowNameLabel_[count][p]);
        if (Sprite* token = Sprite::create("cookery_" + std::to_string(p) + ".png")) {
            token->setPosition(220, layout.rowY[p]);
            token->setScale(layout.tokenScale);
            panel->addChild(token);
        }
    }
}

// Handles buttons, colours, pairs and counts on touch down, using the last touch of the batch.
// Back, Play and the OK icon end the handling; a colour or pair hit still goes on to the count
// row.
void LevelScreen_multiplayer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isReviewRunning) return;
    const Vec2 at = touches.back()->getLocation();
    if (touchHits(backButton_, at) && isIdle(backButton_)) {
        // Set before the delayed goToLevel() reads it. The touch lock is asked for the same 0.5
        // seconds as the delay, leaving the press animation time to play.
        navigation_ = -1;
        setToucheOff(0.5f);
        buttonClickAction(backButton_);
        scheduleOnce([this](float dt) { goToLevel(dt); }, 0.5f, "goToLevel");
        return;
    }
    if (touchHits(playButton_, at) && isIdle(playButton_)) {
        play();
        return;
    }
    // The icon counts only while the edit box is visible.
    if (editBox_ && editBox_->isVisible() && touchHits(okIcon_, at)) {
        EndEditBox();
        return;
    }
    if (selectedCount_ == 3) {
        for (int p = 1; p <= 3; ++p) {
            int asked = 0;
            for (int c = 1; c <= 4 && !asked; ++c)
                if (touchHits(colourToken_[p][c], at)) asked = c;
            if (!asked) continue;
            swapThreePlayerColour(_3_PlayerSelectedColor, p, asked);
            // A swap can move two players at once, so all three frames are placed again.
            for (int v = 1; v <= 3; ++v) placeThreePlayerMarker(v);
            break;
        }
    }
    if (selectedCount_ == 2) {
        // Cleared on each touch down and read on touch up. Without it, the tap that picks a pair
        // could also open the editor of the name beneath the finger.
        pairTapped_ = false;
        for (int pair = 1; pair <= 2; ++pair) {
            if (pairCover_[pair] && pairCover_[pair]->isVisible() && touchHits(pairCover_[pair], at)) {
                pairTapped_ = true;
                _2_PlayerSelectedCombination = pair;
                showPairMarks();
                break;
            }
        }
    }
    for (int n = 2; n <= maxCount_; ++n) {
        // The current count is skipped, so tapping it again does not restart its animation.
        if (n != selectedCount_ && touchHits(countButtons_[n], at) && isIdle(countButtons_[n])) {
            selectCount(n);
            break;
        }
    }
}

// Resets every button and panel first and then raises the chosen one, so the previous count need
// not be remembered.
void LevelScreen_multiplayer::selectCount(int count) {
    selectedCount_ = count;
    buttonClickAction(countButtons_[count]);
    for (int n = 2; n <= maxCount_; ++n) {
        if (countButtons_[n]) countButtons_[n]->setTexture(countButtonPicture(n, false));
        countPanels_[n]->setScale(0.0f);
    }
    if (countButtons_[count]) countButtons_[count]->setTexture(countButtonPicture(count, true));
    countPanels_[count]->setScale(1.0f);
    // Commits an open edit, since its label may belong to the panel just hidden; EndEditBox()
    // copies the name to the new panel too.
    if (editBox_ && editBox_->isVisible()) EndEditBox();
}

void LevelScreen_multiplayer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

// Name boxes react on touch up, and only those of the panel on show are tested.
void LevelScreen_multiplayer::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isReviewRunning) return;
    const Vec2 at = touches.back()->getLocation();
    if (selectedCount_ == 2) {
        if (pairTapped_) return;
        // Pair 2 starts at k 3, so its player 2 is k 4; for pair 1 the same player is k 2.
        const int first = _2_PlayerSelectedCombination == 2 ? 3 : 1;
        for (int player = 1; player <= 2; ++player) {
            const int k = first + player - 1;
            if (touchHits(pairNameBox_[k], at)) {
                startEditing(player, pairNameLabel_[k]);
                return;
            }
        }
        return;
    }
    for (int p = 1; p <= selectedCount_; ++p) {
        if (touchHits(rowNameBox_[selectedCount_][p], at)) {
            startEditing(p, rowNameLabel_[selectedCount_][p]);
            return;
        }
    }
}

// Player and label are recorded first, because StartEditBox() and the text callbacks work from
// these fields.
void LevelScreen_multiplayer::startEditing(int player, Label* label) {
    if (!label) return;
    editingPlayer_ = player;
    editingLabel_ = label;
    StartEditBox();
}

void LevelScreen_multiplayer::StartEditBox() {
    if (!editBox_ || editingPlayer_ < 1 || editingPlayer_ > 6) return;
    editBox_->setText(Player_name[editingPlayer_]);
    if (!editBox_->isVisible()) editBox_->setVisible(true);
    // Hands the box an ended touch from code, standing in for a tap on the box itself.
    editBox_->touchDownAction(editBox_, ui::Widget::TouchEventType::ENDED);
}

// Previews the text on the label alone; Player_name keeps the old name until EndEditBox().
void LevelScreen_multiplayer::editBoxTextChanged(ui::EditBox*, const std::string& text) {
    if (!editingLabel_) return;
    editingLabel_->setString(text);
    fitLabelWidth(editingLabel_, kFitWidth);
}

// Reached from the OK icon, a count change and the end of editing. Whichever comes first commits
// and clears editingLabel_, and later calls return at once.
void LevelScreen_multiplayer::EndEditBox() {
    if (!editingLabel_) return;
    const int p = editingPlayer_;
    Player_name[p] = editingLabel_->getString();
    // Cleared before the box is hidden and emptied below, so a text callback raised by that finds
    // no label to blank.
    editingLabel_ = nullptr;
    auto show = [p](Label* label) {
        if (!label) return;
        label->setString(Player_name[p]);
        fitLabelWidth(label, kFitWidth);
    };
    if (p <= 2) {
        show(pairNameLabel_[p]);
        show(pairNameLabel_[p + 2]);
    }
    // A player appears only on panels with enough rows: player 5 is updated on panels 5 and 6.
    for (int n = 3; n <= 6; ++n)
        if (p <= n) show(rowNameLabel_[n][p]);
    if (editBox_) {
        editBox_->setVisible(false);
        editBox_->setText("");
    }
}

// Seats are worked out here from the final choices, then saved, and the board opens after the
// press animation.
void LevelScreen_multiplayer::play() {
    const int n = selectedCount_;
    TotalNoPlayer = n;
    if (n == 2 && _2_PlayerSelectedCombination == 2) {
        isPlayerEnable[1] = true, isPlayerEnable[2] = false, isPlayerEnable[3] = true, isPlayerEnable[4] = false;
        Player_name_color_wice[1] = Player_name[1];
        Player_name_color_wice[3] = Player_name[2];
    } else if (n == 2) {
        isPlayerEnable[1] = false, isPlayerEnable[2] = true, isPlayerEnable[3] = false, isPlayerEnable[4] = true;
        Player_name_color_wice[2] = Player_name[2];
        Player_name_color_wice[4] = Player_name[1];
    } else if (n == 3) {
        // Clearing first leaves just the three held colours on. With colours 4, 1, 2, seats 1, 2
        // and 4 are enabled, seat 3 is off and seat 4 carries player 1's name.
        for (int c = 1; c <= 4; ++c) isPlayerEnable[c] = false;
        for (int p = 1; p <= 3; ++p) {
            const int c = _3_PlayerSelectedColor[p];
            isPlayerEnable[c] = true;
            Player_name_color_wice[c] = Player_name[p];
        }
    } else {
        for (int i = 1; i <= n; ++i) {
            isPlayerEnable[i] = true;
            Player_name_color_wice[i] = Player_name[i];
        }
    }
    CommanBridge* bridge = CommanBridge::getInstance();
    // All six entries are saved whatever the count, so names typed on another panel are kept as
    // well.
    for (int i = 1; i <= 6; ++i) {
        bridge->SetStringUserDefault("Player_Name_" + std::to_string(i), Player_name[i]);
        bridge->SetIntUserDefault("Player_Selected_Color_" + std::to_string(i), _3_PlayerSelectedColor[i]);
    }
    navigation_ = 1;
    setToucheOff(0.5f);
    buttonClickAction(playButton_);
    scheduleOnce([this](float dt) { goToLevel(dt); }, 0.5f, "goToLevel");
}

// TotalNoPlayer, set by play(), picks the board: 2 to 4 share one, while 5 and 6 have their own.
// GameMode 2 uses a single board for any count.
void LevelScreen_multiplayer::goToLevel(float) {
    Scene* next = nullptr;
    if (navigation_ == 1) {
        if (GameMode == 2) next = PlayArea_Snack::createScene();
        else if (TotalNoPlayer <= 4) next = PlayArea::createScene();
        else if (TotalNoPlayer == 5) next = PlayArea_5_PL::createScene();
        else next = PlayArea_6_PL::createScene();
    } else if (navigation_ == -1) {
        next = MainScreen::createScene();
    }
    // Without a next scene, the current screen simply stays.
    if (next) Director::getInstance()->replaceScene(next);
}

void LevelScreen_multiplayer::onKeyReleased(KeyCode keyCode, Event*) {
    log("Key with keycode %d released", static_cast<int>(keyCode));
    if (keyCode != KeyCode::KEY_BACK) return;
    // An open review popup takes the back key first; the screen is left only on a later press.
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    if (Scene* home = MainScreen::createScene()) Director::getInstance()->replaceScene(home);
}

void LevelScreen_multiplayer::setToucheOff(float seconds) { lockTouches(this, seconds); }

void LevelScreen_multiplayer::setToucheOn(float) { unlockTouches(); }

void LevelScreen_multiplayer::buttonClickAction(Sprite* sprite) { pressAnimation(sprite); }
