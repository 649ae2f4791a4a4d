/*
 * Runs the demo scene as a whole: it selects and drags a list row, types into a text field, and
 * checks that the scene still draws. The widgets are found by type in the node tree, so the test
 * doesn't depend on where the demo puts them.
 */
#include "engine/ui/DemoScene.h"

#include <gtest/gtest.h>

#include <functional>

#include "WidgetTestSupport.h"
#include "engine/nodes/Label.h"
#include "engine/scene/TextInput.h"
#include "engine/ui/EditBox.h"
#include "engine/ui/ListView.h"

using namespace engine;

namespace {

// Searches depth first and starts with the root itself; null when no node in the tree has the
// type.
template <typename T>
T* findFirst(Node* root) {
    if (auto* t = dynamic_cast<T*>(root)) return t;
    for (Node* c : root->getChildren())
        if (T* t = findFirst<T>(c)) return t;
    return nullptr;
}

class DemoSceneTest : public widget_test::SceneTest {};

// The demo is for people; here it only has to come up, answer touches and typing, and go.
TEST_F(DemoSceneTest, RunsTakesTouchesAndTypingAndLeavesCleanly) {
    Scene* demo = DemoScene::createScene();
    ASSERT_NE(demo, nullptr);
    director->replaceScene(demo);
    seconds(1);
    auto* list = findFirst<ui::ListView>(demo);
    ASSERT_NE(list, nullptr);
    // Indices start at 0, so this is the second row.
    const Rect row = list->getItem(1)->getWorldBoundingBox();
    tap(Vec2(row.getMidX(), row.getMidY()));
    EXPECT_EQ(list->getCurSelectedIndex(), 1);
    drag(Vec2(row.getMidX(), row.getMidY()), Vec2(row.getMidX(), row.getMidY() + 200));

    auto* field = findFirst<ui::EditBox>(demo);
    ASSERT_NE(field, nullptr);
    const Rect box = field->getWorldBoundingBox();
    tap(Vec2(box.getMidX(), box.getMidY()));
    TextInput::getInstance().insertText("Demo player name");
    TextInput::getInstance().pressDone();
    // The limit keeps "Demo player " with its trailing space, 4 + 1 + 6 + 1 = 12 characters, and
    // cuts "name".
    EXPECT_EQ(field->getText(), "Demo player ");  // twelve characters at most
    seconds(2);

    DrawList drawing;
    director->visitScene(drawing);
    EXPECT_GT(drawing.size(), 10u);
}

}  // namespace
