// A particle emitter. Settings live in one plain struct (ParticleConfig) that a plist file fills
// (the XML property lists 2-D particle editors write; keys the file lacks keep their defaults)
// or that the built-in kinds of ParticleExamples.h set. The system emits while active, for
// `duration` seconds (-1: for ever), lets live particles run out after it stops, and, with
// auto-remove on, takes itself out of the tree once the last one is gone. Randomness comes from
// the game's one seedable source, so a fixed seed gives the same particles.
#pragma once
#include <string>
#include <vector>

#include "engine/media/DrawList.h"
#include "engine/scene/Node.h"

namespace engine {

class Texture2D;
struct PlistValue;

struct ParticleConfig {
    enum class EmitterMode { Gravity, Radius };
    // Free: live particles stay where they were emitted when the emitter moves.
    // Grouped: they move with the emitter.
    enum class PositionType { Free, Relative, Grouped };
    static constexpr float kForever = -1.0f;
    static constexpr float kSameAsStart = -1.0f;

    int totalParticles = 100;
    float duration = kForever;
    float emissionRate = -1;  // particles per second; negative: totalParticles / life
    EmitterMode mode = EmitterMode::Gravity;
    PositionType positionType = PositionType::Free;
    Vec2 sourcePosition, positionVar;
    float angle = 90, angleVar = 0;  // degrees, counter-clockwise from +x
    float life = 1, lifeVar = 0;
    float startSize = 16, startSizeVar = 0, endSize = kSameAsStart, endSizeVar = 0;
    float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;  // degrees, clockwise
    Color4F startColor{1, 1, 1, 1}, startColorVar{0, 0, 0, 0};
    Color4F endColor{1, 1, 1, 0}, endColorVar{0, 0, 0, 0};
    // Gravity mode.
    Vec2 gravity;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;
    // Radius mode: particles circle the emitter from startRadius to endRadius.
    float startRadius = 0, startRadiusVar = 0, endRadius = kSameAsStart, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;  // degrees
    BlendMode blend = BlendMode::Alpha;
    std::string textureFile;  // as the file named it
};

class ParticleSystem : public Node {
public:
    // From a plist file (a resource name or a path); null and one log line when the file is
    // missing or not a particle plist.
    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const ParticleConfig& config);
    bool initWithFile(const std::string& plistFile);
    bool initWithConfig(const ParticleConfig& config);
    ~ParticleSystem() override;
    const char* getClassName() const override { return "ParticleSystem"; }
    void describe(NodeDescription& d) const override;

    // Reads the emitter keys of a plist dictionary into `config`; keys that are missing or not
    // numbers keep the values `config` had.
    static void readConfig(const PlistValue& dict, ParticleConfig& config);

    // Starts emitting again from the beginning, dropping live particles.
    void resetSystem();
    // Stops emitting; live particles run out.
    void stopSystem();
    bool isActive() const { return active_; }
    size_t getParticleCount() const { return particles_.size(); }
    float getElapsed() const { return elapsed_; }

    const ParticleConfig& getConfig() const { return config_; }
    void setConfig(const ParticleConfig& config);
    void setDuration(float seconds) { config_.duration = seconds; }
    float getDuration() const { return config_.duration; }
    void setSpeed(float speed) { config_.speed = speed; }
    float getSpeed() const { return config_.speed; }
    void setSpeedVar(float v) { config_.speedVar = v; }
    void setLife(float seconds) { config_.life = seconds; }
    void setAngle(float degrees) { config_.angle = degrees; }
    void setGravity(const Vec2& g) { config_.gravity = g; }
    void setPosVar(const Vec2& v) { config_.positionVar = v; }
    void setSourcePosition(const Vec2& p) { config_.sourcePosition = p; }
    void setStartSize(float s) { config_.startSize = s; }
    void setEndSize(float s) { config_.endSize = s; }
    void setStartColor(const Color4F& c) { config_.startColor = c; }
    void setEndColor(const Color4F& c) { config_.endColor = c; }
    void setEmissionRate(float perSecond) { config_.emissionRate = perSecond; }
    void setTotalParticles(int n);
    int getTotalParticles() const { return config_.totalParticles; }
    void setPositionType(ParticleConfig::PositionType t) { config_.positionType = t; }
    void setBlendMode(BlendMode b) { config_.blend = b; }
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }

    // The texture is retained; null means the generated soft dot.
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    // A soft white dot, made once, for systems whose picture is missing.
    static Texture2D* softDotTexture();

    void update(float dt) override;
    void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

protected:
    ParticleSystem() = default;

private:
    struct Particle {
        Vec2 pos;       // offset from the emission point
        Vec2 origin;    // emission point: world space (free) or node space (grouped)
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0, rotation = 0, deltaRotation = 0, timeToLive = 0;
        Vec2 dir;  // gravity mode velocity
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode (radians)
    };
    void emitParticle();
    void stepParticle(Particle& p, float dt);
    float emissionRate() const;

    ParticleConfig config_;
    std::vector<Particle> particles_;
    Texture2D* texture_ = nullptr;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0, emitCounter_ = 0;
};

}  // namespace engine
