// The online board's result panels, its quit question and its back button, built once and kept
// hidden until they are needed.
#include "shell/GameGlobals.h"
#include "online/PlayArea_Multiplayer.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"

namespace {

// Shared by the titles, the prize, the loss reason and the quit question.
const engine::Color4B kAccent(229, 100, 79, 255);

// Labels sit at z 2, between the pictures' default of 1 and the buttons' 3. Without a parent the
// label comes back unstyled and attached to nothing; a null return means it could not be created.
engine::Label* addLabel(engine::Node* parent, const std::string& text, float size, const engine::Color4B& colour,
                        engine::Vec2 at) {
    engine::Label* label = engine::Label::createWithTTF(text, "ARLRDBD.ttf", size);
    if (!label || !parent) return label;
    label->setTextColor(colour);
    label->setAlignment(engine::TextHAlignment::CENTER);
    label->setPosition(at);
    parent->addChild(label, 2);
    return label;
}

// Reads the parent's width to centre the title, so the parent must exist; CreatePopup() calls this
// only inside its checks for each panel.
engine::Label* addTitle(engine::Node* parent, const std::string& text, float y, bool underlined) {
    engine::Label* title = addLabel(parent, text, 52, kAccent, engine::Vec2(parent->getContentSize().width / 2, y));
    if (!title) return title;
    title->enableBold();
    if (underlined) title->enableUnderline();
    return title;
}

// The position is in the parent's own coordinates. Callers must check the result, which is null
// when the picture could not be made.
engine::Sprite* addSprite(engine::Node* parent, const std::string& picture, engine::Vec2 at, int z = 1) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    if (sprite && parent) {
        sprite->setPosition(at);
        parent->addChild(sprite, z);
    }
    return sprite;
}

// The win and loss counts in a "win_box.png", a quarter up, at 23 % and 73 % of its width.
engine::Sprite* addCountBox(engine::Node* panel, engine::Vec2 at, engine::Label** wins, engine::Label** losses) {
    engine::Sprite* box = addSprite(panel, "win_box.png", at);
    // Without the box neither label pointer is written, so the caller's labels keep the value they
    // had.
    if (!box) return box;
    const engine::Size size = box->getContentSize();
    const engine::Color4B black(0, 0, 0, 255);
    *wins = addLabel(box, "0", 35, black, engine::Vec2(0.23f * size.width, 0.25f * size.height));
    *losses = addLabel(box, "0", 35, black, engine::Vec2(0.73f * size.width, 0.25f * size.height));
    return box;
}

}  // namespace

