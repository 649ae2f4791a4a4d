/*
 * Plays music and effects through SDL_mixer, or records the calls when there is no device or a
 * test asks for it. One owning pointer holds the player in use; choosing another player destroys
 * the previous one, so references to it must not be kept across that choice. The mixer player
 * resolves a name to a file, decodes it on first use and keeps it: one music track, and a cache of
 * effects by name. Effects play on a fixed set of channels, and each channel remembers the gain
 * and id of the effect last started on it. Once the mixer player has ended, its calls do nothing
 * audible.
 */
#include "Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

// Volumes outside 0..1 are clamped; NaN (v != v) would poison every later mix, so it reads as silence.
float sanitizeVolume(float v) { return v == v ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// %g keeps up to six significant digits and drops trailing zeros, so 1.0f is recorded as "1" and
// 0.1f as "0.1".
std::string text(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", double(v));
    return buffer;
}

std::string text(bool v) { return v ? "true" : "false"; }

// ---- SDL_mixer player ---------------------------------------------------------------------------

constexpr int kEffectChannels = 16;

// Whether opening the default audio device can find anything: a sound server's socket, a sound
// card, or a driver asked for by name. Without one, the sound library would print a page of its
// own errors before failing; the game says so in one line instead.
bool mayHaveAudioDevice() {
#if defined(__linux__)
    // The error_code overload makes a path that cannot be examined count as absent instead of
    // throwing.
    auto exists = [](const std::string& path) {
        std::error_code ignored;
        return std::filesystem::exists(path, ignored);
    };
    // A driver, server or device named in the environment is taken at its word; opening it then
    // decides.
    if (SDL_getenv("SDL_AUDIODRIVER") || SDL_getenv("PULSE_SERVER") || SDL_getenv("AUDIODEV")) return true;
    if (const char* runtime = SDL_getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = runtime;
        if (exists(dir + "/pulse/native") || exists(dir + "/pipewire-0")) return true;
    }
    return exists("/dev/snd/controlC0") || exists("/dev/dsp");
#else
    return true;
#endif
}

class MixerAudio : public Audio {
public:
    // Null when no audio device could be opened.
    static std::unique_ptr<MixerAudio> open() {
        if (!mayHaveAudioDevice()) {
            log("Audio: no audio device (no sound card or sound server found); sounds are only recorded");
            return nullptr;
        }
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("Audio: no audio system (%s); sounds are only recorded", SDL_GetError());
            return nullptr;
        }
        // The steps run in order: audio subsystem, decoders, device. A failure undoes the ones
        // already done, so a null result leaves no audio subsystem reference behind.
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
            log("Audio: no audio device (%s); sounds are only recorded", Mix_GetError());
            Mix_Quit();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return nullptr;
        }
        Mix_AllocateChannels(kEffectChannels);
        // The constructor is private, which std::make_unique could not reach.
        return std::unique_ptr<MixerAudio>(new MixerAudio());
    }

    ~MixerAudio() override { end(); }

    // There is a single music slot, so preloading a different track halts and frees the one that
    // is playing.
    void preloadBackgroundMusic(const std::string& name) override {
        if (closed_) return;
        loadMusic(name);
    }

    // Asking for the loaded track again skips the decoding and starts it from the beginning. A
    // loop count of -1 repeats without end.
    void playBackgroundMusic(const std::string& name, bool loop) override {
        if (closed_ || !loadMusic(name)) return;
        if (Mix_PlayMusic(music_, loop ? -1 : 0) != 0) {
            log("Audio: cannot play %s: %s", name.c_str(), Mix_GetError());
            return;
        }
        Mix_VolumeMusic(toMixerVolume(musicVolume_));
    }

    void stopBackgroundMusic() override {
        if (!closed_) Mix_HaltMusic();
    }
    void pauseBackgroundMusic() override {
        if (!closed_) Mix_PauseMusic();
    }
    void resumeBackgroundMusic() override {
        if (!closed_) Mix_ResumeMusic();
    }
    // SDL_mixer still reports paused music as playing, so the pause has to be checked separately.
    bool isBackgroundMusicPlaying() const override {
        return !closed_ && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
    }

    void setBackgroundMusicVolume(float volume) override {
        musicVolume_ = sanitizeVolume(volume);
        if (!closed_) Mix_VolumeMusic(toMixerVolume(musicVolume_));
    }
    float getBackgroundMusicVolume() const override { return musicVolume_; }

    void preloadEffect(const std::string& name) override {
        if (!closed_) loadEffect(name);
    }

    unsigned playEffect(const std::string& name, bool loop, float /*pitch*/, float pan, float gain) override {
        if (closed_) return 0;
        Mix_Chunk* chunk = loadEffect(name);
        if (!chunk) return 0;
        // Channel -1 asks for the first free channel; the call gives -1 when there is none, and
        // the effect is dropped rather than cutting off another.
        const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
        if (channel < 0 || channel >= kEffectChannels) return 0;  // every channel busy
        // Panning only lowers the far side: pan 0.5 gives left 127 and right 255, pan 0 leaves
        // both at 255. NaN counts as centred.
        const float safePan = pan == pan ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
        const auto left = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f - safePan));
        const auto right = static_cast<Uint8>(255.0f * std::min(1.0f, 1.0f + safePan));
        Mix_SetPanning(channel, left, right);
        // Gain has no upper limit here, because only its product with the effects volume is
        // clamped: volume 0.5 with gain 1.5 plays at 0.75. A negative gain is silent and NaN means
        // 1.
        channelGain_[channel] = gain == gain ? std::max(0.0f, gain) : 1.0f;
        Mix_Volume(channel, toMixerVolume(effectsVolume_ * channelGain_[channel]));
        const unsigned id = nextId_++;
        channelOwner_[channel] = id;
        return id;
    }

    // Channels are reused, so the id is matched against each channel's latest owner; an id whose
    // channel has since been taken by another effect stops nothing. Id 0 is the "did not play"
    // answer and also marks a channel never used.
    void stopEffect(unsigned id) override {
        if (closed_ || id == 0) return;
        for (int channel = 0; channel < kEffectChannels; ++channel)
            if (channelOwner_[channel] == id && Mix_Playing(channel)) Mix_HaltChannel(channel);
    }

    void stopAllEffects() override {
        if (!closed_) Mix_HaltChannel(-1);
    }

    void setEffectsVolume(float volume) override {
        effectsVolume_ = sanitizeVolume(volume);
        if (closed_) return;
        // Each channel's own gain is multiplied in again, so effects already playing keep their
        // relative loudness.
        for (int channel = 0; channel < kEffectChannels; ++channel)
            Mix_Volume(channel, toMixerVolume(effectsVolume_ * channelGain_[channel]));
    }
    float getEffectsVolume() const override { return effectsVolume_; }

    // Needs no check for a closed player: end() empties the cache, so the lookup returns before
    // any mixer call.
    void unloadEffect(const std::string& name) override {
        const auto found = effects_.find(name);
        if (found == effects_.end()) return;
        // A chunk still being mixed must be halted before it is freed.
        for (int channel = 0; channel < kEffectChannels; ++channel)
            if (Mix_GetChunk(channel) == found->second) Mix_HaltChannel(channel);
        Mix_FreeChunk(found->second);
        effects_.erase(found);
    }

    void end() override {
        if (closed_) return;
        // Set first so that a second call returns at once; the destructor calls end() again after
        // an explicit shutdown. Playback is halted before chunks and music are freed, and both are
        // freed before the device closes.
        closed_ = true;
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
        for (auto& entry : effects_) Mix_FreeChunk(entry.second);
        effects_.clear();
        if (music_) Mix_FreeMusic(music_);
        music_ = nullptr;
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

private:
    MixerAudio() {
        std::fill(std::begin(channelGain_), std::end(channelGain_), 1.0f);
        std::fill(std::begin(channelOwner_), std::end(channelOwner_), 0u);
    }

    // Maps 0..1 to SDL_mixer's 0..128, rounding to nearest: 0.7 gives 89.6, plus 0.5 is 90.1, so
    // 90 rather than 89.
    static int toMixerVolume(float volume) {
        return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
    }

    // The path of a sound, or "" after logging (once per name) that it is missing.
    std::string resolve(const std::string& name) {
        // Names that were missing or failed to decode are not tried again for the life of this
        // player, even if the file appears later.
        if (failed_.count(name)) return "";
        const std::string path = FileUtils::getInstance().fullPathForFilename(name);
        if (path.empty()) {
            log("Audio: no sound file %s; it stays silent", name.c_str());
            failed_.insert(name);
        }
        return path;
    }

    void markUndecodable(const std::string& name) {
        log("Audio: cannot decode %s (%s); it stays silent", name.c_str(), Mix_GetError());
        failed_.insert(name);
    }

    // The new track is decoded before the old one is released, so a missing or broken file leaves
    // the current music playing. The final 1 passed to the loader makes it close the file stream.
    bool loadMusic(const std::string& name) {
        if (music_ && musicName_ == name) return true;
        const std::string path = resolve(name);
        if (path.empty()) return false;
        // Decoders are chosen by the file's contents, not by its name: the game asks for ".mp3".
        Mix_Music* loaded = Mix_LoadMUS_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (!loaded) {
            markUndecodable(name);
            return false;
        }
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
        }
        music_ = loaded;
        musicName_ = name;
        return true;
    }

    // Returns the cached chunk or decodes and caches it. The cache owns the chunk, which stays
    // valid until unloadEffect() or end(); callers must not free it.
    Mix_Chunk* loadEffect(const std::string& name) {
        const auto found = effects_.find(name);
        if (found != effects_.end()) return found->second;
        const std::string path = resolve(name);
        if (path.empty()) return nullptr;
        Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
        if (!chunk) {
            markUndecodable(name);
            return nullptr;
        }
        effects_[name] = chunk;
        return chunk;
    }

    // Never reset. Volume setters still store their value afterwards, so the getters keep
    // answering.
    bool closed_ = false;
    Mix_Music* music_ = nullptr;
    // Describes music_ only while that is non-null.
    std::string musicName_;
    std::map<std::string, Mix_Chunk*> effects_;
    std::set<std::string> failed_;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    float channelGain_[kEffectChannels];
    // The id last started on each channel. It stays after the effect finishes, which is why
    // stopEffect() also asks whether the channel is playing.
    unsigned channelOwner_[kEffectChannels];
    unsigned nextId_ = 1;
};

