// A board on the virtual clock for scene tests: portrait layout, a scratch data folder, audio
// and host recorded, interstitial requests counted, dice scripted through the shared random
// source. Taps go through the real touch dispatch at a node's centre, as a player's finger would.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "shell/CommanBridge.h"
#include "shell/GameGlobals.h"
#include "boards/PlayArea.h"
#include "shell/ShellHooks.h"
#include "engine/base/Clock.h"
#include "engine/base/FileUtils.h"
#include "engine/base/Random.h"
#include "engine/base/SettingsStore.h"
#include "engine/media/Audio.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/EventDispatcher.h"
#include "engine/scene/Scene.h"
#include "engine/support/Frames.h"
#include "engine/support/TempDir.h"
#include "platform/host/HostActivity.h"

namespace boardtest {

inline engine::Director* director() { return engine::Director::getInstance(); }
inline platform::host::HostActivity& host() { return platform::host::HostActivity::getInstance(); }

// The engine, host and game globals are singletons that outlive a test, so SetUp puts each into a
// known state and TearDown undoes what would leak into the next one. A test calls open() first,
// then scripts dice or places tokens, taps, and lets frames run with wait().
class BoardTest : public ::testing::Test {
public:
    void SetUp() override {
        // Milliseconds since the epoch: 15 March 2024, 12:00 UTC.
        engine::Clock::getInstance().useVirtual(1710504000000);
        director()->reset();
        director()->getOpenGLView()->setFrameSize(640, 1136);
        director()->getOpenGLView()->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::FIXED_WIDTH);
        resetGameGlobals();
        screenSize = engine::Size(640, 1136);
        ViewResolutionSize = engine::Size(640, 1136);
        // Read before the next line replaces it, so that TearDown can put it back.
        savedWritable_ = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(dir_.path() + "/");
        engine::SettingsStore::getInstance().setFile(dir_.file("UserDefault.json"));
        engine::Audio::useHeadless();
        host().reset();
        host().setDataDirectory(dir_.path());
        CommanBridge::registerHostNatives();
        shellHooks() = ShellHooks();
        // The hook captures this fixture, so it must not outlive it; TearDown replaces the hooks
        // for that reason.
        shellHooks().adsShowFullAd = [this] { ++interstitials; };
        engine::Random::getInstance().scriptInts({});
        engine::Random::getInstance().seed(7);
        GameMode = 1;
        GameType = 2;
    }
    void TearDown() override {
        engine::Random::getInstance().scriptInts({});
        director()->reset();
        shellHooks() = ShellHooks();
        host().reset();
        engine::FileUtils::getInstance().setWritablePath(savedWritable_);
    }

    // Opens the board with these colours playing, named "Name c".
    PlayArea* open(std::vector<int> colours, std::vector<int> thresholds = {6, 6, 6, 6}) {
        // The flags are globals and keep the colours of an earlier open(), so all are cleared
        // first. open({1, 3}) leaves only flags 1 and 3 set and TotalNoPlayer at 2. The count is
        // the list's length, so a colour given twice would be counted twice.
        for (int c = 1; c < 10; ++c) isPlayerEnable[c] = false;
        for (int c : colours) isPlayerEnable[c] = true;
        for (int c = 1; c <= 6; ++c) Player_name_color_wice[c] = "Name " + std::to_string(c);
        TotalNoPlayer = static_cast<int>(colours.size());
        // This uses the same script as dice(), so a test scripts its rolls after open(), not
        // before.
        engine::Random::getInstance().scriptInts(thresholds);
        engine::Scene* scene = PlayArea::createScene();
        // A test may open a second board: only the first has no running scene to replace.
        if (!director()->getRunningScene()) director()->runWithScene(scene);
        else director()->replaceScene(scene);
        director()->applyPendingScene();
        testsupport::frames(1);
        return board();
    }
    // Null when no scene runs or its first child is not a PlayArea, for example once the game has
    // moved to another screen.
    static PlayArea* board() {
        engine::Scene* scene = director()->getRunningScene();
        if (!scene || scene->getChildren().empty()) return nullptr;
        return dynamic_cast<PlayArea*>(scene->getChildren().front());
    }
    static std::string runningLayerClass() {
        engine::Scene* scene = director()->getRunningScene();
        return scene && !scene->getChildren().empty() ? scene->getChildren().front()->getClassName() : "";
    }
    // Sixty frames make a second, rounded to the nearest frame: 0.33 s is 19.8, so 20 frames run.
    static void wait(float seconds) { testsupport::frames(static_cast<int>(std::lround(seconds * 60))); }
    static void dice(std::vector<int> values) { engine::Random::getInstance().scriptInts(std::move(values)); }
    static bool inputOn() { return director()->getEventDispatcher()->isEnabled(); }

    static engine::Vec2 centreOf(engine::Node* node) {
        const engine::Size size = node->getContentSize();
        return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
    }
    // Both phases are sent at one point with no frame between them, so anything animated needs a
    // wait() afterwards.
    static void tapAt(engine::Vec2 world) {
        const engine::Vec2 view = director()->getOpenGLView()->worldToWindow(world);
        director()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Began, 0, world, view);
        director()->getEventDispatcher()->dispatchTouch(engine::TouchPhase::Ended, 0, world, view);
    }
    static void tap(engine::Node* node) { tapAt(centreOf(node)); }
    static void back() {
        director()->getEventDispatcher()->dispatchKey(engine::KeyCode::KEY_BACK, true);
        director()->getEventDispatcher()->dispatchKey(engine::KeyCode::KEY_BACK, false);
    }

    // Puts a token somewhere for the story of a test: state and sprite together, at rest.
    static void place(PlayArea* area, int colour, int token, int position, int tag = 0) {
        // A position above 0 wins over the tag. Position 14 puts the sprite on Track 14 whatever
        // the tag; position 0 with tag 3 gives Column 3, and with tag 0 the token's own Base spot.
        area->state.cookery_current[colour][token] = position;
        area->state.cookery_tag[colour][token] = tag;
        engine::Sprite* sprite = area->cookerySprite[colour][token];
        sprite->setTag(tag);
        ludo::Place where{ludo::Place::Base, static_cast<int8_t>(token)};
        if (position > 0) where = {ludo::Place::Track, static_cast<int8_t>(position)};
        else if (tag >= 1 && tag <= 5) where = {ludo::Place::Column, static_cast<int8_t>(tag)};
        else if (tag == 6) where = {ludo::Place::Finish, static_cast<int8_t>(area->state.finishedCookery[colour])};
        const ludo::Point p = area->board().pointOf(colour, where);
        sprite->setPosition(p.x, p.y);
    }
    // The point is in the space of the token sprites' positions, as place() uses it, not in world
    // coordinates for tapAt().
    static engine::Vec2 placePoint(PlayArea* area, int colour, ludo::Place where) {
        const ludo::Point p = area->board().pointOf(colour, where);
        return {p.x, p.y};
    }
    // Counts tokens 1 to 4 that have exactly one running action; a token at rest or with several
    // actions at once is left out.
    static int pulsing(PlayArea* area, int colour) {
        int n = 0;
        for (int k = 1; k <= 4; ++k) n += area->cookerySprite[colour][k]->getNumberOfRunningActions() == 1;
        return n;
    }

    // As a member, the folder outlasts TearDown, so the writable path is restored before the
    // folder goes.
    testsupport::TempDir dir_;
    std::string savedWritable_;
    int interstitials = 0;
};

}  // namespace boardtest
