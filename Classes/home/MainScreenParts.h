// What the home screen's three source files share: its constants (popup codes, label widths,
// sounds, keys) and the small layout helpers every builder and handler uses.
#pragma once
#include <string>

#include "engine/base/Types.h"

namespace engine {
class Action;
class Label;
class Node;
class Sprite;
}

namespace mainscreen {

inline constexpr const char* kFont = "ARLRDBD.ttf";
inline constexpr const char* kClickSound = "Button_Click.mp3";
inline constexpr const char* kMusic = "bg_music.mp3";
inline constexpr const char* kSharedScreenshot = "Saved_Image.png";
// Set while an online match runs without a result (the online board clears it).
inline constexpr const char* kStartPlayKey = "isStartPlay";
inline const engine::Color4B kTextColour(229, 100, 79, 255);

// Popup codes of the home popup layer.
inline constexpr int kFirstTimeChoicePopup = 1;
inline constexpr int kEarnCoinsPopup = 2;
inline constexpr int kStatisticsPopup = 4;
inline constexpr int kSettingsPopup = 6;
inline constexpr int kInviteFriendsPopup = 7;
inline constexpr int kDailyBonusPopup = 8;
inline constexpr int kLostGamePopup = 9;
inline constexpr int kGameUpdatePopup = 10;
// The coin overlay's shop list.
inline constexpr int kShopListPanel = 1;

// Widths labels are fitted to.
inline constexpr float kCoinLabelWidth = 115;
inline constexpr float kNameLabelWidth = 240;
inline constexpr float kVideoLabelWidth = 105;
inline constexpr float kSpinLabelBuildWidth = 83;
inline constexpr float kSpinLabelWidth = 105;

// Lock times of a handled tap.
inline constexpr float kButtonLock = 0.5f;
inline constexpr float kLeavingLock = 1.5f;
inline constexpr float kGoToLevelDelay = 0.5f;

// The design scale: 1 in portrait.
float designScale();
// A design point spread over the visible area.
engine::Vec2 viewPoint(float x, float y);
engine::Vec2 centreOf(const engine::Node* node);
// The picture, or an empty sprite when it cannot be loaded (the cache has logged it), so the
// screen builds whole either way.
engine::Sprite* makeSprite(const std::string& picture);
// Scales a label down to `maxWidth` when it is wider, else to 1.
void fitToWidth(engine::Label* label, float maxWidth);
// Scales a sprite so that it measures width x height (a sprite without a picture stays as it is).
void fitToSize(engine::Sprite* sprite, float width, float height);
// "MN_Flag_<n>.png"; a country outside the 194 flags shows flag 0.
std::string flagPicture(int country);
// A copy of `action` wrapped in the ease of kind 1..7 (bounce, elastic, in-out, back, sine,
// exponential, quadratic, all in-out); null when the action is not a timed one.
engine::Action* easedCopy(int kind, const engine::Action* action);

}  // namespace mainscreen
