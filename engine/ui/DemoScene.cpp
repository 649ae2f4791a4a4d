/*
 * Builds a scene whose single layer shows the widgets and nodes at work, with a status line that
 * reports what was last touched or typed. init() lays out the layer in bands, each made by one add
 * method. Pictures come from picture(), which paints pixels into the texture cache under a key,
 * and widgets and sprites then find them by that key. Listeners and edit box callbacks all end in
 * say(), which rewrites the status label.
 */
#include "DemoScene.h"

#include <cmath>
#include <string>

#include "engine/actions/Actions.h"
#include "engine/nodes/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/media/Image.h"
#include "engine/nodes/Label.h"
#include "engine/scene/Layer.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItem.h"
#include "engine/nodes/ParticleExamples.h"
#include "engine/nodes/ProgressTimer.h"
#include "engine/nodes/Sprite.h"
#include "engine/media/TextureCache.h"
#include "ui/Button.h"
#include "ui/CheckBox.h"
#include "ui/EditBox.h"
#include "ui/ImageView.h"
#include "ui/ListView.h"
#include "ui/Scale9Sprite.h"
#include "ui/ScrollView.h"

namespace engine {

namespace {

constexpr const char* kFont = "ARLRDBD.ttf";

// Shapes are tested in coordinates that run from -1 to 1 across the picture on both axes, so a
// circle in a picture that is not square comes out as an ellipse.
enum class Shape { Box, Circle, Ring, Tick };

// Draws a picture in memory and caches it under `key` (once).
std::string picture(const std::string& key, int w, int h, Color4B color, Shape shape) {
    // The key alone decides: a second call with the same key but another size, colour or shape
    // gets the first picture back. Each different picture therefore needs a key of its own.
    if (TextureCache::getInstance()->getTextureForKey(key)) return key;
    Image image;
    image.width = w;
    image.height = h;
    // Four bytes a pixel. The factors are widened before multiplying, so the product is not
    // computed in int.
    image.pixels.resize(size_t(w) * size_t(h) * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Samples at the pixel's centre, hence the half. With w = 200, x = 0 gives -0.995 and
            // x = 3 gives -0.965, so a Box leaves three clear columns on each side.
            const float nx = (x + 0.5f) / w * 2 - 1, ny = (y + 0.5f) / h * 2 - 1;
            const float r = std::sqrt(nx * nx + ny * ny);
            bool on = true;
            float shade = 1.0f;
            switch (shape) {
                case Shape::Box:
                    on = std::fabs(nx) < 0.97f && std::fabs(ny) < 0.94f;
                    // ny runs from about -1 in the first row to about 1 in the last, so the shade
                    // falls from nearly 1 to about 0.75, and a channel of 200 ends near 150.
                    shade = 1.0f - 0.25f * (ny + 1) / 2;  // lighter at the top
                    break;
                case Shape::Circle: on = r <= 1.0f; break;
                // The hole reaches 0.55 of the radius: in a picture 110 wide the ring lies between
                // about 30 and 55 pixels from the centre.
                case Shape::Ring: on = r <= 1.0f && r >= 0.55f; break;
                case Shape::Tick: on = std::fabs(ny - (nx < 0 ? -nx : nx * 1.6f) * 0.9f + 0.2f) < 0.22f; break;
            }
            uint8_t* p = &image.pixels[(size_t(y) * size_t(w) + size_t(x)) * 4];
            p[0] = uint8_t(color.r * shade), p[1] = uint8_t(color.g * shade), p[2] = uint8_t(color.b * shade);
            // Pixels outside the shape keep their colour and only lose their alpha.
            p[3] = on ? color.a : 0;
        }
    }
    TextureCache::getInstance()->addImage(image, key);
    return key;
}

// A sprite of a picture drawn by picture().
Sprite* sprite(const std::string& key) {
    // The picture must be in the cache already, which is why callers nest picture() inside the
    // call or make it beforehand.
    return Sprite::createWithTexture(TextureCache::getInstance()->getTextureForKey(key));
}

// Can return null when the label cannot be made, so callers test the result before they place or
// add it.
Label* text(const std::string& s, float size, const Color3B& color = Color3B::WHITE) {
    Label* label = Label::createWithTTF(s, kFont, size);
    if (label) label->setTextColor(Color4B(color, 255));
    return label;
}

// The status line at the top: what the last widget did.
class DemoLayer : public LayerColor, public ui::EditBoxDelegate {
public:
    static DemoLayer* create() { return createAutoreleased<DemoLayer>(); }

    // The upper bands are measured down from the window's top and the last two up from its bottom,
    // so the gap between the lists and the pictures changes with the window's height.
    bool init() override {
        if (!initWithColor(Color4B(24, 38, 52, 255))) return false;
        const Size win = Director::getInstance()->getWinSize();
        const float cx = win.width / 2;
        if (Label* title = text("Engine widgets", 44)) {
            title->setPosition(cx, win.height - 50);
            addChild(title);
        }
        // Kept as a plain pointer: the layer holds the label as its child. It stays null if the
        // label could not be made, and say() then does nothing.
        status_ = text("Tap, drag and type", 26, Color3B(255, 220, 120));
        if (status_) {
            status_->setPosition(cx, win.height - 100);
            addChild(status_);
        }
        addButtons(win.height - 210);
        addEditBox(win.height - 340);
        // This is the lists' bottom edge. They are 360 high, so their top edge lies 780 - 360 =
        // 420 below the window's top.
        addLists(win.height - 780);
        addPictures(250);
        addMenu(100);
        return true;
    }

