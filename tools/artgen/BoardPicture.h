// How a board picture lies in the board layer: centred at the picture point
// and drawn at a scale, y flipped. Shared by the board recipes and the tests
// that check every place of the geometry tables is a drawn square.
#pragma once

#include "../board_geometry.h"

namespace artgen {

struct BoardPictureMap {
    float width;
    float height;
    float scale;

    void toPixel(float x, float y, float& px, float& py) const {
        px = (x - board_geometry::kPicture.x) / scale + width / 2;
        py = height / 2 - (y - board_geometry::kPicture.y) / scale;
    }
};

}  // namespace artgen
