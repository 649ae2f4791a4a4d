// The running scene as one JSON object, for the automation driver's `dump` command:
// {"time", "frame", "window", "layer", "scenes", "root": NODE} where every NODE carries its
// class, name, tag, z, transform, visibility, size, window box (pixels, origin top-left),
// texture or text when it has one, its running-action count, "shown" and its children.
#pragma once
#include <string>

namespace engine {
class Node;
}

std::string dumpRunningScene();
std::string dumpNode(const engine::Node* node);
// Quotes and escapes a UTF-8 string as a JSON string literal.
std::string jsonQuote(const std::string& text);