    void editBoxEditingDidBegin(ui::EditBox*) override { say("Editing"); }
    void editBoxEditingDidEnd(ui::EditBox* box) override { say("Typed: " + box->getText()); }
    void editBoxTextChanged(ui::EditBox*, const std::string& t) override { say("Text: " + t); }

private:
    void say(const std::string& s) {
        if (status_) status_->setString(s);
    }

    void addButtons(float y) {
        const std::string normal = picture("demo_button.png", 200, 80, Color4B(60, 150, 230, 255), Shape::Box);
        const std::string pressed = picture("demo_button_down.png", 200, 80, Color4B(30, 100, 190, 255), Shape::Box);
        auto* button = ui::Button::create(normal, pressed);
        button->setTitleText("Press me");
        button->setTitleFontSize(30);
        button->setPosition(140, y);
        // The listener holds a plain pointer to the layer, which works because the button is the
        // layer's child. The same goes for the other listeners here.
        button->addClickEventListener([this](Ref*) { say("Button clicked"); });
        addChild(button);

        const std::string off = picture("demo_box_off.png", 60, 60, Color4B(230, 230, 230, 255), Shape::Box);
        const std::string on = picture("demo_box_on.png", 60, 60, Color4B(40, 170, 60, 255), Shape::Tick);
        auto* box = ui::CheckBox::create(off, on);
        box->setPosition(320, y);
        box->addEventListener([this](Ref*, ui::CheckBox::EventType t) {
            say(t == ui::CheckBox::EventType::SELECTED ? "Checked" : "Unchecked");
        });
        addChild(box);

        auto* image = ui::ImageView::create(picture("demo_disc.png", 90, 90, Color4B(240, 120, 80, 255), Shape::Circle));
        image->setPosition(500, y);
        image->setTouchEnabled(true);
        image->addTouchEventListener([this, image](Ref*, ui::Widget::TouchEventType t) {
            if (t == ui::Widget::TouchEventType::BEGAN) image->setScale(0.9f);
            // A touch that ends elsewhere arrives as CANCELLED. Both endings restore the scale, or
            // the picture would stay shrunk, but only ENDED counts as a touch.
            if (t == ui::Widget::TouchEventType::ENDED || t == ui::Widget::TouchEventType::CANCELLED) image->setScale(1);
            if (t == ui::Widget::TouchEventType::ENDED) say("Image view touched");
        });
        addChild(image);
    }

    void addEditBox(float y) {
        // Only the caching matters here: the box below asks for the picture by the same name, so
        // this has to run first.
        picture("demo_field.png", 30, 30, Color4B(250, 250, 250, 255), Shape::Box);
        auto* field = ui::EditBox::create(Size(480, 90), "demo_field.png");
        if (!field) return;
        field->setPosition(320, y);
        field->setFont(kFont, 40);
        field->setFontColor(Color3B(229, 100, 79));
        field->setPlaceHolder("Type a name");
        field->setPlaceholderFontColor(Color3B(96, 190, 226));
        field->setMaxLength(12);
        field->setInputMode(ui::EditBox::InputMode::SINGLE_LINE);
        field->setReturnType(ui::EditBox::KeyboardReturnType::DONE);
        // From here on the layer's three editBox methods receive the field's events.
        field->setDelegate(this);
        addChild(field);
    }

