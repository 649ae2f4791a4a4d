/*
 * Adds children with z orders 1, -1 and 1 to one parent and checks that its list is sorted by z,
 * equal values staying in the order added: b, a, c.
 */
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Node.h"
#include "engine/Scene.h"

using namespace engine;

TEST(NodeSmoke, ChildrenSortByZThenInsertion) {
    Director::getInstance()->reset();
    Node* parent = Node::create();
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    parent->addChild(a, 1);
    parent->addChild(b, -1);
    parent->addChild(c, 1);
    ASSERT_EQ(parent->getChildren().size(), 3u);
    EXPECT_EQ(parent->getChildren()[0], b);
    EXPECT_EQ(parent->getChildren()[1], a);
    EXPECT_EQ(parent->getChildren()[2], c);
    EXPECT_EQ(a->getTag(), Node::INVALID_TAG);
}
