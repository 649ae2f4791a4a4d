// The online board's network overlay (a pulsing wave, the panel, a spinner and the countdown)
// and the crowns put back after a restore.
#include "shell/GameGlobals.h"
#include "online/PlayArea_Multiplayer.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace {
const char* const kNetworkWave = "NetworkError";
constexpr int kNetworkWaveFrames = 49;

// Loaded once, with the board, so losing the connection does not stall on 49 pictures.
engine::Animation* networkWaveAnimation() {
    engine::AnimationCache* cache = engine::AnimationCache::getInstance();
    if (engine::Animation* cached = cache->getAnimation(kNetworkWave)) return cached;
    engine::Animation* animation =
        engine::Animation::create(engine::Animation::numberedFiles("NetworkError%d.png", 1, kNetworkWaveFrames), 0.1f);
    if (animation && animation->getFrameCount() > 0) cache->addAnimation(animation, kNetworkWave);
    return animation;
}
}  // namespace

void PlayArea_Multiplayer::createNetworkOverlay() {
    networkOverlay = engine::LayerColor::create(engine::Color4B(0, 0, 0, 0));
    if (!networkOverlay) return;
    networkOverlay->setVisible(false);
    addChild(networkOverlay, 5002);
    const engine::Vec2 centre(ViewResolutionSize.width / 2, ViewResolutionSize.height / 2);
    const float scale = layoutScale();
    networkWave = engine::Sprite::create("NetworkError1.png");
    if (networkWave) {
        networkWave->setPosition(centre);
        networkWave->setScale(scale / 2);
        networkOverlay->addChild(networkWave);
    }
    if (engine::Sprite* panel = engine::Sprite::create("NetworkError0.png")) {
        panel->setPosition(centre);
        panel->setScale(scale);
        networkOverlay->addChild(panel);
    }
    networkSpinner = engine::Sprite::create("NetworkError.png");
    if (networkSpinner) {
        networkSpinner->setPosition(centre);
        networkSpinner->setScale(scale);
        networkOverlay->addChild(networkSpinner);
    }
    networkLabel = engine::Label::createWithTTF("60", "ARLRDBD.ttf", 52);
    if (networkLabel) {
        networkLabel->setTextColor(engine::Color4B(255, 255, 255, 255));
        networkLabel->enableOutline(engine::Color4B(0, 0, 0, 255), 3);
        networkLabel->setScale(scale / 2);
        networkLabel->setPosition(centre + engine::Vec2(0, -130 * screenSize.height / 1136.0f));
        networkOverlay->addChild(networkLabel);
    }
    networkWaveAnimation();
}

void PlayArea_Multiplayer::runNetworkOverlay(bool on) {
    // Every showing starts the loops afresh, so a second one cannot stack them; hidden, nothing
    // runs at all.
    if (networkOverlay) networkOverlay->setVisible(on);
    const float scale = layoutScale();
    if (networkWave) {
        networkWave->stopAllActions();
        networkWave->setScale(scale / 2);
        if (on) {
            if (engine::Animate* wave = engine::Animate::create(networkWaveAnimation()))
                networkWave->runAction(engine::RepeatForever::create(wave));
            networkWave->runAction(engine::RepeatForever::create(engine::Sequence::create(
                engine::ScaleTo::create(1.0f, 0.9f * scale / 2), engine::ScaleTo::create(1.0f, scale / 2))));
        }
    }
    if (networkSpinner) {
        networkSpinner->stopAllActions();
        networkSpinner->setRotation(0);
        if (on) networkSpinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360)));
    }
}

void PlayArea_Multiplayer::restoreCrowns() {
    // The crowns of seats that finished while this device was away, and none for a seat the
    // room has without a place.
    for (int s = 1; s <= 4; ++s) {
        const int place = playerWinSequence[s];
        if (place >= 1 && place <= 4) showCrown(s, place);
        else hideCrown(s);
    }
}
