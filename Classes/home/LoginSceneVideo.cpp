// Coins for rewarded videos (the confirmation and the earn-coins result popup, with the refill
// countdown and its cut by an hour) and the daily bonus with its doubling video.
//
// A video result is acted on only while this layer has asked for the video it awaits
// (isVideoRequested): a result left over from another screen's request grants nothing.
#include "shell/AdNetwork.h"
#include "shell/CommanBridge.h"
#include "shell/Database.h"
#include "shell/GameApp.h"
#include "shell/GameGlobals.h"
#include "home/LoginScene.h"
#include "home/LoginSceneSupport.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Layer.h"

using namespace engine;
using namespace loginscene;

namespace {

// Anything that is not a Node, null included, counts as busy. The menu callbacks rely on this:
// once it returns false, their own dynamic_cast to Node cannot give null. An item with an action
// still running is busy too, so a second tap during the first one's animation does nothing.
bool isBusy(Ref* sender) {
    auto* item = dynamic_cast<Node*>(sender);
    return !item || item->getNumberOfRunningActions() > 0;
}

bool isOnline() { return CommanBridge::getInstance()->isInternetConnected(); }

// "Next Video : HH:MM:SS", kept inside its plate however many hours are left.
void showCountdown(Label* label, int64_t millisLeft) {
    label->setString("Next Video : " + CommanBridge::getInstance()->getSecondsToHoures(millisLeft));
    fitWidth(label, 440);
}

// The bonus coin: a turning coin over a slowly turning light.
Sprite* makeRewardCoin() {
    // Gives null when the coin picture cannot be loaded, so callers test the result before placing
    // it. A missing light just leaves the coin without one.
    Sprite* coin = Sprite::create("Daily_Bonus_Coin_Ani_1.png");
    if (!coin) return nullptr;
    loopFrames(coin, "Daily_Bonus_Coin_Ani_%d.png", 1, 12, 0.2f, 1.0f);
    if (Sprite* light = Sprite::create("MN_light.png")) {
        light->setPosition(coin->getContentSize().width / 2, coin->getContentSize().height / 2);
        // Order -1 draws the light behind its parent, and as a child it follows the coin's
        // position, scale and visibility.
        coin->addChild(light, -1);
        spinForever(light);
    }
    return coin;
}

// How far the close button sits in from the popup's top right corner, inside its border.
constexpr float kCloseInset = 34;

// xRatio is a share of the owner's width: 0.2 puts the mark near the left end, 0.5 in the middle,
// 1.0 on the right edge. The height is the owner's middle. The mark is returned so that a caller
// can adjust it further, and it is null if the picture fails to load.
Sprite* addVideoMark(Node* owner, float xRatio) {
    Sprite* mark = Sprite::create("MN_media1.png");
    if (!mark || !owner) return mark;
    mark->setPosition(owner->getContentSize().width * xRatio, owner->getContentSize().height / 2);
    owner->addChild(mark, 2);
    loopFrames(mark, "MN_media%d.png", 1, 2, 2.0f);
    return mark;
}

// The ratios place the label inside the owner, with 0.5 and 0.5 being its centre. With a null
// owner the label is still made and returned, but stays out of the scene, so a caller whose plate
// picture failed to load can go on setting its text.
Label* addLabelTo(Node* owner, const std::string& text, float size, const Color3B& colour, float xRatio, float yRatio,
                  bool bold) {
    Label* label = makeLabel(text, size, colour);
    if (bold) label->enableBold();
    if (owner) {
        label->setPosition(owner->getContentSize().width * xRatio, owner->getContentSize().height * yRatio);
        owner->addChild(label, 3);
    }
    return label;
}

}  // namespace

// ---- The video confirmation ---------------------------------------------------------------------------

