// The home screen's construction: the profile strip with the photo window, the two game layers,
// the kinds of play, the icon buttons and the earn panel.
#include "home/MainScreen.h"

#include <cmath>

#include "shell/CommanBridge.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/LoginScene.h"
#include "home/MainScreenParts.h"
#include "setup/ShopScreen.h"
#include "engine/actions/Actions.h"
#include "engine/base/Random.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"

using namespace mainscreen;

namespace {

// The popup layer and the shop share this order, far above the other children of the screen, so
// either one covers the buttons and panels when shown.
constexpr int kOverlayZOrder = 1000;
constexpr int kTitleZOrder = 2;
constexpr int kPanelZOrder = 5;
constexpr float kPillY = 20;  // the caption pills' height on the earn buttons
constexpr int kComingSoonTag = 1;

// A frame animation played for ever on `sprite`.
void animateForever(engine::Sprite* sprite, const std::string& pattern, int first, int last, float secondsPerFrame) {
    // If no animation can be made from the frames, the sprite simply keeps the still picture it
    // was created with.
    auto* animate = engine::Animate::create(
        engine::Animation::create(engine::Animation::numberedFiles(pattern, first, last), secondsPerFrame));
    if (animate) sprite->runAction(engine::RepeatForever::create(animate));
}

// Takes a ready-made Animation, so many sprites can play the same frames, each through an Animate
// of its own.
void shineForever(engine::Sprite* sprite, engine::Animation* shine) {
    if (auto* animate = engine::Animate::create(shine)) sprite->runAction(engine::RepeatForever::create(animate));
}

// A shining child at the centre of `button`, behind it.
void addShine(engine::Sprite* button, const std::string& picture, engine::Animation* shine) {
    engine::Sprite* glow = makeSprite(picture);
    glow->setPosition(centreOf(button));
    button->addChild(glow, -1);
    shineForever(glow, shine);
}

// The coins that sparkle on both earn buttons: one pass, a second's rest, for ever.
void addCoinSparkle(engine::Sprite* button) {
    // Eighteen frames of 0.3 seconds take 5.4 seconds, and with the rest a round lasts 6.4.
    engine::Sprite* sparkle = makeSprite("MN_Coin_Animation_1.png");
    const engine::Size size = button->getContentSize();
    // Above the caption pill at the button's foot, which it would otherwise cover.
    sparkle->setPosition(size.width / 2, size.height * 0.55f);
    button->addChild(sparkle);
    auto* animate = engine::Animate::create(
        engine::Animation::create(engine::Animation::numberedFiles("MN_Coin_Animation_%d.png", 1, 18), 0.3f));
    if (animate)
        sparkle->runAction(engine::RepeatForever::create(engine::Sequence::create(animate, engine::DelayTime::create(1.0f))));
}

engine::Label* makeLabel(const std::string& text, float size, const engine::Color4B& colour = kTextColour) {
    // If the font cannot be loaded, an empty label stands in, so callers can position and add the
    // result without a null test.
    engine::Label* label = engine::Label::createWithTTF(text, kFont, size);
    if (!label) label = engine::Label::create();
    label->setTextColor(colour);
    return label;
}

}  // namespace

// Null means that the scene itself could not be made. If just the layer fails, the caller gets an
// empty scene.
engine::Scene* MainScreen::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (auto* layer = engine::createAutoreleased<MainScreen>()) scene->addChild(layer);
    return scene;
}

