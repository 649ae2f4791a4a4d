/*
 * Builds four menu items stacked on one spot and lets the gear slide the other three out and back.
 * Every tap arrives in settingAction, which tells the items apart by tag and switches them off
 * while a slide or a follow-up step is under way. Timers with string keys switch them on again or
 * change the scene, and sharing continues in afterCaptured once the screen capture reports back.
 * The slots in `items` follow the tag order, and a slot stays null when its picture could not be
 * loaded, so the loops test each one.
 */
#include "boards/SettingPanel.h"

#include <cstdio>

#include "shell/CommanBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreen_computer.h"
#include "setup/LevelScreen_multiplayer.h"
#include "engine/actions/Actions.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

namespace {

// These must stay consecutive and in picture order: init tags the items 100 + i, and item()
// subtracts kGear to find the slot.
constexpr int kGear = 101, kHome = 102, kSound = 103, kShare = 104;

// The mean of the width and height ratios, so one factor serves both axes: 640 x 1136 gives 1,
// 1280 x 1136 gives 1.5.
float layoutScale() { return (screenSize.width / 640.0f + screenSize.height / 1136.0f) / 2.0f; }

void click() { engine::Audio::getInstance().playEffect("Button_Click.mp3"); }

}  // namespace

SettingPanel* SettingPanel::create() { return engine::createAutoreleased<SettingPanel>(); }

engine::Scene* SettingPanel::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) {
        if (SettingPanel* panel = create()) scene->addChild(panel);
    }
    return scene;
}

bool SettingPanel::init() {
    isReviewRunning = false;
    if (!engine::Layer::init()) return false;
    // The key listener is created disabled below, so a key released during the first second does
    // nothing.
    scheduleOnce([this](float dt) { enableKeypad(dt); }, 1.0f, "enableKeypad");
    keyListener = engine::EventListenerKeyboard::create();
    keyListener->setEnabled(false);
    keyListener->onKeyReleased = [this](engine::KeyCode key, engine::Event*) {
        if (key == engine::KeyCode::KEY_BACK && !isReviewRunning) keyListener->setEnabled(false);
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keyListener, this);

    shineAnimation = engine::Animation::create(engine::Animation::numberedFiles("setting_back_part_%d.png", 1, 26), 0.2f);
    open = 0;
    slideDirection = 2;

    const float ls = layoutScale();
    // Turns a position given in screenSize units into view coordinates. The result is kept because
    // closing the menu slides the items back to this point.
    gearX = 390 * ViewResolutionSize.width / screenSize.width;
    gearY = 506 * ViewResolutionSize.height / screenSize.height;
    if (LongdeviceScaleYDiff > 0) gearY -= LongdeviceScaleYDiff + 10;
    std::vector<engine::MenuItem*> list;
    for (int i = 1; i <= 4; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "setting_%d.png", i);
        engine::MenuItemImage* entry =
            engine::MenuItemImage::create(file, file, [this](engine::Ref* sender) { settingAction(sender); });
        // The slot stays null and the item is left out of the menu; the remaining items keep their
        // own tags and slots.
        if (!entry) continue;
        entry->setScale(ls);
        entry->setTag(100 + i);
        entry->setPosition(gearX, gearY);
        // Only the gear starts visible and tappable; the others wait hidden on the same spot until
        // the first opening.
        if (i > 1) {
            entry->setVisible(false);
            entry->setEnabled(false);
        }
        if (auto* shine = engine::Sprite::create("setting_back_part_1.png")) {
            shine->setPosition(entry->getContentSize().width / 2, entry->getContentSize().height / 2);
            shine->setScale(0.8f);
            entry->addChild(shine, -1);
            if (auto* animate = engine::Animate::create(shineAnimation.get())) shine->runAction(engine::RepeatForever::create(animate));
        }
        items[i - 1] = entry;
        list.push_back(entry);
    }
    menu = engine::Menu::createWithArray(list);
    menu->setPosition(0, 0);
    addChild(menu);
    // Slot 2 is the sound item (tag 103). It has to show the off picture from the start when music
    // is already off.
    if (!isMusicOn && items[2]) {
        items[2]->setNormalImage("Setting_3_off.png");
        items[2]->setSelectedImage("Setting_3_off.png");
    }
    return true;
}

engine::MenuItemImage* SettingPanel::item(int tag) const {
    // Tag 103 gives items[2]; a tag outside 101 to 104 gives null, as does an item whose picture
    // failed to load.
    return tag >= kGear && tag <= kShare ? items[tag - kGear] : nullptr;
}

void SettingPanel::enableAll() {
    for (int i = 0; i < 4; ++i) {
        if (items[i]) items[i]->setEnabled(true);
    }
}

void SettingPanel::disableAll() {
    for (int i = 0; i < 4; ++i) {
        if (items[i]) items[i]->setEnabled(false);
    }
}

void SettingPanel::enablePanel(float) {
    // Starts at slot 1, so the gear keeps its state; enableAll and disableAll include it.
    for (int i = 1; i < 4; ++i) {
        if (items[i]) items[i]->setEnabled(true);
    }
}

void SettingPanel::disablePanel() {
    for (int i = 1; i < 4; ++i) {
        if (items[i]) items[i]->setEnabled(false);
    }
}

void SettingPanel::hidePanel() {
    for (int i = 0; i < 4; ++i) {
        if (items[i]) items[i]->setVisible(false);
    }
}

void SettingPanel::showPanel() {
    for (int i = 0; i < 4; ++i) {
        if (items[i]) items[i]->setVisible(true);
    }
}