void LoginScene::createVideoConfermetionPopup() {
    // Built once and then shown or hidden through its scale, 1 or 0, as the other popups here are.
    // The coin videos and the daily bonus share it, and each sets the label before showing it.
    LayerColor* popup = addPopupContainer(this);
    videoConfermetionPopup = popup;
    // The common start of the label's text. The callers add their own ending, such as "Get 250
    // Coin Free." or "Reduced 1 Hour."
    videoConfirmText = "Watch Rewarded Video Ad\nAnd ";

    Sprite* background = Sprite::create("video_popup.png");
    if (!background) return;
    background->setPosition(designPoint(320, 568));
    background->setScale(layoutScale());
    popup->addChild(background);
    const Size size = background->getContentSize();

    videoConfirmLabel = makeLabel(format("%sGet 1 Spin Free.", videoConfirmText.c_str()), 55);
    videoConfirmLabel->enableBold();
    videoConfirmLabel->setPosition(size.width * 0.5f, size.height * 0.65f);
    fitWidth(videoConfirmLabel, 500);
    background->addChild(videoConfirmLabel);

    // Both items share one callback, which tells them apart by tag: 101 starts the video, 100
    // closes the popup.
    auto callback = [this](Ref* sender) { menuVideoConfirmationCallback(sender); };
    MenuItemImage* watch = makeItem("EarnCoin_Watch_Video.png", 101, Vec2(size.width * 0.5f, size.height * 0.2f), 1,
                                    callback, false);
    addVideoMark(watch, 0.2f);
    MenuItemImage* close =
        makeItem("EarnCoin_close.png", 100, Vec2(size.width - kCloseInset, size.height - kCloseInset), 1, callback, false);
    Menu* menu = Menu::create(watch, close);
    // With the menu at the background's origin, the item positions worked out from the
    // background's size hold as they are.
    menu->setPosition(0, 0);
    background->addChild(menu);
}

// Hides the result popup that belongs to the current popupType, so that the two do not show
// together. closeVideoConfermetionPopup brings the same one back.
void LoginScene::showVideoConfermetionPopup() {
    videoConfermetionPopup->setScale(1);
    if (popupType == kPopupDailyBonus) dr_RewardDonePopup->setScale(0);
    if (popupType == kPopupEarnCoins) rewardDonePopup->setScale(0);
}

// A confirmation opened directly has no result popup beneath it to return to, so the whole panel
// goes. Otherwise the popup hidden by showVideoConfermetionPopup gets its scale back.
void LoginScene::closeVideoConfermetionPopup() {
    videoConfermetionPopup->setScale(0);
    if (isOpenedDirectly) {
        scheduleRemovePanel();
    } else if (popupType == kPopupDailyBonus) {
        dr_RewardDonePopup->setScale(1);
    } else if (popupType == kPopupEarnCoins) {
        rewardDonePopup->setScale(1);
    }
}

// Chooses what the next video is for. With stock left, it offers amount coins. With none, it
// offers to cut the wait by an hour, or, when opened directly, skips the confirmation and goes to
// the countdown popup.
void LoginScene::showRewardVideoAd(int amount, bool openedDirectly) {
    // Remembers that the stock was empty, so that pollCoinVideo can tell when a refill has come
    // from elsewhere and move the popup on.
    isRefillAwaited = avalableNoOfChanceToViewVideo < 1;
    if (avalableNoOfChanceToViewVideo >= 1) {
        videoCoinAmount = amount;
        isOpenedDirectly = openedDirectly;
        videoConfirmLabel->setString(format("%sGet %d Coin Free.", videoConfirmText.c_str(), amount));
    } else {
        // No video left: the step keeps the countdown current and refills when it ends.
        switchUpdate(true);
        // Nothing has been reduced yet at this point, but kind 2 writes "1 Hour Reduced!" into the
        // message. The message is therefore hidden first and the waiting coin, which has the same
        // place, is shown instead.
        if (openedDirectly) {
            if (waitingCoin) waitingCoin->setVisible(true);
            rewardMessageLabel->setVisible(false);
            showRewardDonePopup(2);
            return;
        }
        // The reduce offer is reached from the result popup, so closing the confirmation must lead
        // back there and not remove the panel.
        isOpenedDirectly = false;
        videoCoinAmount = amount;
        videoConfirmLabel->setString(format("%sReduced 1 Hour.", videoConfirmText.c_str()));
    }
    // The text has just changed length, so its width is fitted again to the popup.
    fitWidth(videoConfirmLabel, 500);
    showVideoConfermetionPopup();
}