void PlayArea_Multiplayer::CreatePopup() {
    // watchConnection() raises the connection overlay only while this is false.
    isGameOver = false;
    const engine::Vec2 centre(ViewResolutionSize.width / 2, ViewResolutionSize.height / 2);
    popupLayer = engine::LayerColor::create(engine::Color4B(0, 0, 0, 200));
    if (!popupLayer) return;
    // Scale, not visibility, marks the layer and its panels as closed: shownPanel() reads it, so
    // whatever opens or closes them has to change the scale.
    popupLayer->setScale(0);
    // Above the back button (110) and just below the network overlay (5002), so a lost connection
    // is drawn over an open panel.
    addChild(popupLayer, 5001);
    panelScale = layoutScale();
    winPopup = engine::Sprite::create("PopUp_BG.png");
    losePopup = engine::Sprite::create("popup_multy_1.png");
    quitPopup = engine::Sprite::create("popup_multy_1.png");
    for (engine::Sprite* panel : {winPopup, losePopup, quitPopup}) {
        // A panel whose picture is missing is skipped here and in its own block below; the others
        // are still built.
        if (!panel) continue;
        panel->setPosition(centre);
        panel->setScale(0);
        popupLayer->addChild(panel);
    }
    // Each result panel has its own home and share buttons, with the shine behind them.
    auto addButtons = [this](engine::Sprite* panel, engine::Sprite** home, engine::Sprite** share) {
        // Buttons go 100 to each side of the panel's middle: on a panel 600 wide, at 200 and 400.
        // The double pointers let one lambda fill the members of either result panel.
        const float middle = panel->getContentSize().width / 2;
        *home = addSprite(panel, "setting_2.png", engine::Vec2(middle - 100, 100), 3);
        *share = addSprite(panel, "setting_4.png", engine::Vec2(middle + 100, 100), 3);
        for (engine::Sprite* button : {*home, *share})
            if (button) runShine(button, "setting_back_part_1.png", shineAnimation.get(), 0.8f);
    };
    if (winPopup) {
        const engine::Size size = winPopup->getContentSize();
        addTitle(winPopup, "YOU WIN!", 600, false);
        if (engine::Sprite* coins = addSprite(winPopup, "win_coin_box.png", engine::Vec2(size.width / 2, 450))) {
            const engine::Size box = coins->getContentSize();
            if (engine::Sprite* coin = engine::Sprite::create("Daily_Bonus_Coin_Ani_1.png")) {
                coin->setScale(0.6f);
                // The offset uses the coin's unscaled width. A picture 100 wide is centred at 36
                // and drawn 60 wide, so it spans 6 to 66 from the box's left edge.
                coin->setPosition(0.36f * coin->getContentSize().width, box.height / 2);
                coins->addChild(coin);
                engine::Animation* spin = engine::Animation::create(engine::Animation::numberedFiles("Daily_Bonus_Coin_Ani_%d.png", 1, 12), 0.1f);
                engine::Animate* turn = spin ? engine::Animate::create(spin) : nullptr;
                if (turn) coin->runAction(engine::RepeatForever::create(turn));
            }
            // Adding 92 before halving moves the centre 46 right of the box's middle, away from
            // the coin at the left: in a box 300 wide, 196 instead of 150. The text starts empty.
            winPrizeLabel = addLabel(coins, "", 28, kAccent, engine::Vec2((box.width + 92) / 2, box.height / 2));
        }
        addCountBox(winPopup, engine::Vec2(size.width / 2, 300), &winPopupWinLabel, &winPopupLoseLabel);
        addButtons(winPopup, &winHomeButton, &winShareButton);
    }
    if (losePopup) {
        const engine::Size size = losePopup->getContentSize();
        addTitle(losePopup, "YOU LOSE!", 330, false);
        // The reason line and the count box share one place; the result shows one of them.
        const engine::Vec2 shared(size.width / 2, size.height / 2 + 30);
        losePopupMessageLabel = addLabel(losePopup, "All Automoves Exhausted!", 32, kAccent, shared);
        // The line and the count box both start at scale 0, so neither shows until one is chosen;
        // showLoseReason() chooses the line.
        if (losePopupMessageLabel) losePopupMessageLabel->setScale(0);
        losePopupCountBox = addCountBox(losePopup, shared, &losePopupWinLabel, &losePopupLoseLabel);
        if (losePopupCountBox) losePopupCountBox->setScale(0);
        addButtons(losePopup, &loseHomeButton, &loseShareButton);
    }
    if (quitPopup) {
        const engine::Size size = quitPopup->getContentSize();
        addTitle(quitPopup, "QUIT GAME !", 330, true);
        quitMessageLabel =
            addLabel(quitPopup, "Your opponent will win\nif you quit!", 42, kAccent, engine::Vec2(size.width / 2, size.height / 2 + 20));
        quitYes = addSprite(quitPopup, "removeplayer_yes.png", engine::Vec2(size.width / 2 - 100, 100), 3);
        quitNo = addSprite(quitPopup, "removeplayer_no.png", engine::Vec2(size.width / 2 + 100, 100), 3);
        // The quit buttons pass the long shine and full scale, unlike the result panels' buttons,
        // so they do not go through addButtons.
        for (engine::Sprite* button : {quitYes, quitNo})
            if (button) runShine(button, "setting_back_part_1_1.png", longShineAnimation.get(), 1.0f);
    }
    createBackButton();
    createNetworkOverlay();
}

void PlayArea_Multiplayer::createBackButton() {
    // Top left, scaled like the background, the shine turning behind it.
    backButton = engine::Sprite::create("back.png");
    if (!backButton) return;
    // 50 and 1086 are in screenSize units and are converted to view units: in a view twice as wide
    // as screenSize, x becomes 100. LongdeviceScaleYDiff is subtracted after the conversion, so it
    // must already be in view units.
    backButton->setPosition(50 * ViewResolutionSize.width / screenSize.width,
                            1086 * ViewResolutionSize.height / screenSize.height - LongdeviceScaleYDiff);
    backButton->setScale(BackgroundScale);
    runShine(backButton, "setting_back_part_1.png", shineAnimation.get(), 0.8f);
    addChild(backButton, 110);
}

// Only prepares the losing panel and does not open it: the connection code calls this first and
// DisplayPopup(2) right after. The flag is set even when the label is missing, and a later call
// replaces the earlier text.
void PlayArea_Multiplayer::showLoseReason(const std::string& text) {
    loseReasonShown = true;
    if (losePopupMessageLabel) {
        losePopupMessageLabel->setString(text);
        losePopupMessageLabel->setScale(1);
    }
    if (losePopupCountBox) losePopupCountBox->setScale(0);
}

// Works out the open panel from the scales alone, with no separate record to keep in step. A layer
// at scale 0 means none is open, whatever scale a panel was left at.
engine::Sprite* PlayArea_Multiplayer::shownPanel() const {
    if (!popupLayer || popupLayer->getScale() == 0) return nullptr;
    for (engine::Sprite* panel : {winPopup, losePopup, quitPopup})
        if (panel && panel->getScale() > 0) return panel;
    return nullptr;
}