// Empty until a player is chosen or getInstance() first needs one.
std::unique_ptr<Audio>& player() {
    static std::unique_ptr<Audio> instance;
    return instance;
}

}  // namespace

// ---- Choosing the player ------------------------------------------------------------------------

Audio& Audio::getInstance() {
    if (!player()) player() = std::make_unique<AudioRecorder>();
    return *player();
}

AudioRecorder& Audio::useHeadless() {
    auto recorder = std::make_unique<AudioRecorder>();
    // The reference is taken before the move; it stays valid because only ownership changes hands,
    // not the object's address.
    AudioRecorder& result = *recorder;
    player() = std::move(recorder);
    return result;
}

Audio& Audio::useMixer() {
    player().reset();  // a previous mixer releases the device before it is opened again
    std::unique_ptr<MixerAudio> mixer = MixerAudio::open();
    if (mixer)
        player() = std::move(mixer);
    else
        player() = std::make_unique<AudioRecorder>();
    return *player();
}

// Also null before any player exists, since the cast of a null pointer is null.
AudioRecorder* Audio::recorder() { return dynamic_cast<AudioRecorder*>(player().get()); }

// ---- Recorder -----------------------------------------------------------------------------------

void AudioRecorder::record(const std::string& name, std::vector<std::string> args) {
    calls_.push_back({name, std::move(args)});
}