// The order of the steps matters. The layers, buttons and badge come before showGame, which uses
// them without testing for null, and the shine animations come before the icons and the earn
// panel, which play them.
bool MainScreen::init() {
    if (!engine::Layer::init()) return false;
    node = nullptr;
    node_shop = nullptr;

    // The popups and the shop live in layers of their own on top of this one. Each is added only
    // if it could be created, so either pointer may be null later.
    popupLayer = LoginScene::create();
    if (popupLayer) {
        popupLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
        addChild(popupLayer, kOverlayZOrder);
    }
    shopLayer = ShopScreen::create();
    if (shopLayer) {
        shopLayer->setPosition(GameLayerPositionX, GameLayerPositionY);
        addChild(shopLayer, kOverlayZOrder);
    }

    engine::Audio::getInstance().stopAllEffects();

    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    auto* touches = engine::EventListenerTouchAllAtOnce::create();
    touches->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesBegan(t, e); };
    touches->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesMoved(t, e); };
    touches->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event* e) { onTouchesEnded(t, e); };
    // Registered with this layer as the node, so the listener's turn follows the layer's place in
    // the scene graph.
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto* keys = engine::EventListenerKeyboard::create();
    keys->onKeyReleased = [this](engine::KeyCode key, engine::Event* e) { onKeyReleased(key, e); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    // A lock left running by the screen before ends here.
    dispatcher->setEnabled(true);

    createTopPanel();
    createLudoScreen();
    createSnakeScreen();
    createSelectionButton();

    // Built once here and shared by the icon buttons and the earn panel. The first takes 26 frames
    // of 0.2 seconds, 5.2 seconds a round; the second has 41 frames and takes 8.2.
    shineAnimation = engine::Animation::create(engine::Animation::numberedFiles("setting_back_part_%d.png", 1, 26), 0.2f);
    shineAnimation2 = engine::Animation::create(engine::Animation::numberedFiles("setting_back_part_1_%d.png", 1, 41), 0.2f);

    // One row for each icon button. member points to the field that receives the finished sprite,
    // so the loop below can fill different fields with the same code.
    struct IconButton {
        engine::Sprite** member;
        const char* picture;
        float x, y;
        bool hidden;
        bool wideShine;
    };
    // snakeSwitch and ludoSwitch stand on the same spot, 520 by 270, and both start hidden.
    // showGame then gives a size to the one that leads to the other game.
    const IconButton icons[] = {
        {&inviteButton, "MN_invite_friend.png", 120, 270, true, false},
        {&settingButton, "MN_setting.png", 320, 270, false, false},
        {&snakeSwitch, "MN_snack.png", 520, 270, true, false},
        {&ludoSwitch, "MN_ludo.png", 520, 270, true, false},
        {&rateButton, "MN_rate.png", 120, 165, false, true},
        {&shareButton, "MN_share.png", 320, 165, false, true},
        {&likeButton, "MN_fb_like.png", 520, 165, false, true},
    };
    for (const IconButton& icon : icons) {
        engine::Sprite* button = makeSprite(icon.picture);
        button->setPosition(viewPoint(icon.x, icon.y));
        // Hidden means scale 0: the sprite stays in the tree and is brought out by setting its
        // scale.
        button->setScale(icon.hidden ? 0.0f : designScale());
        addChild(button);
        // The still picture must belong to the same set of frames as the animation played on it,
        // so the two are chosen together.
        if (icon.wideShine) addShine(button, "setting_back_part_1_1.png", shineAnimation2.get());
        else addShine(button, "setting_back_part_1.png", shineAnimation.get());
        *icon.member = button;
    }

    createEarnCoinPanel();
    showGame(GameMode);

    engine::Audio::getInstance().preloadEffect(kClickSound);
    engine::Audio::getInstance().playBackgroundMusic(kMusic, true);

    // A play mode of 0 opens the first-time choice. The check for a lost game is scheduled only
    // when a mode has been chosen and the start flag is stored, so the two do not meet.
    if (my_info.PlayerPlayMode == 0) {
        openPopup(kFirstTimeChoicePopup);
    } else if (CommanBridge::getInstance()->GetBoolUserDefault(kStartPlayKey)) {
        schedule(&MainScreen::checkLoseGame, 0.5f);
    }
    schedule(&MainScreen::checkDailyReward, 1.5f);
    scheduleUpdate();
    return true;
}

