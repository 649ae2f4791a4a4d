// The audio player: one background music track and any number of short effects. Two players sit behind
// this one interface, chosen once at start: a headless recorder that notes every call (tests read it)
// and an SDL_mixer player. A sound that is missing or cannot be decoded is logged once and skipped.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioRecorder;

class Audio {
public:
    // The player in use; the recorder unless useMixer() opened an audio device.
    static Audio& getInstance();
    static AudioRecorder& useHeadless();
    // Opens the default audio device; falls back to the recorder (with a log line) when none opens.
    static Audio& useMixer();
    // The recorder when it is the player in use, else null.
    static AudioRecorder* recorder();

    virtual ~Audio() = default;

    virtual void preloadBackgroundMusic(const std::string& name) = 0;
    virtual void playBackgroundMusic(const std::string& name, bool loop = true) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // Volumes run from 0 to 1; other values are clamped.
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    virtual void preloadEffect(const std::string& name) = 0;
    // Pitch is recorded but not applied by the mixer; pan runs from -1 (left) to 1 (right); gain
    // scales the effects volume. Returns the effect's id, 0 when it could not play.
    virtual unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void unloadEffect(const std::string& name) = 0;

    // Stops everything and releases the device (the application's shutdown).
    virtual void end() = 0;
};

// One call as the recorder saw it: the operation's name and its arguments as text.
struct AudioCall {
    std::string name;
    std::vector<std::string> args;
};

class AudioRecorder : public Audio {
public:
    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Names of the calls in order, for short assertions.
    std::vector<std::string> callNames() const;
    const std::string& currentMusic() const { return music_; }

    void preloadBackgroundMusic(const std::string& name) override;
    void playBackgroundMusic(const std::string& name, bool loop = true) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& name) override;
    unsigned playEffect(const std::string& name, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void unloadEffect(const std::string& name) override;

    void end() override;

private:
    void record(const std::string& name, std::vector<std::string> args = {});

    std::vector<AudioCall> calls_;
    std::string music_;
    bool musicPlaying_ = false;
    bool musicPaused_ = false;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
