// The one application object. The engine (on the desktop: the driver's main()) hands it control
// at three moments: the launch, entering the background and returning to the foreground. The
// launch lays out the portrait view, brings up the cloud profile and the host bridge, creates or
// loads the player profile and synchronises it with the cloud, restores names, colours, sound
// switches, the lobby table and the countdowns, creates the advertising mediation and opens the
// first scene. The profile operations are static members (GameAppProfile.cpp).
#pragma once
#include <set>
#include <string>

namespace engine { class Texture2D; }

// What the game asks of the GL surface before it is made.
struct GLContextAttrs {
    int redBits = 8, greenBits = 8, blueBits = 8, alphaBits = 8;
    int depthBits = 24, stencilBits = 8;
    bool multisampling = false;
};

class GameApp {
public:
    GameApp();
    virtual ~GameApp();
    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;

    // The app-init hook: makes the one GameApp (replacing an earlier one) and returns it.
    static GameApp* createApplication();
    static GameApp* getApplication();
    static void destroyApplication();

    virtual GLContextAttrs initGLContextAttrs();
    // Runs once per process. The view's frame size must be set before.
    virtual bool applicationDidFinishLaunching();
    virtual void applicationDidEnterBackground();
    virtual void applicationWillEnterForeground();
    // The window was resized: the layout values are computed again for the new frame size, so
    // the screens opened from now on fit it (the view itself follows at once).
    virtual void applicationScreenSizeChanged(int width, int height);

    // The two switches every screen uses; saved under "isMusicOn" and "isSoundOn".
    static void setMusicStatus(bool on);
    static void setSoundStatus(bool on);

    // ---- Profile ------------------------------------------------------------------------------------
    // First launch: the guest profile, saved locally, then registered in the cloud.
    static void firstTimeDataSetPlayer();
    // Writes the whole profile and its companion keys to the settings store.
    static void updatedDataSetPlayer();
    // Loads the profile from the settings store into my_info (a negative coin count reads as 0).
    static void getDataPlayer();
    // The profile's cloud numbers the store does not hold on a later launch (an entry it could not
    // read was dropped), with those an earlier run could not recover yet.
    static std::set<std::string> profileKeysLostOnLoad();
    // The photo text (base64 of the file's bytes) of a picture file; empty when unreadable.
    static std::string getPhotoTextFromImage(std::string path);
    // A texture of the picture in a photo text (autoreleased: a sprite that shows it keeps it).
    // Text that is not base64, bytes that are no picture, or a picture beyond the size cap give
    // the placeholder picture "Dummy_photo_0.png" instead; null only if that is missing too.
    static engine::Texture2D* getPhotoTextureFromString(std::string text);

private:
    void layoutView();
    void restoreCountdowns();
    void openFirstScene();
};