// The order in which the children are added is the order in which they are drawn: back plate,
// photo, background picture with its window, then the frame. The photo must come before
// Mask_Sprite, as it is seen through that window.
void MainScreen::createTopPanel() {
    topPanel = engine::Layer::create();
    topPanel->setPosition(GameLayerPositionX, 2 * GameLayerPositionY - 2 * LongdeviceScaleYDiff);
    addChild(topPanel);
    const float scale = designScale();

    engine::Sprite* photoBack = makeSprite("MN_profile_photo1.png");
    photoBack->setPosition(48, 1085);
    photoBack->setScale(scale);
    topPanel->addChild(photoBack);

    photo = makeSprite("profile_photo.png");
    photo->setPosition(48, 1085);
    topPanel->addChild(photo);
    // Brings the placeholder to the size of the window. showPhoto does the same for a real photo.
    fitToSize(photo, kPhotoWidth, kPhotoHeight);
    // The player's own photo comes first, then the guest photo. With neither, the placeholder
    // stays.
    if (!my_info.PlayerPhoto.empty()) showPhoto(my_info.PlayerPhoto);
    else if (!my_info.GuestPhoto.empty()) showPhoto(my_info.GuestPhoto);

    // Inverted, so the background picture is drawn around the mask's shape and left out inside it.
    // That hole is where the photo shows, while its corners outside the shape stay covered.
    Mask_Sprite("MN_profile_photo1.png", "MN_bg1_1.png", engine::Vec2(178, 1317), engine::Vec2(320, 518), true);

    moreCoinsButton = makeSprite("MN_more_coins.png");
    // Anchored at the right middle, both panels end at 635 whatever the width of their pictures.
    moreCoinsButton->setAnchorPoint(engine::Vec2(1, 0.5f));
    moreCoinsButton->setPosition(635, 1053);
    moreCoinsButton->setScale(scale);
    topPanel->addChild(moreCoinsButton);

    coinsPanel = makeSprite("MN_coins_panel.png");
    coinsPanel->setAnchorPoint(engine::Vec2(1, 0.5f));
    coinsPanel->setPosition(635, 1107);
    coinsPanel->setScale(scale);
    topPanel->addChild(coinsPanel);

    // The turning coin on both panels.
    const std::pair<engine::Sprite*, float> coinHolders[] = {{moreCoinsButton, 0.8f}, {coinsPanel, 0.85f}};
    // The coin is a child of its panel, so it takes over the panel's scale, and across is a share
    // of the panel's width: 0.8 on one and 0.85 on the other.
    for (const auto& [holder, across] : coinHolders) {
        engine::Sprite* coin = makeSprite("MN_more_coins_1.png");
        const engine::Size size = holder->getContentSize();
        coin->setPosition(size.width * across, size.height / 2);
        holder->addChild(coin);
        animateForever(coin, "MN_more_coins_%d.png", 1, 12, 0.1f);
    }

    coinLabel = makeLabel(std::to_string(my_info.Coin), 40);
    // Anchored at the left middle, the number starts at the panel's left side and grows to the
    // right. fitLabel then keeps a long one within the width allowed.
    coinLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    coinLabel->setPosition(10, coinsPanel->getContentSize().height / 2);
    coinsPanel->addChild(coinLabel);
    fitLabel(coinLabel, kCoinLabelWidth);

    photoFrame = makeSprite("MN_profile_photo.png");
    photoFrame->setPosition(48, 1085);
    photoFrame->setScale(scale);
    topPanel->addChild(photoFrame);

    namePanel = makeSprite("MN_name_panel.png");
    namePanel->setAnchorPoint(engine::Vec2(0, 0.5f));
    namePanel->setPosition(180, 1107);
    namePanel->setScale(scale);
    topPanel->addChild(namePanel);
    nameLabel = makeLabel(my_info.PlayerName, 40);
    nameLabel->setAnchorPoint(engine::Vec2(0, 0.5f));
    nameLabel->setPosition(15, namePanel->getContentSize().height / 2);
    namePanel->addChild(nameLabel);
    fitLabel(nameLabel, kNameLabelWidth);

    flag = makeSprite(flagPicture(country));
    flag->setPosition(150, 1100);
    flag->setScale(0.9f * scale);
    topPanel->addChild(flag);
    // The border is a plate a little larger than the flag: behind it, it shows as a frame.
    engine::Sprite* border = makeSprite("MN_Flag_Border_1.png");
    border->setPosition(centreOf(flag));
    flag->addChild(border, -1);
}

