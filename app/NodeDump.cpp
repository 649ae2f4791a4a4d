/*
 * Writes a node tree as JSON text by walking it depth first and appending to one string.
 * dumpRunningScene() gathers the director's figures and the name of the main layer, then hands the
 * scene to dumpNode(), which covers the null case before the recursion starts. Numbers and strings
 * go through num() and jsonQuote(), which keep the result valid JSON. Nodes are only read, so a
 * dump leaves the scene as it was.
 */
#include "NodeDump.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace engine;

namespace {

// JSON has no NaN or infinity, so those become 0. Other values keep six significant digits:
// 0.3333333 gives 0.333333 and 1234567 gives 1.23457e+06, still a JSON number.
std::string num(double v) {
    if (!std::isfinite(v)) return "0";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string pair(double a, double b) { return "[" + num(a) + ", " + num(b) + "]"; }

// The node's box on the window in pixels, origin top-left (the space `tap` uses).
std::string windowBox(const Node* node) {
    const Rect world = node->getWorldBoundingBox();
    const GLView* view = Director::getInstance()->getOpenGLView();
    // World y grows upwards and window y downwards, so the top-left window corner comes from the
    // smallest x and the largest y.
    const Vec2 a = view->worldToWindow(Vec2(world.getMinX(), world.getMaxY()));
    const Vec2 b = view->worldToWindow(Vec2(world.getMaxX(), world.getMinY()));
    // Taking the minimum and the absolute difference keeps the size from going negative whichever
    // corner comes first: corners (100, 50) and (300, 90) give [100, 50, 200, 40].
    const double left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return "[" + num(left) + ", " + num(top) + ", " + num(std::fabs(b.x - a.x)) + ", " + num(std::fabs(b.y - a.y)) + "]";
}

// `n` must not be null. Each level of the tree adds one level of recursion, and all levels share
// `out`, so no subtree's text is built apart and copied.
void appendNode(std::string& out, const Node* n) {
    NodeDescription d;
    n->describe(d);
    out += "{\"class\": " + jsonQuote(n->getClassName());
    out += ", \"name\": " + jsonQuote(n->getName());
    out += ", \"tag\": " + std::to_string(n->getTag());
    out += ", \"z\": " + std::to_string(n->getLocalZOrder());
    out += ", \"pos\": " + pair(n->getPositionX(), n->getPositionY());
    out += ", \"anchor\": " + pair(n->getAnchorPoint().x, n->getAnchorPoint().y);
    out += ", \"scale\": " + pair(n->getScaleX(), n->getScaleY());
    out += ", \"rot\": " + num(n->getRotation());
    out += std::string(", \"visible\": ") + (n->isVisible() ? "true" : "false");
    out += ", \"shown\": " + std::string(n->isShownOnScreen() ? "true" : "false");
    out += ", \"opacity\": " + std::to_string(n->getOpacity());
    out += ", \"displayedOpacity\": " + std::to_string(n->getDisplayedOpacity());
    out += ", \"size\": " + pair(n->getContentSize().width, n->getContentSize().height);
    out += ", \"box\": " + windowBox(n);
    // The key is left out altogether when the node has no texture, and likewise for text, so a
    // reader must test for its presence.
    if (d.hasTexture) out += ", \"texture\": " + jsonQuote(d.texture);
    if (d.hasText) out += ", \"text\": " + jsonQuote(d.text);
    out += ", \"actions\": " + std::to_string(n->getNumberOfRunningActions());
    out += ", \"children\": [";
    bool first = true;
    for (const Node* c : n->getChildren()) {
        if (!first) out += ", ";
        first = false;
        appendNode(out, c);
    }
    out += "]}";
}

// The screen's own layer: the first layer of the scene of a game class (not a plain engine
// layer); else the first layer; else the first child.
std::string mainLayerClass(const Scene* scene) {
    // An empty name stands for no scene or a scene without children; it also guards the front()
    // call at the end.
    if (!scene || scene->getChildren().empty()) return "";
    const Node* firstLayer = nullptr;
    for (const Node* c : scene->getChildren()) {
        if (!dynamic_cast<const Layer*>(c)) continue;
        const std::string name = c->getClassName();
        // Names are compared exactly, so a layer with any other class name wins at once, even
        // behind a plain one: for a LayerColor followed by a game layer, the game layer's name is
        // returned.
        if (name != "Layer" && name != "LayerColor") return name;
        if (!firstLayer) firstLayer = c;
    }
    return (firstLayer ? firstLayer : scene->getChildren().front())->getClassName();
}

}  // namespace

std::string jsonQuote(const std::string& text) {
    std::string out = "\"";
    // The unsigned type matters: as a negative char, a UTF-8 byte of 0x80 or more would pass the
    // test for control characters below. This way such bytes are copied unchanged.
    for (unsigned char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += char(c);
                }
        }
    }
    return out + "\"";
}

std::string dumpNode(const Node* node) {
    std::string out;
    // A missing node is written as the JSON word null, so "root" has a value even when no scene
    // runs.
    if (node) appendNode(out, node);
    else out = "null";
    return out;
}

std::string dumpRunningScene() {
    Director* d = Director::getInstance();
    const Scene* scene = d->getRunningScene();
    const std::string layer = mainLayerClass(scene);
    const Size frame = d->getOpenGLView()->getFrameSize();
    std::string out = "{\"time\": " + num(d->getGameTime());
    out += ", \"frame\": " + std::to_string(d->getTotalFrames());
    // The cast drops the fraction and makes to_string print whole pixels; a float would come out
    // as 640.000000.
    out += ", \"window\": [" + std::to_string(int(frame.width)) + ", " + std::to_string(int(frame.height)) + "]";
    out += ", \"layer\": " + jsonQuote(layer);
    out += ", \"scenes\": " + std::to_string(d->getSceneCount());
    out += ", \"root\": " + dumpNode(scene) + "}";
    return out;
}