    void addLists(float bottom) {
        auto* list = ui::ListView::create();
        // Anchored at the lower left corner, so the position is that corner and not the centre.
        list->setAnchorPoint(Vec2::ZERO);
        list->setPosition(30, bottom);
        list->setContentSize(Size(280, 360));
        list->setItemsMargin(6);
        list->setScrollBarColor(Color3B(40, 200, 80));
        list->setScrollBarWidth(8);
        list->setScrollBarOpacity(255);
        list->setScrollBarAutoHideEnabled(false);
        const std::string row = picture("demo_row.png", 280, 60, Color4B(70, 90, 120, 255), Shape::Box);
        // Thirty rows of 60 with 29 gaps of 6 come to 1974 units, far more than the 360 in view,
        // so the list has something to scroll.
        for (int i = 0; i < 30; ++i) {
            auto* item = ui::ImageView::create(row);
            item->setTouchEnabled(true);
            if (Label* l = text("Row " + std::to_string(i + 1), 28)) {
                // Children are placed in the row's own space, and (140, 30) is the middle of a 280
                // by 60 row.
                l->setPosition(140, 30);
                item->addChild(l);
            }
            list->pushBackCustomItem(item);
        }
        list->addEventListener([this, list](Ref*, ui::ListView::EventType t) {
            if (t == ui::ListView::EventType::ON_SELECTED_ITEM_END)
                say("Row " + std::to_string(list->getCurSelectedIndex() + 1) + " picked");
        });
        addChild(list);

        auto* scroll = ui::ScrollView::create();
        scroll->setAnchorPoint(Vec2::ZERO);
        scroll->setPosition(330, bottom);
        scroll->setContentSize(Size(280, 360));
        scroll->setDirection(ui::ScrollView::Direction::BOTH);
        scroll->setBackGroundColorType(ui::ScrollView::BackGroundColorType::SOLID);
        scroll->setBackGroundColor(Color3B(90, 90, 90));
        // Larger than the 280 by 360 view on both axes, so dragging works in both directions.
        scroll->setInnerContainerSize(Size(800, 900));
        for (int i = 0; i < 12; ++i) {
            auto* dot = sprite(picture("demo_dot.png", 60, 60, Color4B(255, 255, 255, 255), Shape::Circle));
            // With i at most 11, red ends at 60 + 176 = 236 and green at 200 - 110 = 90, so both
            // fit a byte.
            dot->setColor(Color3B(uint8_t(60 + 16 * i), uint8_t(200 - 10 * i), 160));
            // Four columns by three rows, where i / 4 must stay an integer division. Dot 6 is in
            // column 2, row 1, at (470, 400).
            dot->setPosition(70.0f + float(i % 4) * 200, 100.0f + float(i / 4) * 300);
            scroll->addChild(dot);
        }
        if (Label* l = text("Drag me around", 30)) {
            l->setPosition(400, 450);
            scroll->addChild(l);
        }
        // Comes after the inner size is set, as the top depends on it. Heights count from the
        // bottom, so the view opens on the stretch from 540 to 900.
        scroll->jumpToTop();
        addChild(scroll);
    }

    void addPictures(float y) {
        Sprite* disc = sprite(picture("demo_sprite.png", 90, 90, Color4B(250, 200, 60, 255), Shape::Circle));
        disc->setPosition(90, y);
        // One full turn every 4 seconds, without end.
        disc->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        addChild(disc);

        // A square picture seen through a ring-shaped window.
        auto* clip = ClippingNode::create(sprite(picture("demo_ring.png", 110, 110, Color4B::WHITE, Shape::Ring)));
        // The ring's clear pixels have alpha 0 and fall below this threshold, so the square shows
        // neither in the hole nor outside the ring.
        clip->setAlphaThreshold(0.05f);
        clip->setPosition(240, y);
        auto* inside = sprite(picture("demo_square.png", 110, 110, Color4B(200, 80, 200, 255), Shape::Box));
        inside->runAction(RepeatForever::create(RotateBy::create(3, -360)));
        clip->addChild(inside);
        addChild(clip);

        auto* timer = ProgressTimer::create(sprite(picture("demo_timer.png", 110, 110, Color4B(60, 200, 90, 255), Shape::Circle)));
        timer->setType(ProgressTimer::Type::RADIAL);
        timer->setReverseDirection(true);
        timer->setPosition(400, y);
        // Runs from full to empty in 3 seconds, then starts again from full.
        timer->runAction(RepeatForever::create(ProgressFromTo::create(3, 100, 0)));
        addChild(timer);

        auto* sun = ParticleSun::create();
        sun->setPosition(550, y);
        addChild(sun);
    }

    void addMenu(float y) {
        Label* a = text("Menu: fire", 32);
        Label* b = text("Menu: snow", 32);
        // The menu needs both labels, so without either one it is left out altogether.
        if (!a || !b) return;
        auto* fire = MenuItemLabel::create(a, [this](Ref*) { burst(true); });
        auto* snow = MenuItemLabel::create(b, [this](Ref*) { burst(false); });
        // The null pointer ends the list of items.
        Menu* menu = Menu::create(fire, snow, nullptr);
        menu->alignItemsHorizontallyWithPadding(60);
        menu->setPosition(Director::getInstance()->getWinSize().width / 2, y);
        addChild(menu);
    }

    void burst(bool fire) {
        // Both branches are cast to the shared base, because a conditional expression needs one
        // common type.
        ParticleSystem* p = fire ? static_cast<ParticleSystem*>(ParticleFire::create())
                                 : static_cast<ParticleSystem*>(ParticleSnow::create());
        p->setDuration(fire ? 0.3f : 2.0f);
        // Every tap adds another particle system, so each must remove itself when it is done or
        // they would pile up on the layer.
        p->setAutoRemoveOnFinish(true);
        p->setPosition(Director::getInstance()->getWinSize().width / 2, fire ? 160.0f : 1000.0f);
        // The high order draws the particles over the widgets, which were added with the default
        // order.
        addChild(p, 100);
        say(fire ? "Fire burst" : "Snow shower");
    }

    Label* status_ = nullptr;
};

}  // namespace

Scene* DemoScene::createScene() {
    Scene* scene = Scene::create();
    // Without a layer the caller still gets a scene, just an empty one.
    if (DemoLayer* layer = DemoLayer::create()) scene->addChild(layer);
    return scene;
}

}  // namespace engine
