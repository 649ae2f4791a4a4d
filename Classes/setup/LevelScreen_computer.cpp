#include "setup/LevelScreen_computer.h"

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "setup/LevelScreenParts.h"
#include "home/MainScreen.h"
#include "boards/PlayArea_1.h"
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

ComputerSeats computerSeatsForColour(int colour) {
    switch (colour) {
        case 2: return {2, 4, {false, false, true, false, true}};
        case 3: return {3, 1, {false, true, false, true, false}};
        case 4: return {4, 2, {false, false, true, false, true}};
        default: return {1, 3, {false, true, false, true, false}};
    }
}

Scene* LevelScreen_computer::createScene() {
    Scene* scene = Scene::create();
    if (!scene) return nullptr;
    if (LevelScreen_computer* layer = create()) scene->addChild(layer);
    return scene;
}

LevelScreen_computer* LevelScreen_computer::create() { return createAutoreleased<LevelScreen_computer>(); }

bool LevelScreen_computer::init() {
    if (!Layer::init()) return false;
    runAction(Sequence::create(DelayTime::create(0.3f), CallFunc::create([] { CommanBridge::getInstance()->showFullAd(); })));
    GameType = 1;
    isComputerEnable = true;

    listenToInput(this);

    // A name stored by an older build, or edited by hand, is shown only as the editor could have typed it.
    Computer_Player_name = checkedStoredName(Computer_Player_name);
    buildLayout();
    Audio::getInstance().preloadEffect("Button_Click.mp3");
    selectColour(1);
    return true;
}

void LevelScreen_computer::buildLayout() {
    if (auto* white = LayerColor::create(Color4B(255, 255, 255, 255))) addChild(white, -10);
    background_ = Sprite::create("MN_bg_" + std::to_string(GameMode) + ".png");
    if (background_) {
        background_->setPosition(viewPoint(320, 568));
        addChild(background_);
    }

    backButton_ = Sprite::create("back.png");
    if (backButton_) {
        backButton_->setPosition(viewPoint(50, 1086) - Vec2(0, LongdeviceScaleYDiff));
        if (Sprite* shine = backShine(0.8f)) {
            shine->setPosition(backButton_->getContentSize().width / 2, backButton_->getContentSize().height / 2);
            backButton_->addChild(shine, -1);
        }
        addChild(backButton_);
    }
    playButton_ = Sprite::create("LV_Play.png");
    if (playButton_) {
        playButton_->setPosition(viewPoint(320, 210));
        if (Sprite* shine = playShine()) {
            shine->setPosition(playButton_->getContentSize().width / 2, playButton_->getContentSize().height / 2);
            playButton_->addChild(shine, -1);
        }
        addChild(playButton_);
    }

    nameBox_ = Sprite::create("player_name_editbox.png");
    if (nameBox_) {
        nameBox_->setPosition(viewPoint(320, 860));
        addChild(nameBox_);
        nameLabel_ = Label::createWithTTF(Computer_Player_name, "ARLRDBD.ttf", 50);
        if (nameLabel_) {
            nameLabel_->setTextColor(Color4B(229, 100, 79, 255));
            nameLabel_->setPosition(nameBox_->getContentSize().width / 2, nameBox_->getContentSize().height / 2);
            nameBox_->addChild(nameLabel_);
        }
    }

    colorPanel_ = Sprite::create("LV_C_color_box.png");
    if (colorPanel_) {
        colorPanel_->setPosition(viewPoint(320, 540));
        addChild(colorPanel_);
    }
    for (int i = 1; i <= 4; ++i) {
        const float x = 133.0f + 132.0f * float(i - 1);
        cookery_[i] = Sprite::create("cookery_" + std::to_string(i) + ".png");
        if (cookery_[i]) {
            cookery_[i]->setPosition(gameLayerPoint(x, 580));
            cookery_[i]->setScale(1.8f);
            addChild(cookery_[i]);
        }
        colorBox_[i] = Sprite::create("LV_C_Color1_" + std::to_string(i) + ".png");
        if (colorBox_[i]) {
            colorBox_[i]->setPosition(gameLayerPoint(x, 442));
            addChild(colorBox_[i]);
        }
    }
    selectionMarker_ = Sprite::create("LV_C_Color2_1.png");
    if (selectionMarker_) addChild(selectionMarker_);

    editBox_ = createNameEditBox(this, okIcon_);
    if (editBox_) {
        editBox_->setPosition(viewPoint(290, 662));
        addChild(editBox_, 1000);
    }
    starParticles_ = ParticleSystem::create("color_star_particle.plist");
    if (starParticles_) {
        const int a = random(0, 999), b = random(0, 999);
        starParticles_->setPosition(float(9000 + a), float(9000 + b));
        starParticles_->stopSystem();
        addChild(starParticles_, 500);
    }
}

