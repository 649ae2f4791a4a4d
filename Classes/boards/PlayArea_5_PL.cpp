/*
 * Builds the star-shaped board for five or six colours on top of PlayArea. A StarBoardValues goes
 * through setupFor into the base constructor and is also kept in star, which later supplies
 * scales, patterns and row spacing. init lets the base set itself up and then calls decorate,
 * which rearranges nodes that must exist by then. The remaining overrides change how a turn, a
 * movable token and a finished colour look. Sprite arrays are indexed by colour from 1, and a
 * picture that failed to load is skipped.
 */
#include "boards/PlayArea_5_PL.h"

#include <cstdio>

#include "shell/GameGlobals.h"
#include "rules/PlayArea_5_PLBoard.h"
#include "engine/actions/Actions.h"
#include "engine/nodes/Animation.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/scene/Scene.h"
#include "tools/board_geometry.h"

namespace bg = board_geometry;

namespace {

// `pattern` must hold exactly one %d: "PA_Char_5_%d.png" with 3 gives "PA_Char_5_3.png". Results
// are cut at 63 characters, so file patterns have to stay short.
std::string numbered(const std::string& pattern, int n) {
    char text[64];
    std::snprintf(text, sizeof text, pattern.c_str(), n);
    return text;
}

}  // namespace

ludo::BoardDescription PlayArea_5_PL::starBoard(int colours) { return ludo::starBoard(colours); }

StarBoardValues PlayArea_5_PL::fiveColourValues() {
    StarBoardValues v;
    v.colours = 5;
    v.boardPicture = "PA_GameBoard_5_PL.png";
    v.turnPattern = "PA_GameBoard_5_%d.png";
    v.removedPattern = "PA_Char_5_%d.png";
    return v;
}

// Static because it runs while the base class is being constructed, before star exists; it may
// read nothing but its argument.
PlayAreaSetup PlayArea_5_PL::setupFor(const StarBoardValues& values) {
    PlayAreaSetup s;
    s.board = starBoard(values.colours);
    s.boardPicture = values.boardPicture;
    s.removedMarkPattern = values.removedPattern;
    s.hasRemovePlayer = true;
    return s;
}

PlayArea_5_PL::PlayArea_5_PL() : PlayArea_5_PL(fiveColourValues()) {}
// The base is initialised before star, so setupFor still sees the full values; the move into the
// member comes after.
PlayArea_5_PL::PlayArea_5_PL(StarBoardValues values) : PlayArea(setupFor(values)), star(std::move(values)) {}

engine::Scene* PlayArea_5_PL::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (PlayArea_5_PL* layer = create()) scene->addChild(layer);
    return scene;
}

PlayArea_5_PL* PlayArea_5_PL::create() { return engine::createAutoreleased<PlayArea_5_PL>(); }

bool PlayArea_5_PL::init() {
    if (!PlayArea::init()) return false;
    decorate();
    return true;
}

void PlayArea_5_PL::buildSeats() {
    const ludo::BoardDescription& b = setup.board;
    // Positions and sizes are designed for 640 x 1136 and stretched separately per axis.
    const float sx = screenSize.width / 640, sy = screenSize.height / 1136;
    for (int c = 1; c <= b.colours; ++c) {
        namePlate[c] = engine::Sprite::create(numbered("name_plate_6_%d.png", c));
        // The label is a child of the plate, so a colour without a plate gets no name either.
        if (!namePlate[c]) continue;
        namePlate[c]->setPosition(design(b.namePos[c].x, b.namePos[c].y));
        namePlate[c]->setScale(sx, sy);
        boardLayer->addChild(namePlate[c], 2);
        // Names are shown as they were typed, never used as a format.
        nameLabel[c] = engine::Label::createWithTTF(Player_name_color_wice[c], "ARLRDBD.ttf", 30);
        if (!nameLabel[c]) continue;
        nameLabel[c]->setTextColor(engine::Color4B(0, 0, 0, 255));
        nameLabel[c]->enableGlow(engine::Color4B(255, 255, 255, 255));
        const engine::Size plate = namePlate[c]->getContentSize();
        nameLabel[c]->setPosition(plate.width / 2, plate.height / 2);
        // A name 220 wide is scaled to 110 / 220 = 0.5; one of 110 or less keeps its size.
        const float width = nameLabel[c]->getContentSize().width;
        // Narrower than the plate: a turned name must stay on the screen at the board's sides.
        nameLabel[c]->setScale(width > 110 ? 110 / width : 1.0f);
        nameLabel[c]->setVisible(isPlayerEnable[c]);
        namePlate[c]->addChild(nameLabel[c]);
    }
    boardSprite = engine::Sprite::create(setup.boardPicture);
    if (boardSprite) {
        boardSprite->setPosition(design(320, 568));
        boardSprite->setScale(star.pictureScale * sx, star.pictureScale * sy);
        boardLayer->addChild(boardSprite);
        const engine::Size size = boardSprite->getContentSize();
        for (int c = 1; c <= b.colours; ++c) {
            turnOverlay[c] = engine::Sprite::create(numbered(star.turnPattern, c));
            if (!turnOverlay[c]) continue;
            // As children of the board picture the overlays take over its scale; centring them is
            // enough to line them up.
            turnOverlay[c]->setPosition(size.width / 2, size.height / 2);
            turnOverlay[c]->setVisible(false);
            // The blinking runs from the start, also while the overlay is hidden; showTurn just
            // switches visibility.
            turnOverlay[c]->runAction(engine::RepeatForever::create(
                engine::Sequence::create(engine::FadeOut::create(0.5f), engine::FadeIn::create(0.5f))));
            boardSprite->addChild(turnOverlay[c]);
        }
    }
    // Plates turn towards their players; the last colour's, at the bottom edge, stays upright.
    const float* angles = b.colours == 6 ? bg::board6::kNamePlateAngle : bg::board5::kNamePlateAngle;
    // The angle tables count from 0, the colours from 1.
    for (int c = 1; c <= b.colours; ++c)
        if (namePlate[c]) namePlate[c]->setRotation(angles[c - 1]);
}