// The video is asked for only after the network check. When offline, the confirmation stays open,
// no request is recorded and the step is not switched on.
void LoginScene::menuVideoConfirmationCallback(Ref* sender) {
    if (isBusy(sender)) return;
    auto* item = dynamic_cast<Node*>(sender);
    if (item->getTag() == 101) {
        buttonClickAction(item);
        if (!isOnline()) {
            CommanBridge::getInstance()->showNetworkErrorMessage();
            return;
        }
        // The step has to run for the result to be polled, and closing stays barred until one of
        // the result popups is shown and sets isCloseAllowed again.
        switchUpdate(true);
        isCloseAllowed = false;
        showLoddingPanel();
        // takeVideoResult ignores results until this is set, so it goes before the call that shows
        // the ad.
        isVideoRequested = true;
        AdNetwork::getInstance()->showRewardAd();
    } else if (item->getTag() == 100) {
        buttonClickAction(item);
        closeVideoConfermetionPopup();
    }
}

// ---- The earn-coins result popup ------------------------------------------------------------------------

void LoginScene::createRewardDonePopup() {
    LayerColor* popup = addPopupContainer(this);
    rewardDonePopup = popup;

    if (Sprite* coins = Sprite::create("MN_more_coins_1.png")) {
        coins->setPosition(designPoint(245, 848));
        coins->setScale(layoutScale());
        loopFrames(coins, "MN_more_coins_%d.png", 1, 12, 0.1f);
        popup->addChild(coins);
    }
    rewardCoinsLabel = makeLabel(format("%d", my_info.Coin), 48);
    rewardCoinsLabel->enableOutline(Color4B::WHITE, 3);
    // Anchored at its left middle, the number grows to the right, away from the coin, as it gains
    // digits.
    rewardCoinsLabel->setAnchorPoint(Vec2(0, 0.5f));
    rewardCoinsLabel->setPosition(designPoint(275, 848));
    popup->addChild(rewardCoinsLabel);

    if (Sprite* background = Sprite::create("EarnCoin_Popup.png")) {
        background->setPosition(designPoint(320, 568));
        background->setScale(layoutScale());
        popup->addChild(background);
    }
    rewardCoin = makeRewardCoin();
    if (rewardCoin) popup->addChild(rewardCoin, 2);
    rewardMessageLabel = makeLabel(format("%d COINS\nRewarded", earnCoinForVideoShow), 55);
    popup->addChild(rewardMessageLabel, 3);

    // A second coin, carrying the video mark, for the popup opened while no video is left. It
    // starts hidden and takes the place of the reward message.
    waitingCoin = makeRewardCoin();
    if (waitingCoin) {
        waitingCoin->setPosition(designPoint(320, 670));
        waitingCoin->setScale(layoutScale());
        waitingCoin->setVisible(false);
        addVideoMark(waitingCoin, 0.5f);
        popup->addChild(waitingCoin, 2);
    }
    countdownPlate = Sprite::create("EarnCoin_Time_Btn.png");
    if (countdownPlate) {
        countdownPlate->setPosition(designPoint(320, 550));
        countdownPlate->setScale(layoutScale());
        countdownPlate->setVisible(false);
        popup->addChild(countdownPlate, 2);
    }
    // The plate may be null here. The label is made all the same, so showCountdown can write to it
    // without a test.
    countdownLabel = addLabelTo(countdownPlate, "Next Video : 00:00:00", 40, Color3B::WHITE, 0.5f, 0.5f, true);

    // One callback serves the three items of this popup: tag 101 watches again for coins, 103 cuts
    // the wait and 102 closes.
    auto callback = [this](Ref* sender) { menuWatchAgainCallback(sender); };
    watchAgainItem = makeItem("EarnCoin_Watch_Again.png", 101, designPoint(320, 430), layoutScale(), callback, false);
    watchAgainItem->getNormalImage()->setOpacity(240);
    if (watchAgainItem->getSelectedImage()) watchAgainItem->getSelectedImage()->setOpacity(150);
    addShine(watchAgainItem, "setting_back_part_1_1.png", settingBackAnimation1.get());
    if (Sprite* badge = Sprite::create("MN_red.png")) {
        const Size size = watchAgainItem->getContentSize();
        badge->setPosition(size.width - 12, size.height - 8);
        watchAgainItem->addChild(badge, 4);
        // This label exists only if the badge picture loaded, which is why later uses test it for
        // null.
        rewardBadgeLabel = addLabelTo(badge, format("%d", avalableNoOfChanceToViewVideo), 36, Color3B::WHITE, 0.5f,
                                      0.5f, true);
    }
    watchAgainLabel = addLabelTo(watchAgainItem, format("Get %d Coins", earnCoinForVideoShow + 50), 26, kAccent, 0.5f,
                                 0.22f, false);

    // Lies at the same point as the watch-again item and starts at scale 0. showRewardDonePopup
    // scales one of the two up and the other to 0, depending on the stock.
    reduceItem = makeItem("EarnCoin_Reduce_Time.png", 103, designPoint(320, 430), 0, callback, false);
    addShine(reduceItem, "setting_back_part_1_1.png", settingBackAnimation1.get());
    MenuItemImage* close = makeItem("EarnCoin_close.png", 102, designPoint(595, 770), layoutScale(), callback, false);
    addShine(close, "setting_back_part_1.png", settingBackAnimation.get());
    Menu* menu = Menu::create(watchAgainItem, reduceItem, close);
    menu->setPosition(0, 0);
    popup->addChild(menu, 4);
}