void LevelScreen_computer::selectColour(int colour) {
    if (colour < 1 || colour > 4) return;
    if (colorBox_[selectedColor_]) colorBox_[selectedColor_]->setScale(1.0f);
    selectedColor_ = colour;
    if (colorBox_[colour]) colorBox_[colour]->setScale(0.0f);
    if (selectionMarker_) {
        selectionMarker_->setTexture("LV_C_Color2_" + std::to_string(colour) + ".png");
        if (colorBox_[colour]) selectionMarker_->setPosition(colorBox_[colour]->getPosition());
    }
}

void LevelScreen_computer::onTouchesBegan(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isReviewRunning) return;
    const Vec2 at = touches.back()->getLocation();
    if (touchHits(backButton_, at) && isIdle(backButton_)) {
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
    if (editBox_ && editBox_->isVisible() && touchHits(okIcon_, at)) {
        EndEditBox();
        return;
    }
    for (int i = 1; i <= 4; ++i) {
        if (touchHits(colorBox_[i], at) && isIdle(colorBox_[i])) {
            selectColour(i);
            return;
        }
    }
}

void LevelScreen_computer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}

void LevelScreen_computer::onTouchesEnded(const std::vector<Touch*>& touches, Event*) {
    if (touches.empty() || isReviewRunning) return;
    if (touchHits(nameBox_, touches.back()->getLocation())) StartEditBox();
}

void LevelScreen_computer::StartEditBox() {
    if (!editBox_ || !nameLabel_) return;
    editingLabel_ = nameLabel_;
    editBox_->setText(Computer_Player_name);
    if (!editBox_->isVisible()) editBox_->setVisible(true);
    editBox_->touchDownAction(editBox_, ui::Widget::TouchEventType::ENDED);
}

void LevelScreen_computer::editBoxTextChanged(ui::EditBox*, const std::string& text) {
    if (editingLabel_) editingLabel_->setString(text);
}

void LevelScreen_computer::EndEditBox() {
    if (!editingLabel_) return;
    Computer_Player_name = editingLabel_->getString();
    editingLabel_ = nullptr;
    if (nameLabel_) nameLabel_->setString(Computer_Player_name);
    if (editBox_) {
        editBox_->setVisible(false);
        editBox_->setText("");
    }
}

void LevelScreen_computer::play() {
    const ComputerSeats seats = computerSeatsForColour(selectedColor_);
    UserPlayerNo = seats.userPlayerNo;
    ComputerPlayer = seats.computerPlayer;
    for (int c = 1; c <= 4; ++c) isPlayerEnable[c] = seats.enabled[c];
    CommanBridge::getInstance()->SetStringUserDefault("Computer_Player_name", Computer_Player_name);
    TotalNoPlayer = 2;
    navigation_ = 1;
    setToucheOff(0.5f);
    buttonClickAction(playButton_);
    scheduleOnce([this](float dt) { goToLevel(dt); }, 0.5f, "goToLevel");
}

void LevelScreen_computer::goToLevel(float) {
    Scene* next = nullptr;
    if (navigation_ == 1) next = GameMode == 2 ? PlayArea_Snack::createScene() : PlayArea_1::createScene();
    else if (navigation_ == -1) next = MainScreen::createScene();
    if (next) Director::getInstance()->replaceScene(next);
}

void LevelScreen_computer::onKeyReleased(KeyCode keyCode, Event*) {
    log("Key with keycode %d released", static_cast<int>(keyCode));
    if (keyCode != KeyCode::KEY_BACK) return;
    if (isReviewRunning) {
        CommanBridge::getInstance()->Remove_ReviewPopUP();
        return;
    }
    if (Scene* home = MainScreen::createScene()) Director::getInstance()->replaceScene(home);
}

void LevelScreen_computer::setToucheOff(float seconds) { lockTouches(this, seconds); }

void LevelScreen_computer::setToucheOn(float) { unlockTouches(); }

void LevelScreen_computer::buttonClickAction(Sprite* sprite) { pressAnimation(sprite); }
