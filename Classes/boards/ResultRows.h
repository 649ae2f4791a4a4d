// Parts the result popups of the Ludo and the Snakes & Ladders boards share.
#pragma once
#include <vector>

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace resultrows {

// Half way between the result panel's title and its buttons, in the panel's coordinates.
constexpr float kRowsMiddle = 380;

// The ribbon with a finishing place on it, as the result rows show it left of a name.
engine::Sprite* makePlaceBadge(int place);

// The rows a player sees (each its nodes, the first one giving the row's height), moved `step`
// apart and centred on `middle`, so that a popup with few rows has no empty half. Each node
// keeps its offset from the row's first node.
void centre(const std::vector<std::vector<engine::Node*>>& rows, float middle, float step);

}  // namespace resultrows