void SettingPanel::enableKeypad(float) {
    if (keyListener) keyListener->setEnabled(true);
}

void SettingPanel::holdButtons() {
    disablePanel();
    // Drops an enabling still pending from an earlier tap or from the opening, so the full 0.3 s
    // counts from the latest tap.
    unschedule("enablePanel");
    scheduleOnce([this](float dt) { enablePanel(dt); }, 0.3f, "enablePanel");
}

void SettingPanel::jellyEffect(engine::Node* target) {
    const float ls = layoutScale();
    // The targets are absolute sizes, so repeated taps cannot make the item grow or shrink for
    // good; the last step ends at the layout scale.
    target->runAction(engine::Sequence::create(engine::ScaleTo::create(0.1f, 0.9f * ls, ls),
                                               engine::ScaleTo::create(0.1f, ls, 0.9f * ls),
                                               engine::ScaleTo::create(0.1f, ls)));
}

namespace {

// Stopping a button's actions may cut its squash short: it gets its own size back.
void stopSliding(engine::Node* entry) {
    entry->stopAllActions();
    entry->setScale(layoutScale());
}

}  // namespace

void SettingPanel::settingAction(engine::Ref* sender) {
    auto* tapped = dynamic_cast<engine::MenuItemImage*>(sender);
    if (!tapped) return;
    const int tag = tapped->getTag();
    // A share that is still running refuses the tap before anything shows.
    if (tag == kShare && isShareRunning) return;
    jellyEffect(tapped);

    if (tag == kGear) {
        click();
        if (open == 1) {
            open = 0;
            disablePanel();
            for (int k = 1; k <= 3; ++k) {
                engine::MenuItemImage* entry = items[k];
                if (!entry) continue;
                // A tap on the gear may come in the middle of a slide. Without this the old move
                // would go on alongside the new one, and a Hide left over from closing could make
                // a reopened item vanish.
                stopSliding(entry);
                // The delay grows with the distance, 0.1, 0.2 and 0.3 s, so the items travel at
                // about the same speed. Hide runs only after arrival.
                entry->runAction(engine::Sequence::create(engine::MoveTo::create(k * 0.1f, engine::Vec2(gearX, gearY)),
                                                          engine::Hide::create()));
            }
        } else {
            open = 1;
            disablePanel();
            unschedule("enablePanel");
            // The longest slide takes 0.3 s, so the items become tappable only after they have
            // come to rest.
            scheduleOnce([this](float dt) { enablePanel(dt); }, 0.5f, "enablePanel");
            for (int k = 1; k <= 3; ++k) {
                engine::MenuItemImage* entry = items[k];
                if (!entry) continue;
                stopSliding(entry);
                entry->setVisible(true);
                // An item 100 wide is placed 120, 240 or 360 to the right of the gear for k = 1,
                // 2, 3.
                const float x = gearX + k * 1.2f * entry->getContentSize().width;
                entry->runAction(engine::MoveTo::create(k * 0.1f, engine::Vec2(x, entry->getPositionY())));
            }
        }
    } else if (tag == kHome) {
        click();
        holdButtons();
        // The wait leaves time for the click and the 0.3 s squash before the scene is replaced.
        scheduleOnce([this](float dt) { navigationLevel(dt); }, 0.5f, "navigationLevel");
    } else if (tag == kSound) {
        if (isMusicOn) {
            // The click is played before the sound goes off; switching back on plays none.
            click();
            tapped->setNormalImage("Setting_3_off.png");
            tapped->setSelectedImage("Setting_3_off.png");
            GameApp::setMusicStatus(false);
            GameApp::setSoundStatus(false);
        } else {
            tapped->setNormalImage("setting_3.png");
            tapped->setSelectedImage("setting_3.png");
            GameApp::setMusicStatus(true);
            GameApp::setSoundStatus(true);
        }
        holdButtons();
    } else if (tag == kShare) {
        click();
        holdButtons();
        CommanBridge::getInstance()->showLoadingBar();
        // Hides the menu so that it is not in the captured picture; afterCaptured shows it again.
        setVisible(false);
        const std::string path = engine::FileUtils::getInstance().getWritablePath() + "Saved_Image.png";
        // The callback holds this reference, so the panel stays alive until the capture reports,
        // even if its scene is gone by then.
        engine::RefPtr<SettingPanel> self(this);
        engine::Director::getInstance()->captureScreen(
            [self](bool ok, const std::string& file) { self->afterCaptured(ok, file); }, path);
        isShareRunning = true;
    }
}

void SettingPanel::afterCaptured(bool ok, const std::string& file) {
    setVisible(true);
    // On success the loading bar and isShareRunning are left as they are; only the failed branch
    // below resets them here.
    if (ok) {
        engine::log(" screen shot%s", file.c_str());
        CommanBridge::getInstance()->openShareSheet(file.c_str());
        return;
    }
    // A failed capture must not leave the menu hidden or sharing blocked.
    engine::log("SettingPanel: screen capture to %s failed", file.c_str());
    isShareRunning = false;
    CommanBridge::getInstance()->hideLoadingBar();
}

void SettingPanel::navigationLevel(float) {
    // Any GameType other than 1 or 2 leaves this null, and the current scene stays.
    engine::Scene* next = nullptr;
    if (GameType == 2) next = LevelScreen_multiplayer::createScene();
    else if (GameType == 1) next = LevelScreen_computer::createScene();
    if (next) engine::Director::getInstance()->replaceScene(next);
}