// Cuts a window in the shape of maskPicture into a copy of the background. With inverted set, the
// shape becomes a hole; without it, only the shape is drawn. topPanel must exist already, since
// the result is added to it.
void MainScreen::Mask_Sprite(const std::string& maskPicture, const std::string& background, engine::Vec2 maskPosition,
                             engine::Vec2 clipPosition, bool inverted) {
    // The former clip is taken out first, so that a second call replaces it and does not lay
    // another picture over it.
    if (backgroundClip) backgroundClip->removeFromParent();
    const float scale = designScale();

    // Kept in a field because showGame changes its texture along with the game.
    backgroundPicture = makeSprite(background);
    // With the anchor at the lower left, the picture fills the clip from its origin, so mask
    // positions count from the picture's lower left corner.
    backgroundPicture->setAnchorPoint(engine::Vec2(0, 0));
    backgroundPicture->setScale(scale);

    // The outer clip only bounds the picture to its own rectangle; the inner one cuts the window.
    backgroundClip = engine::ClippingNode::create(backgroundPicture);
    const engine::Size size = backgroundPicture->getContentSize();
    // The clip needs the scaled size of the picture, because the anchor set next is a share of
    // this size. With it, clipPosition is the middle of the picture as seen on the screen.
    backgroundClip->setContentSize(engine::Size(size.width * scale, size.height * scale));
    backgroundClip->setAnchorPoint(engine::Vec2(0.5f, 0.5f));
    backgroundClip->setPosition(clipPosition);

    // A plain node holds the mask, which lets the mask sprite have its own position and scale
    // within the stencil.
    engine::Node* maskHolder = engine::Node::create();
    engine::Sprite* mask = makeSprite(maskPicture);
    mask->setPosition(maskPosition);
    mask->setScale(scale);
    maskHolder->addChild(mask);
    engine::ClippingNode* window = engine::ClippingNode::create(maskHolder);
    window->setInverted(inverted);
    // Pixels of the mask with almost no alpha do not count, so the window follows the drawn shape
    // and not the full rectangle of the picture.
    window->setAlphaThreshold(0.05f);
    window->addChild(backgroundPicture);
    backgroundClip->addChild(window);

    topPanel->addChild(backgroundClip.get());
}

namespace {

// One game's side of the home screen: its background (faded in when shown) and its animated title.
struct GameScreen {
    engine::Layer* layer;
    engine::Sprite* background;
    engine::Sprite* title;
};

// Builds the parts common to both games without adding the layer to the screen; the caller keeps
// the three pointers and adds the layer itself.
GameScreen makeGameScreen(const char* background, const char* title, const char* titleFrames, int frameCount,
                          float secondsPerFrame, float titleY) {
    GameScreen screen{engine::Layer::create(), makeSprite(background), makeSprite(title)};
    screen.background->setPosition(viewPoint(320, 568));
    screen.background->setScale(BackgroundScale * designScale());
    // Starts fully transparent, so the background is not seen until its opacity is raised.
    screen.background->setOpacity(0);
    screen.layer->addChild(screen.background);
    screen.title->setPosition(viewPoint(320, titleY - LongdeviceScaleYDiff));
    screen.title->setScale(designScale());
    screen.layer->addChild(screen.title, kTitleZOrder);
    animateForever(screen.title, titleFrames, 1, frameCount, secondsPerFrame);
    return screen;
}

}  // namespace

