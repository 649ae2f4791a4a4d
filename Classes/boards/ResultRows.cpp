/*
 * Builds the numbered place ribbon and moves finished rows of nodes up or down so that the group
 * sits evenly around a given height.
 */
#include "boards/ResultRows.h"

#include <string>

#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"

namespace resultrows {

engine::Sprite* makePlaceBadge(int place) {
    engine::Sprite* badge = engine::Sprite::create("_sp_taj_7.png");
    if (!badge) badge = engine::Sprite::create();
    badge->setScale(0.8f);
    if (auto* number = engine::Label::createWithTTF(std::to_string(place), "ARLRDBD.ttf", 32)) {
        number->setTextColor(engine::Color4B(255, 255, 255, 255));
        number->enableOutline(engine::Color4B(226, 56, 1, 255), 3);
        number->setPosition(69, 30);
        badge->addChild(number);
    }
    return badge;
}

void centre(const std::vector<std::vector<engine::Node*>>& rows, float middle, float step) {
    // Three rows with middle 380 and step 100 give top 480, so the rows land at 480, 380 and 280.
    const float top = middle + step * (static_cast<float>(rows.size()) - 1) / 2;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].empty() || !rows[k][0]) continue;
        // Read before the loop moves the first node, so the whole row gets one shift.
        const float shift = top - step * static_cast<float>(k) - rows[k][0]->getPositionY();
        for (engine::Node* n : rows[k])
            if (n) n->setPositionY(n->getPositionY() + shift);
    }
}

}  // namespace resultrows