// Kind 1 follows a video that paid coins, kind 3 follows a refill, and kind 2 shows the wait after
// an hour was cut or when the popup opens with no stock. Kinds 1 and 3 then pick their layout by
// the stock: watch-again when a video is left, countdown and reduce item when none is.
void LoginScene::showRewardDonePopup(int kind) {
    isCloseAllowed = true;
    if (kind == 1 || kind == 3) {
        if (kind == 3) switchUpdate(true);
        // Fixes the amount from which the next offer is counted. After a video worth 200, the
        // message reads "200 COINS Rewarded" and the button "Get 250 Coins". After a refill, the
        // message itself names the offer.
        lastVideoCoinAmount = videoCoinAmount;
        rewardCoinsLabel->setString(format("%d", my_info.Coin));
        fitWidth(rewardCoinsLabel, 150 * layoutScaleX());
        rewardMessageLabel->setString(kind == 1 ? format("%d COINS\nRewarded", videoCoinAmount)
                                                : format("Get %d Coins", videoCoinAmount + 50));
        if (rewardBadgeLabel) rewardBadgeLabel->setString(format("%d", avalableNoOfChanceToViewVideo));
        watchAgainLabel->setString(format("Get %d Coins", videoCoinAmount + 50));
        if (rewardCoin) rewardCoin->setVisible(true);
        rewardMessageLabel->setVisible(true);
        if (kind == 3 && waitingCoin) waitingCoin->setVisible(false);
        if (avalableNoOfChanceToViewVideo >= 1) {
            if (kind == 1 && waitingCoin) waitingCoin->setVisible(false);
            if (countdownPlate) countdownPlate->setVisible(false);
            // Stopped before the scale is set to 0, so that an action still running on the item
            // cannot change the scale afterwards. The other branch does the same for the
            // watch-again item.
            reduceItem->stopAllActions();
            watchAgainItem->setScale(layoutScale());
            reduceItem->setScale(0);
            if (rewardCoin) {
                rewardCoin->setPosition(designPoint(484, 627));
                rewardCoin->setScale(layoutScale());
            }
            rewardMessageLabel->setPosition(designPoint(250, 640));
        } else {
            // takeVideoResult has switched the step off by the time kind 1 arrives here, but the
            // countdown needs it to stay current and to notice its end.
            if (kind == 1) switchUpdate(true);
            CommanBridge* bridge = CommanBridge::getInstance();
            // Zero means that no wait is under way, so a full one is started. Otherwise the
            // running wait is resumed and not begun again.
            if (nextRewardAdSeconds == 0) bridge->startRewardAdTimer(nextRewardAdSeconds_value);
            else bridge->resumeRewardAdTimer();
            watchAgainItem->stopAllActions();
            watchAgainItem->setScale(0);
            reduceItem->setScale(layoutScale());
            if (countdownPlate) countdownPlate->setVisible(true);
            // Written at once, so the plate does not show old text until the next step.
            showCountdown(countdownLabel, nextRewardAdTime - bridge->getCurrentTime());
            if (rewardCoin) {
                // The coin moves up by 50, from 627 to 677, and shrinks to 0.8, which leaves room
                // for the countdown plate below at 550.
                rewardCoin->setPosition(designPoint(484, 677));
                rewardCoin->setScale(0.8f * layoutScale());
            }
            rewardMessageLabel->setPosition(designPoint(250, 670));
        }
    } else if (kind == 2) {
        switchUpdate(true);
        if (rewardCoin) rewardCoin->setVisible(false);
        rewardMessageLabel->setString("1 Hour\nReduced!");
        rewardMessageLabel->setPosition(designPoint(320, 670));
        if (avalableNoOfChanceToViewVideo <= 0) {
            watchAgainItem->stopAllActions();
            watchAgainItem->setScale(0);
            reduceItem->setScale(layoutScale());
            if (countdownPlate) countdownPlate->setVisible(true);
        }
    }
    // Worked out again on each showing. After a refill it turns false, so the refill branch in
    // pollCoinVideo does not run again on the next step.
    isRefillAwaited = avalableNoOfChanceToViewVideo < 1;
    videoConfermetionPopup->setScale(0);
    rewardDonePopup->setScale(1);
}

