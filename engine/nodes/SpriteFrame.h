// A sprite frame: a texture and the rectangle of it to show (in texture pixels, origin at the
// picture's top-left corner), plus the name the scene dump reports. Frame animations are lists
// of frames; a sprite can show any frame.
#pragma once
#include <string>

#include "engine/base/Ref.h"
#include "engine/media/Texture2D.h"
#include "engine/base/Types.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // The whole picture of a file, through the texture cache; null when it cannot be loaded.
    static SpriteFrame* create(const std::string& file);
    // Part of a picture file; the rectangle is clipped to the picture.
    static SpriteFrame* create(const std::string& file, const Rect& rect);
    // Null texture gives null. The name defaults to the texture's name.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, const std::string& name = "");
    static SpriteFrame* createWithTexture(Texture2D* texture);

    bool init(Texture2D* texture, const Rect& rect, const std::string& name);

    Texture2D* getTexture() const { return texture_.get(); }
    const Rect& getRect() const { return rect_; }
    const std::string& getName() const { return name_; }
    // Whether the frame shows the whole picture (not a part of it).
    bool isWholeTexture() const;

private:
    RefPtr<Texture2D> texture_;
    Rect rect_;
    std::string name_;
};

// The rectangle of a whole texture, in its pixels.
Rect wholeTextureRect(const Texture2D* texture);

}  // namespace engine
