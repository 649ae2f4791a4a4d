// The banner chain and the view rescale that keeps a banner from covering the game.
#include "shell/AdNetwork.h"

#include "shell/GameGlobals.h"
#include "engine/actions/ActionsInterval.h"
#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/base/SettingsStore.h"
#include "platform/host/HostActivity.h"

using platform::ads::AdMobPlugin;

namespace {
const char* kAdScaleRatioKey = "AdScaleRatio";

platform::host::HostActivity& host() { return platform::host::HostActivity::getInstance(); }

const char* bannerLoadMethod(AdNetworkId network) {
    switch (network) {
        case AdNetworkId::AppLovin: return "appLovinBannerLoad";
        case AdNetworkId::StartApp: return "startAppBannerLoad";
        case AdNetworkId::Kidoz: return "KidozBannerLoad";
        case AdNetworkId::Facebook: return "facebookBannerLoad";
        default: return nullptr;
    }
}
}  // namespace

void AdNetwork::failedToLoadBanner() { showBannerAdWithSequence(); }

void AdNetwork::showBannerAdWithSequence() {
    // Names that match no network, and Unity Ads, which has no banner, cannot show one: the
    // chain moves on at once instead of waiting for a failure report that would never come.
    for (;;) {
        const AdNetworkId network = nextAdNetwork(bannerAdSequence, bannerAdIndex);
        if (network == AdNetworkId::None) return;  // every entry tried this run
        if (network == AdNetworkId::Unity) continue;
        if (network == AdNetworkId::AdMob) {
            showAdMobBannerAd();
            return;
        }
        // The host reports the banner's height through resetviewscale, or failedToLoadBanner.
        if (host().callStaticVoidMethod(bannerLoadMethod(network))) return;
    }
}

void AdNetwork::showAdMobBannerAd() {
    AdMobPlugin& admob = AdMobPlugin::getInstance();
    if (!admob.isAvailable(kAdMobBanner)) {
        // The next failedToLoadBanner moves the chain on.
        admob.cache(kAdMobBanner);
        return;
    }
    admob.show(kAdMobBanner);
    const float height = static_cast<float>(admob.getCurrentHeight(""));
    host().callStaticVoidMethod("startAppBannerUnLoad");
    hideAppLovinBannerAd();
    float ratio = 1.0f;
    if (!bannerScaleRatio(height, CurscreenSize.height, ratio)) {
        engine::log("AdMob banner height %f on a %f pixel screen cannot be used", height, CurscreenSize.height);
        ratio = 1.0f;
    }
    setViewScaleRatio(ratio, 1);
    bannerState = 1;
}

void AdNetwork::hideAppLovinBannerAd() { host().callStaticVoidMethod("appLovinBannerUnLoad"); }

void AdNetwork::setViewScaleRatio(float ratio, int source) {
    if (bannerState == 1 && source == 2) {
        // The AdMob banner already shrinks the scene; a host banner on top would be a second one.
        if (ratio < 0.99f) {
            host().callStaticVoidMethod("startAppBannerUnLoad");
            host().callStaticVoidMethod("appLovinBannerUnLoad");
        }
        return;
    }
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    const float stored = store.getFloatForKey(kAdScaleRatioKey, 1.0f);
    engine::log("Call Reset Scale Retio %f", stored);
    if (stored == ratio) return;
    store.setFloatForKey(kAdScaleRatioKey, ratio);
    store.flush();
    engine::log("Call Reset Scale Retio %f = %d", ratio, source);
    scaleRunningScene(ratio);
}

void AdNetwork::resetviewscale(float bannerHeightPixels) {
    float ratio = 1.0f;
    if (!bannerScaleRatio(bannerHeightPixels, CurscreenSize.height, ratio)) {
        engine::log("Banner height %f on a %f pixel screen ignored", bannerHeightPixels, CurscreenSize.height);
        return;
    }
    setViewScaleRatio(ratio, 2);
}

void AdNetwork::resetviewscale1() {
    if (bannerState == 1) {
        // The scene is shrunk for the AdMob banner, which is still up; the stored ratio is its.
        engine::log("Host banner removed while the AdMob banner is up; the view scale stays");
        return;
    }
    engine::SettingsStore& store = engine::SettingsStore::getInstance();
    if (store.getFloatForKey(kAdScaleRatioKey, 1.0f) == 1.0f) return;
    store.setFloatForKey(kAdScaleRatioKey, 1.0f);
    store.flush();
    scaleRunningScene(1.0f);
}

void AdNetwork::scaleRunningScene(float scaleY) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    scene->runAction(engine::ScaleTo::create(1.0f, 1.0f, scaleY));
}