std::vector<std::string> AudioRecorder::callNames() const {
    std::vector<std::string> names;
    for (const auto& call : calls_) names.push_back(call.name);
    return names;
}

void AudioRecorder::preloadBackgroundMusic(const std::string& name) { record("preloadBackgroundMusic", {name}); }

// Besides noting the call, the recorder follows the play and pause state, so
// isBackgroundMusicPlaying() answers without a device. The file is not looked up, so a missing
// track also counts as playing.
void AudioRecorder::playBackgroundMusic(const std::string& name, bool loop) {
    record("playBackgroundMusic", {name, text(loop)});
    music_ = name;
    musicPlaying_ = true;
    musicPaused_ = false;
}

// The track name is kept, so currentMusic() still gives the last one started.
void AudioRecorder::stopBackgroundMusic() {
    record("stopBackgroundMusic");
    musicPlaying_ = false;
    musicPaused_ = false;
}

void AudioRecorder::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
    // Pausing with nothing playing has no effect on the state, and a later play starts unpaused.
    if (musicPlaying_) musicPaused_ = true;
}

void AudioRecorder::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
    musicPaused_ = false;
}

// The call is recorded with the raw argument while the getter sees the clamped one: 1.5 is noted
// as "1.5" and read back as 1.
void AudioRecorder::setBackgroundMusicVolume(float volume) {
    record("setBackgroundMusicVolume", {text(volume)});
    musicVolume_ = sanitizeVolume(volume);
}

void AudioRecorder::preloadEffect(const std::string& name) { record("preloadEffect", {name}); }

// Ids count up from 1, so callers see a played effect rather than the 0 of a failure.
unsigned AudioRecorder::playEffect(const std::string& name, bool loop, float pitch, float pan, float gain) {
    record("playEffect", {name, text(loop), text(pitch), text(pan), text(gain)});
    return nextEffectId_++;
}

void AudioRecorder::stopEffect(unsigned id) { record("stopEffect", {std::to_string(id)}); }

void AudioRecorder::stopAllEffects() { record("stopAllEffects"); }

void AudioRecorder::setEffectsVolume(float volume) {
    record("setEffectsVolume", {text(volume)});
    effectsVolume_ = sanitizeVolume(volume);
}

void AudioRecorder::unloadEffect(const std::string& name) { record("unloadEffect", {name}); }

// The recorded calls survive the shutdown and can still be read, with "end" as the latest entry.
void AudioRecorder::end() {
    record("end");
    musicPlaying_ = false;
    musicPaused_ = false;
}

}  // namespace engine