void PlayArea_5_PL::decorate() {
    const int n = setup.board.colours;
    // The removed-colour marks are drawn for the board picture: they sit on it, scaled with it.
    if (boardSprite) {
        const engine::Size size = boardSprite->getContentSize();
        for (int c = 1; c <= n; ++c) {
            engine::Sprite* mark = removedMark[c];
            if (!mark) continue;
            // Leaving the old parent drops its reference, so the mark is held until the board
            // picture has taken it over.
            mark->retain();
            mark->removeFromParent();
            mark->setPosition(size.width / 2, size.height / 2);
            // The mark now inherits the picture's scale; keeping its own as well would scale it
            // twice.
            mark->setScale(1);
            boardSprite->addChild(mark, 1);
            mark->release();
        }
    }
    engine::Animation* sparkle =
        engine::Animation::create(engine::Animation::numberedFiles("cookery_star_%d.png", 1, 3), 0.1f);
    for (int c = 1; c <= n; ++c) {
        for (int k = 1; k <= ludo::kTokens; ++k) {
            // This local star hides the member of the same name inside the loop; the row spacing
            // further down reads the member again.
            engine::Sprite* star = engine::Sprite::create("cookery_star_1.png");
            if (!star || !cookerySprite[c][k]) continue;
            star->setPosition(14, 42);
            // onPulse finds the sparkle by this tag, so the two must agree.
            star->setTag(1);
            star->setName("cookeryStar");
            star->setVisible(false);
            if (sparkle) star->runAction(engine::RepeatForever::create(engine::Animate::create(sparkle)));
            cookerySprite[c][k]->addChild(star);
        }
    }
    // Result rows 80 units apart from 580 down; remove-player rows by the board's own step.
    resultRowStep = 80;
    for (int r = 1; r < ludo::kSlots; ++r) {
        const float y = 580.0f - 80.0f * (r - 1);
        if (rankBadge[r]) rankBadge[r]->setPosition(100, y);
        if (rankToken[r]) rankToken[r]->setPosition(180, y - 10);
        if (rankName[r]) rankName[r]->setPosition(210, y - 10);
        if (rankResult[r]) rankResult[r]->setPosition(420, y - 10);
    }
    if (colourPanel) {
        const float middle = colourPanel->getContentSize().width / 2;
        for (int c = 1; c <= n; ++c) {
            // The last row ends at 170 on both boards: 570 - 100 * 4 for five colours, 570 - 80 *
            // 5 for six.
            const float y = 570.0f - star.removeRowStep * (c - 1);
            if (rowBox[c]) rowBox[c]->setPosition(middle, y);
            if (rowToken[c]) rowToken[c]->setPosition(90, y);
            if (rowName[c]) rowName[c]->setPosition(120, y - 3);
            if (rowRemoveButton[c]) rowRemoveButton[c]->setPosition(500, y);
            if (rowCover[c]) rowCover[c]->setPosition(middle, y);
        }
    }
}

// Each overlay is set on every call, so the previous colour's goes out without being remembered.
void PlayArea_5_PL::showTurn(int colour) {
    PlayArea::showTurn(colour);
    for (int c = 1; c <= setup.board.colours; ++c)
        if (turnOverlay[c]) turnOverlay[c]->setVisible(c == colour);
}

void PlayArea_5_PL::onPulse(int colour, int token, bool on) {
    engine::Sprite* sprite = cookerySprite[colour][token];
    if (engine::Node* sparkle = sprite ? sprite->getChildByTag(1) : nullptr) sparkle->setVisible(on);
}

float PlayArea_5_PL::finishedTokenScale() const { return star.finishedScale * scale_cookery; }

void PlayArea_5_PL::onColourCompleted(const ludo::MovePlan& plan) {
    if (engine::Sprite* crown = crownSprite[plan.colour]) {
        // The lights are children of the crown, so their 0.6 multiplies with the crown's own
        // scale.
        crown->setScale(0.9f * layoutScale());
        for (engine::Node* light : crown->getChildren()) light->setScale(0.6f);
    }
    PlayArea::onColourCompleted(plan);
}

// goToLevel calls this for a retry, so a subclass has to override it to reopen its own board.
engine::Scene* PlayArea_5_PL::createRetryScene() const { return PlayArea_5_PL::createScene(); }