// The request is dropped before the panel goes, so a result that comes in later is not taken as
// this layer's own.
void LoginScene::closeRewardDonePopup() {
    rewardDonePopup->setScale(0);
    dropVideoRequest();
    scheduleRemovePanel();
}

void LoginScene::menuWatchAgainCallback(Ref* sender) {
    if (isBusy(sender)) return;
    auto* item = dynamic_cast<Node*>(sender);
    const int tag = item->getTag();
    if (tag == 101 || tag == 103) {
        buttonClickAction(item);
        if (!isOnline()) {
            CommanBridge::getInstance()->showNetworkErrorMessage();
            return;
        }
        // pollCoinVideo reads this when the video has ended: 1 pays coins and takes one video from
        // the stock, 2 shortens the wait.
        videoAdMode = tag == 101 ? 1 : 2;
        rewardDonePopup->setScale(0);
        // Counts from lastVideoCoinAmount, not from videoCoinAmount, which the confirmation has
        // already raised. With 200 last earned, the offer is 250. If it is declined and asked for
        // again, it is 250 once more, not 300. The reduce item pays no coins, hence the 0.
        showRewardVideoAd(tag == 101 ? lastVideoCoinAmount + 50 : 0, false);
    } else if (tag == 102) {
        buttonClickAction(item);
        closeRewardDonePopup();
    }
}

// coinAmountAfter is the base of the next offer, which lies 50 above it: 200 leads to "Get 250
// Coins", and earnCoinForVideoShow - 50 leads to an offer of earnCoinForVideoShow itself.
void LoginScene::refillCoinVideos(int coinAmountAfter) {
    CommanBridge* bridge = CommanBridge::getInstance();
    bridge->stopRewardAdTimer();
    avalableNoOfChanceToViewVideo = firstTimeAvalableNoOfChanceToViewVideo;
    if (rewardBadgeLabel && rewardBadgeLabel->getParent()) rewardBadgeLabel->getParent()->setVisible(true);
    bridge->SetIntUserDefault("avalableNoOfChanceToViewVideo", avalableNoOfChanceToViewVideo);
    // Read back after the write, so the count in memory is the one the store returns.
    avalableNoOfChanceToViewVideo = bridge->GetIntUserDefault("avalableNoOfChanceToViewVideo");
    videoCoinAmount = coinAmountAfter;
}

// Hands out each result once. It returns 0 while nothing has been requested or no result is in.
// For 1 or 2 it takes down the loading panel, stops the step and clears the request. A caller that
// still needs the step must switch it on again.
int LoginScene::takeVideoResult() {
    if (!isVideoRequested) return 0;
    AdNetwork* ads = AdNetwork::getInstance();
    const int result = ads->rewardAdResult;
    if (result != 1 && result != 2) return 0;
    hideLoddingPanel();
    switchUpdate(false);
    ads->rewardAdResult = -1;
    isVideoRequested = false;
    return result;
}

// Clears the ad result only if this layer had asked for a video, so a result meant for another
// screen is left as it is.
void LoginScene::dropVideoRequest() {
    switchUpdate(false);
    if (isVideoRequested) AdNetwork::getInstance()->rewardAdResult = -1;
    isVideoRequested = false;
}

