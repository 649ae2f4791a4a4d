// What a backend supplies to turn a frame's draw list into pixels: on the screen (the window
// backend) and into a PNG file (screen capture and the driver's screenshots, also headless).
#pragma once
#include <string>

namespace engine {

class DrawList;
class GLView;
class Texture2D;

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // Whether present() shows anything; a headless renderer only captures.
    virtual bool presentsFrames() const = 0;
    virtual void present(const DrawList& list, const GLView& view) = 0;
    // Renders the list at the view's frame size into a PNG; false (and a log line) on failure.
    virtual bool capture(const DrawList& list, const GLView& view, const std::string& path) = 0;
    // A texture just loaded, handed over before its first draw so that the first frame that shows
    // it does not pay for the upload. A headless renderer draws from the pixels when it captures,
    // so by default nothing happens.
    virtual void prepareTexture(Texture2D&) {}
};

}  // namespace engine