void MainScreen::createLudoScreen() {
    // Eight title frames of 0.5 seconds make a round of 4 seconds. The snake title has 18 frames
    // of 0.2 and takes 3.6.
    const GameScreen screen = makeGameScreen("MN_bg1_1.png", "MN_Title_1_1.png", "MN_Title_1_%d.png", 8, 0.5f, 910);
    ludoLayer = screen.layer;
    ludoBackground = screen.background;
    ludoTitle = screen.title;
    addChild(ludoLayer);
}

void MainScreen::createSnakeScreen() {
    const GameScreen screen = makeGameScreen("MN_bg1_2.png", "MN_Title_2_1.png", "MN_Title_2_%d.png", 18, 0.2f, 922);
    snakeLayer = screen.layer;
    snakeBackground = screen.background;
    snakeTitle = screen.title;
    // Hidden until showGame chooses between the two layers at the end of init.
    snakeLayer->setScale(0);
    addChild(snakeLayer);
}

void MainScreen::createSelectionButton() {
    struct GameTypeButton {
        const char* first;
        const char* frames;
        int frameCount;
        float x, y;
    };
    // The first entry is left empty so that the index equals the type number. The loop runs from 1
    // to 3 and stores each sprite in gameTypeButton under the same number.
    const GameTypeButton buttons[4] = {{},
                                       {"MN_GameType_1_1.png", "MN_GameType_1_%d.png", 7, 198, 690},
                                       {"MN_GameType_2_1.png", "MN_GameType_2_%d.png", 13, 442, 690},
                                       {"MN_GameType_3_1.png", "MN_GameType_3_%d.png", 9, 320, 455}};
    for (int type = 1; type <= 3; ++type) {
        const GameTypeButton& kind = buttons[type];
        engine::Sprite* button = makeSprite(kind.first);
        button->setPosition(viewPoint(kind.x, kind.y));
        button->setScale(designScale());
        addChild(button);
        animateForever(button, kind.frames, 1, kind.frameCount, 0.2f);
        gameTypeButton[type] = button;
    }
    comingSoonBadge = makeSprite("MN_Coming_Soon.png");
    comingSoonBadge->setPosition(centreOf(gameTypeButton[3]));
    // Starts hidden on the third button; showGame brings it out for game 2 alone.
    comingSoonBadge->setScale(0);
    gameTypeButton[3]->addChild(comingSoonBadge, 0, kComingSoonTag);
}