// Runs in two stages: first it acts on a finished video, then it looks after the refill countdown.
// The second stage also runs when no result is in.
void LoginScene::pollCoinVideo() {
    const int result = takeVideoResult();
    if (result == 1) {
        int kind = 0;
        if (videoAdMode == 2) {
            CommanBridge* bridge = CommanBridge::getInstance();
            bridge->reduceRewardAdTimerHours(1);
            // The cut may have used up the rest of the wait. With two and a half hours left, an
            // hour and a half remains and kind 2 shows it. With forty minutes left, the time has
            // passed, so the stock is refilled and kind 3 follows.
            if (nextRewardAdTime > bridge->getCurrentTime()) {
                // The message "1 Hour Reduced!" goes to the point where the waiting coin stands,
                // so the coin has to make way.
                if (waitingCoin) waitingCoin->setVisible(false);
                rewardMessageLabel->setVisible(true);
                kind = 2;
            } else {
                refillCoinVideos(earnCoinForVideoShow - 50);
                kind = 3;
            }
        } else if (videoAdMode == 1) {
            avalableNoOfChanceToViewVideo -= 1;
            // The coins are added before the player data is updated and saved, so the saved record
            // includes them.
            my_info.Coin = coinsAfterGain(my_info.Coin, videoCoinAmount);
            GameApp::updatedDataSetPlayer();
            Database::saveUserData();
            kind = 1;
        }
        if (kind) showRewardDonePopup(kind);
    } else if (result == 2) {
        // Result 2 pays nothing and changes neither stock nor timer; the panel is simply removed.
        scheduleRemovePanel();
    }
    // With no video left the countdown shows, and its end refills the stock. The home screen under
    // this popup may have refilled it first: the popup still moves on to what the refill offers.
    if (isRefillAwaited && avalableNoOfChanceToViewVideo >= 1) {
        refillCoinVideos(200);
        showRewardDonePopup(3);
    } else if (nextRewardAdSeconds != 0 && nextRewardAdTime != 0 && avalableNoOfChanceToViewVideo <= 0) {
        CommanBridge* bridge = CommanBridge::getInstance();
        const int64_t now = bridge->getCurrentTime();
        if (now < nextRewardAdTime) {
            showCountdown(countdownLabel, nextRewardAdTime - now);
        } else {
            refillCoinVideos(200);
            showRewardDonePopup(3);
        }
    }
}

// ---- Daily bonus ----------------------------------------------------------------------------------------

void LoginScene::createDR_RewardDonePopup() {
    LayerColor* popup = addPopupContainer(this);
    dr_RewardDonePopup = popup;

    if (Sprite* background = Sprite::create("DR_Daily_bonus.png")) {
        background->setPosition(designPoint(320, 618));
        background->setScale(layoutScale());
        popup->addChild(background);
        // Made only when the background loaded, as it is its child; showDR_RewardDonePopup tests
        // for that. The texts set here are placeholders until kind 1 fills in the day and the
        // amounts.
        drDayLabel = makeLabel(format("Day\n%d", currentRewardDay), 36);
        drDayLabel->setPosition(70, 410);
        background->addChild(drDayLabel);
    }
    if (Sprite* coin = makeRewardCoin()) {
        coin->setPosition(designPoint(484, 627));
        coin->setScale(layoutScale());
        popup->addChild(coin, 2);
    }
    drRewardLabel = makeLabel(format("%d COINS\nRewarded", dailyBonusCoin), 55);
    drRewardLabel->setPosition(designPoint(240, 640));
    drRewardLabel->setScale(layoutScale());
    popup->addChild(drRewardLabel, 3);
    if (Sprite* plate = Sprite::create("EarnCoin_Time_Btn.png")) {
        plate->setPosition(designPoint(320, 250));
        plate->setScale(layoutScale());
        popup->addChild(plate, 2);
        drNextDayLabel = addLabelTo(plate, "NEXT DAY BONUS : 0 COINS", 40, Color3B::WHITE, 0.5f, 0.5f, true);
    }

    auto callback = [this](Ref* sender) { menuDR_WatchAgainCallback(sender); };
    drDoubleUpItem = makeItem("DR_Doubleup.png", 101, designPoint(320, 465), layoutScale(), callback, false);
    const Size size = drDoubleUpItem->getContentSize();
    if (Sprite* times2 = Sprite::create("DR_Doubleup1.png")) {
        times2->setPosition(0, size.height / 2);  // on the edges, clear of the caption
        drDoubleUpItem->addChild(times2, 2);
    }
    addShine(drDoubleUpItem, "setting_back_part_1.png", settingBackAnimation.get());
    if (Sprite* mark = addVideoMark(drDoubleUpItem, 1.0f)) mark->setScale(0.8f);
    if (Sprite* coin = Sprite::create("MN_Coin_Animation_1.png")) {
        coin->setPosition(size.width, size.height * 0.2f);
        coin->setScale(0.5f);
        loopFrames(coin, "MN_Coin_Animation_%d.png", 1, 18, 0.3f);
        drDoubleUpItem->addChild(coin, 3);
    }
    MenuItemImage* close = makeItem("S_Close.png", 100, designPoint(320, 350), layoutScale(), callback, false);
    addShine(close, "setting_back_part_1_1.png", settingBackAnimation1.get());
    Menu* menu = Menu::create(drDoubleUpItem, close);
    menu->setPosition(0, 0);
    popup->addChild(menu, 4);
}

// Kind 1 grants the day's bonus and kind 2 shows the doubled one. Kind 1 does not look at the date
// itself: each call moves the day count on and pays again, so the caller must make it once for a
// day's bonus.
void LoginScene::showDR_RewardDonePopup(int kind) {
    isCloseAllowed = true;
    if (kind == 1) {
        CommanBridge* bridge = CommanBridge::getInstance();
        bridge->SetIntUserDefault("Current_Reward_Day_Count", bridge->GetIntUserDefault("Current_Reward_Day_Count") + 1);
        bridge->SetIntUserDefault("Prv_Date", bridge->getCurrentDate());
        currentRewardDay = bridge->GetIntUserDefault("Current_Reward_Day_Count");
        // Day 1 gives 100 coins and day 2 gives 150. The line for the next day adds another 50, so
        // on day 1 it announces 150.
        dailyBonusCoin = currentRewardDay * 50 + 50;
        if (drDayLabel) drDayLabel->setString(format("DAY\n%d", currentRewardDay));
        drRewardLabel->setString(format("%d COINS\nRewarded", dailyBonusCoin));
        if (drNextDayLabel) {
            drNextDayLabel->setString(format("NEXT DAY BONUS : %d COINS", dailyBonusCoin + 50));
            fitWidth(drNextDayLabel, 450);
        }
        my_info.Coin = coinsAfterGain(my_info.Coin, dailyBonusCoin);
        GameApp::updatedDataSetPlayer();
        Database::saveUserData();
        // Brings the double-up item back in case an earlier doubling left it at scale 0.
        drDoubleUpItem->setScale(layoutScale());
    } else if (kind == 2) {
        // The bonus can be doubled once, so the item goes. On day 1 the message then reads "100 +
        // 100", with the coins already credited by pollDailyBonusVideo.
        drDoubleUpItem->stopAllActions();
        drDoubleUpItem->setScale(0);
        drRewardLabel->setString(format("%d + %d\nCOINS\nRewarded", dailyBonusCoin, dailyBonusCoin));
        fitWidth(drRewardLabel, 350);
    }
    videoConfermetionPopup->setScale(0);
    dr_RewardDonePopup->setScale(1);
}

void LoginScene::closeDR_RewardDonePopup() {
    dr_RewardDonePopup->setScale(0);
    dropVideoRequest();
    scheduleRemovePanel();
}

void LoginScene::menuDR_WatchAgainCallback(Ref* sender) {
    if (isBusy(sender)) return;
    auto* item = dynamic_cast<Node*>(sender);
    if (item->getTag() == 101) {
        buttonClickAction(item);
        if (!isOnline()) {
            CommanBridge::getInstance()->showNetworkErrorMessage();
            return;
        }
        dr_RewardDonePopup->setScale(0);
        showDR_RewardVideoAd(dailyBonusCoin, false);
    } else if (item->getTag() == 100) {
        buttonClickAction(item);
        closeDR_RewardDonePopup();
    }
}

void LoginScene::showDR_RewardVideoAd(int amount, bool) {
    // Closing the confirmation must return to the daily bonus popup, so the direct flag is cleared
    // whatever the caller passed.
    isOpenedDirectly = false;
    videoConfirmLabel->setString(format("%sGet %d Coin Free.", videoConfirmText.c_str(), amount));
    fitWidth(videoConfirmLabel, 500);
    showVideoConfermetionPopup();
}

// Pays dailyBonusCoin a second time, which makes 300 in all on day 2. It relies on the amount set
// by kind 1 being unchanged, and it leaves the stock of coin videos alone.
void LoginScene::pollDailyBonusVideo() {
    const int result = takeVideoResult();
    if (result == 1) {
        my_info.Coin = coinsAfterGain(my_info.Coin, dailyBonusCoin);
        GameApp::updatedDataSetPlayer();
        Database::saveUserData();
        showDR_RewardDonePopup(2);
    } else if (result == 2) {
        scheduleRemovePanel();
    }
}