// Builds the two earn buttons, coin videos on the left and the daily spin on the right. It needs
// shineAnimation, so it must run after that is made.
void MainScreen::createEarnCoinPanel() {
    earnPanel = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    addChild(earnPanel);
    CommanBridge* bridge = CommanBridge::getInstance();

    // Coin videos.
    videoButton = makeSprite("setting_back_part_1.png");
    videoButton->setPosition(viewPoint(69, 54) + engine::Vec2(0, LongdeviceScaleYDiff));
    videoButton->setScale(designScale());
    earnPanel->addChild(videoButton);
    shineForever(videoButton, shineAnimation.get());
    const engine::Size videoSize = videoButton->getContentSize();

    engine::Sprite* videoPanel = makeSprite("MN_btn_panel.png");
    // High enough on the button that the pill stays on the screen above its bottom edge.
    videoPanel->setPosition(videoSize.width / 2, kPillY);
    videoButton->addChild(videoPanel, kPanelZOrder);
    // Left empty here, as the text depends on the stock: further down it becomes either the
    // countdown or the number of videos left.
    videoLabel = makeLabel("", 21);
    videoLabel->enableBold();
    videoLabel->setPosition(centreOf(videoPanel));
    videoPanel->addChild(videoLabel);

    countBadge = makeSprite("MN_red.png");
    countBadge->setPosition(videoPanel->getContentSize().width + 2, 20);
    countBadge->setScale(0.5f);
    videoPanel->addChild(countBadge, kPanelZOrder);
    countLabel = makeLabel(std::to_string(avalableNoOfChanceToViewVideo), 36, engine::Color4B::WHITE);
    countLabel->enableBold();
    countLabel->setPosition(centreOf(countBadge));
    countBadge->addChild(countLabel);
    // With no video left the pill shows the time still to wait, otherwise the stock.
    if (avalableNoOfChanceToViewVideo < 1) showVideoCountdown(nextRewardAdTime - bridge->getCurrentTime());
    else showVideosLeft();

    engine::Sprite* videoIcon = makeSprite("MN_media1.png");
    videoIcon->setPosition(videoSize.width / 2, videoSize.height / 2);
    videoButton->addChild(videoIcon);
    // A pattern kept in a field and not run directly: runActionWithDiffrentEffect makes an eased
    // copy of it for each play. Four scale steps of half a second run alongside one jump of 2
    // seconds.
    videoIconAction = engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(0.5f, 1.5f, 1), engine::ScaleTo::create(0.5f, 1, 1),
                                 engine::ScaleTo::create(0.5f, 1, 1.5f), engine::ScaleTo::create(0.5f, 1, 1)),
        engine::JumpBy::create(2, engine::Vec2(0, 0), 25, 1));
    // Swaps between two pictures every 2 seconds, independently of the movement started next,
    // since both actions run on the icon side by side.
    videoIcon->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(2), engine::CallFunc::create([videoIcon] { videoIcon->setTexture("MN_media2.png"); }),
        engine::DelayTime::create(2), engine::CallFunc::create([videoIcon] { videoIcon->setTexture("MN_media1.png"); }))));
    // The pattern lasts 2 seconds and is started every 4, so a play is over and the icon at rest
    // before the next begins.
    videoIcon->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::CallFunc::create([this, videoIcon] {
            runActionWithDiffrentEffect(videoIcon, videoIconAction.get(), nullptr, nullptr);
        }),
        engine::DelayTime::create(4))));
    addCoinSparkle(videoButton);

    // Daily spin.
    spinButton = makeSprite("setting_back_part_1.png");
    spinButton->setPosition(viewPoint(573, 54) + engine::Vec2(0, LongdeviceScaleYDiff));
    spinButton->setScale(designScale());
    earnPanel->addChild(spinButton);
    shineForever(spinButton, shineAnimation.get());
    const engine::Size spinSize = spinButton->getContentSize();

    // Built with its label in place but at scale 0, so showing the countdown later takes no more
    // than a change of scale and text.
    spinLabelPanel = makeSprite("MN_btn_panel.png");
    spinLabelPanel->setPosition(spinSize.width / 2, kPillY);
    spinLabelPanel->setScale(0);  // shown by the upkeep while the spin countdown runs
    spinButton->addChild(spinLabelPanel, kPanelZOrder);
    spinLabel = makeLabel("Next " + bridge->getSecondsToHoures(nextSpinSeconds), 15);
    spinLabel->enableBold();
    spinLabel->setPosition(centreOf(spinLabelPanel));
    spinLabelPanel->addChild(spinLabel);
    fitLabel(spinLabel, kSpinLabelBuildWidth);

    engine::Sprite* wheel = makeSprite("MN_spiner01.png");
    wheel->setName("spin");
    wheel->setPosition(spinSize.width / 2, spinSize.height / 2);
    spinButton->addChild(wheel);
    engine::Sprite* lights = makeSprite("MN_spiner03.png");
    // The lights are a child of the wheel and turn with it. The pointer further down belongs to
    // the button, so it does not turn.
    lights->setPosition(centreOf(wheel));
    wheel->addChild(lights);
    lights->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(0.5f), engine::CallFunc::create([lights] { lights->setTexture("MN_spiner04.png"); }),
        engine::DelayTime::create(0.5f), engine::CallFunc::create([lights] { lights->setTexture("MN_spiner03.png"); }))));
    engine::Sprite* pointer = makeSprite("MN_spiner02.png");
    pointer->setPosition(spinSize.width / 2, spinSize.height / 2);
    spinButton->addChild(pointer);

    // Growing, jumping and turning run together over 2 seconds. The turn of 800 degrees is two
    // full rounds and 80 degrees more, so the wheel stops at a different angle from where it
    // began.
    spinIconAction = engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(1, 1.1f), engine::ScaleTo::create(1, 1.0f)),
        engine::JumpBy::create(2, engine::Vec2(0, 0), 25, 1), engine::RotateBy::create(2, 800));
    // The pointer's pattern has the same length as the wheel's but no turn, and it grows to 1.3
    // where the wheel grows to 1.1.
    spinIconAction2 = engine::Spawn::create(
        engine::Sequence::create(engine::ScaleTo::create(1, 1.3f), engine::ScaleTo::create(1, 1.0f)),
        engine::JumpBy::create(2, engine::Vec2(0, 0), 25, 1));
    // A round takes 4 seconds, one before the start and three after it, while the movement takes
    // 2. The wheel is therefore standing still when its angle is reduced.
    wheel->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::DelayTime::create(1), engine::CallFunc::create([this, wheel, pointer] {
            // Each turn adds 800 degrees; keep the angle small so it never loses precision.
            wheel->setRotation(std::fmod(wheel->getRotation(), 360.0f));
            // From 0 the wheel turns to 800, which becomes 80 before the next turn, and that one
            // ends at 880, which becomes 160. A reduced angle looks the same, so there is no
            // visible jump.
            runActionWithDiffrentEffect(wheel, spinIconAction.get(), pointer, spinIconAction2.get());
        }),
        engine::DelayTime::create(3))));
    addCoinSparkle(spinButton);
}

// One kind of easing is drawn for both sprites, so wheel and pointer move in step. Either pair may
// be null, as for the video icon, which has no second sprite. The actions passed in serve as
// patterns and are not run themselves, so they can be used again.
void MainScreen::runActionWithDiffrentEffect(engine::Sprite* a, engine::Action* actionA, engine::Sprite* b,
                                             engine::Action* actionB) {
    const int kind = engine::Random::getInstance().nextInt(1, 7);
    if (a && actionA) {
        if (engine::Action* eased = easedCopy(kind, actionA)) a->runAction(eased);
    }
    if (b && actionB) {
        if (engine::Action* eased = easedCopy(kind, actionB)) b->runAction(eased);
    }
}

// GameMode takes the value first, even if it is neither 1 nor 2; for such a value the screen keeps
// what it shows.
void MainScreen::showGame(int game) {
    GameMode = game;
    if (game != 1 && game != 2) return;
    const bool snakes = game == 2;
    // The picture around the photo window has to match the background of the chosen game, or the
    // window's surroundings would stand out as a patch.
    if (backgroundPicture) backgroundPicture->setTexture(snakes ? "MN_bg1_2.png" : "MN_bg1_1.png");
    ludoLayer->setScale(snakes ? 0.0f : 1.0f);
    snakeLayer->setScale(snakes ? 1.0f : 0.0f);
    // Each switch shows the game it leads to, so the snake switch is visible while ludo is on, and
    // the other way round.
    snakeSwitch->setScale(snakes ? 0.0f : designScale());
    ludoSwitch->setScale(snakes ? designScale() : 0.0f);
    // Scale 1 is enough here, because the badge is a child of a button that already carries the
    // design scale.
    comingSoonBadge->setScale(snakes ? 1.0f : 0.0f);
}

// If the text gives no texture, the photo shown so far stays in place.
void MainScreen::showPhoto(const std::string& photoText) {
    engine::Texture2D* texture = GameApp::getPhotoTextureFromString(photoText);
    if (!texture) return;
    photo->setTexture(texture);
    // Photos come in any size; the window keeps its own.
    fitToSize(photo, kPhotoWidth, kPhotoHeight);
}

void MainScreen::fitLabel(engine::Label* label, float maxWidth) { fitToWidth(label, maxWidth); }
