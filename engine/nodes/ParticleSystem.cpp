/*
 * Runs a particle emitter: it reads settings, creates particles at a steady rate, moves and ages
 * them each frame, and draws them as one batch of textured quads. A file goes through parsePlist
 * and readConfig into a ParticleConfig, and initWithConfig stores that, resets the system and
 * schedules update. Random variation is drawn once, at birth in emitParticle; after that
 * stepParticle only applies the particle's stored rates and the shared config. draw reads the
 * particle list that update maintains, and uses a generated soft dot when no texture is set.
 */
#include "ParticleSystem.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/base/FileUtils.h"
#include "engine/base/Log.h"
#include "ParticlePlist.h"
#include "ParticleTexture.h"
#include "engine/base/Random.h"
#include "engine/media/Texture2D.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;
float radians(float degrees) { return degrees * kPi / 180.0f; }

// -1..1 from the game's random source.
float spread() { return Random::getInstance().nextFloat(-1.0f, 1.0f); }

// With the arguments in this order a NaN comes out as 0, since comparisons with NaN are false and
// max then keeps its first argument.
float clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }

// GL blend factor numbers as the editors store them.
constexpr int kGlOne = 1, kGlSrcAlpha = 770, kGlOneMinusSrcAlpha = 771;

// A destination of one means additive whatever the source is, so it is tested first. Pairs without
// a matching mode fall back to Alpha.
BlendMode blendFromFactors(int source, int destination) {
    if (destination == kGlOne) return BlendMode::Additive;
    if (source == kGlOne && destination == kGlOneMinusSrcAlpha) return BlendMode::Premultiplied;
    if (source == kGlSrcAlpha && destination == kGlOneMinusSrcAlpha) return BlendMode::Alpha;
    if (source == kGlOne && destination == 0) return BlendMode::None;
    return BlendMode::Alpha;
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* system = new ParticleSystem();
    if (!system->initWithFile(plistFile)) {
        delete system;
        return nullptr;
    }
    system->autorelease();
    return system;
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config) {
    auto* system = new ParticleSystem();
    system->initWithConfig(config);
    system->autorelease();
    return system;
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

// Overwrites only what the file supplies: the current value in c is the fallback for each missing
// key, so c must arrive holding usable defaults.
void ParticleSystem::readConfig(const PlistValue& d, ParticleConfig& c) {
    // Every number is checked: one a float or an int cannot hold keeps the default, with a line.
    auto num = [&d](const char* key, float fallback) {
        const PlistValue* v = d.find(key);
        if (!v) return fallback;
        const double x = v->asNumber(fallback);
        // Tested while still a double, because converting a value beyond float's range is
        // undefined.
        if (std::isfinite(x) && std::fabs(x) <= double(FLT_MAX)) return float(x);
        log("ParticleSystem: \"%s\" is out of range; its default is kept", key);
        return fallback;
    };
    auto integer = [&d](const char* key, int fallback) {
        const PlistValue* v = d.find(key);
        // asInt leaves its output alone on failure, so starting from the fallback covers both a
        // missing key and a bad one.
        int out = fallback;
        if (v && !v->asInt(out)) log("ParticleSystem: \"%s\" is out of range; its default is kept", key);
        return out;
    };
    auto color = [&](const char* prefix, const Color4F& fallback) {
        const std::string p = prefix;
        return Color4F(num((p + "Red").c_str(), fallback.r), num((p + "Green").c_str(), fallback.g),
                       num((p + "Blue").c_str(), fallback.b), num((p + "Alpha").c_str(), fallback.a));
    };
    // Limited before the conversion to int, so an oversized number cannot overflow it: 250000
    // becomes 100000 and -5 becomes 0.
    c.totalParticles = int(std::max(0.0f, std::min(100000.0f, num("maxParticles", float(c.totalParticles)))));
    c.duration = num("duration", c.duration);
    c.emissionRate = num("emissionRate", c.emissionRate);
    // Only the value 1 selects radius mode; any other number means gravity mode.
    c.mode = integer("emitterType", c.mode == ParticleConfig::EmitterMode::Radius ? 1 : 0) == 1
                 ? ParticleConfig::EmitterMode::Radius
                 : ParticleConfig::EmitterMode::Gravity;
    const int positionType = integer("positionType", int(c.positionType));
    // The range test comes before the cast, so a number outside 0 to 2 keeps the default and never
    // becomes an invalid enum value.
    if (positionType >= 0 && positionType <= 2) c.positionType = ParticleConfig::PositionType(positionType);
    c.sourcePosition = Vec2(num("sourcePositionx", c.sourcePosition.x), num("sourcePositiony", c.sourcePosition.y));
    c.positionVar = Vec2(num("sourcePositionVariancex", c.positionVar.x), num("sourcePositionVariancey", c.positionVar.y));
    c.angle = num("angle", c.angle);
    c.angleVar = num("angleVariance", c.angleVar);
    c.life = num("particleLifespan", c.life);
    c.lifeVar = num("particleLifespanVariance", c.lifeVar);
    c.startSize = num("startParticleSize", c.startSize);
    c.startSizeVar = num("startParticleSizeVariance", c.startSizeVar);
    c.endSize = num("finishParticleSize", c.endSize);
    c.endSizeVar = num("finishParticleSizeVariance", c.endSizeVar);
    c.startSpin = num("rotationStart", c.startSpin);
    c.startSpinVar = num("rotationStartVariance", c.startSpinVar);
    c.endSpin = num("rotationEnd", c.endSpin);
    c.endSpinVar = num("rotationEndVariance", c.endSpinVar);
    c.startColor = color("startColor", c.startColor);
    c.startColorVar = color("startColorVariance", c.startColorVar);
    c.endColor = color("finishColor", c.endColor);
    c.endColorVar = color("finishColorVariance", c.endColorVar);
    c.gravity = Vec2(num("gravityx", c.gravity.x), num("gravityy", c.gravity.y));
    c.speed = num("speed", c.speed);
    c.speedVar = num("speedVariance", c.speedVar);
    c.radialAccel = num("radialAcceleration", c.radialAccel);
    c.radialAccelVar = num("radialAccelVariance", c.radialAccelVar);
    c.tangentialAccel = num("tangentialAcceleration", c.tangentialAccel);
    c.tangentialAccelVar = num("tangentialAccelVariance", c.tangentialAccelVar);
    // Read as a number so that a boolean, an integer or a numeric string all work; anything but
    // zero turns it on.
    c.rotationIsDir = num("rotationIsDir", c.rotationIsDir ? 1.0f : 0.0f) != 0;
    // The file's maximum radius is where a particle starts and its minimum is where it ends, so by
    // these names particles move inwards.
    c.startRadius = num("maxRadius", c.startRadius);
    c.startRadiusVar = num("maxRadiusVariance", c.startRadiusVar);
    c.endRadius = num("minRadius", c.endRadius);
    c.endRadiusVar = num("minRadiusVariance", c.endRadiusVar);
    c.rotatePerSecond = num("rotatePerSecond", c.rotatePerSecond);
    c.rotatePerSecondVar = num("rotatePerSecondVariance", c.rotatePerSecondVar);
    // When just one factor is present the other takes its alpha-blending value; with neither, the
    // config's own mode stays.
    if (d.find("blendFuncSource") || d.find("blendFuncDestination"))
        c.blend = blendFromFactors(integer("blendFuncSource", kGlSrcAlpha), integer("blendFuncDestination", kGlOneMinusSrcAlpha));
    if (const PlistValue* t = d.find("textureFileName"); t && t->type == PlistValue::Type::String) c.textureFile = t->text;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    const std::string path = FileUtils::getInstance().fullPathForFilename(plistFile);
    if (path.empty()) {
        log("ParticleSystem: cannot find '%s'", plistFile.c_str());
        return false;
    }
    const std::string xml = FileUtils::getInstance().getStringFromFile(path);
    PlistValue root;
    std::string error;
    if (!parsePlist(xml, root, error)) {
        log("ParticleSystem: '%s' is not a property list: %s", plistFile.c_str(), error.c_str());
        return false;
    }
    // A well-formed list may have an array or a single value at its root, which has no keys to
    // read.
    if (root.type != PlistValue::Type::Dict) {
        log("ParticleSystem: '%s' holds no emitter dictionary", plistFile.c_str());
        return false;
    }
    ParticleConfig config;
    readConfig(root, config);
    initWithConfig(config);
    const size_t slash = path.rfind('/');
    const PlistValue* embedded = root.find("textureImageData");
    const bool textual = embedded && (embedded->type == PlistValue::Type::String || embedded->type == PlistValue::Type::Data);
    const std::string embeddedData = textual ? embedded->text : "";
    // The texture is looked up with the emitter file's folder, slash included: "fx/fire.plist"
    // gives "fx/". A null result is accepted, since draw then falls back to the soft dot.
    setTexture(loadParticleTexture(config.textureFile, slash == std::string::npos ? "" : path.substr(0, slash + 1),
                                   embeddedData, "particle:" + path));
    return true;
}

bool ParticleSystem::initWithConfig(const ParticleConfig& config) {
    Node::init();
    setConfig(config);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    // Starts emission from an empty system, so a new emitter runs without a separate start call.
    resetSystem();
    scheduleUpdate();
    return true;
}

void ParticleSystem::setConfig(const ParticleConfig& config) {
    config_ = config;
    config_.totalParticles = std::max(0, config_.totalParticles);
    // Lowering the limit removes surplus particles at once from the end of the list; raising it
    // only makes room for update to fill. Living particles keep the speed and colours they were
    // born with, but a new gravity applies to them from the next step.
    if (particles_.size() > size_t(config_.totalParticles)) particles_.resize(size_t(config_.totalParticles));
}

void ParticleSystem::setTotalParticles(int n) {
    config_.totalParticles = std::max(0, n);
    if (particles_.size() > size_t(config_.totalParticles)) particles_.resize(size_t(config_.totalParticles));
}

// Holds one reference to the current texture, given up here on replacement or in the destructor.
// Null is allowed and brings back the soft dot.
void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

Texture2D* ParticleSystem::softDotTexture() { return generatedSoftDot(); }

void ParticleSystem::describe(NodeDescription& d) const {
    Texture2D* t = texture_ ? texture_ : generatedSoftDot();
    d.hasTexture = true;
    d.texture = t ? t->getName() : "";
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Ends emission only: particles already alive go on moving in update until their time runs out.
void ParticleSystem::stopSystem() {
    active_ = false;
    emitCounter_ = 0;
}

float ParticleSystem::emissionRate() const {
    // A negative rate asks for a derived one: 300 particles with a life of 2 seconds give 150 a
    // second. An explicit 0 is honoured, and update then emits nothing.
    if (config_.emissionRate >= 0) return config_.emissionRate;
    return config_.life > 0 ? float(config_.totalParticles) / config_.life : float(config_.totalParticles);
}

void ParticleSystem::emitParticle() {
    const ParticleConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * spread());
    // The rates below divide by this, so it is kept above zero even for a particle whose lifetime
    // came out as 0.
    const float life = std::max(p.timeToLive, 1e-4f);
    p.pos = Vec2(c.sourcePosition.x + c.positionVar.x * spread(), c.sourcePosition.y + c.positionVar.y * spread());
    // In Free mode the origin is the emitter's world position at birth, so particles stay behind
    // when the emitter moves. Otherwise it is a point in the node's own space and follows it. The
    // offset is kept apart in p.pos, because stepParticle measures radial pull from this origin.
    p.origin = c.positionType == ParticleConfig::PositionType::Free ? convertToWorldSpace(getAnchorPointInPoints())
                                                                     : getAnchorPointInPoints();

    auto vary = [](const Color4F& base, const Color4F& var) {
        return Color4F(clamp01(base.r + var.r * spread()), clamp01(base.g + var.g * spread()),
                       clamp01(base.b + var.b * spread()), clamp01(base.a + var.a * spread()));
    };
    const Color4F start = vary(c.startColor, c.startColorVar);
    const Color4F end = vary(c.endColor, c.endColorVar);
    p.color = start;
    // Rates are per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life,
                           (end.a - start.a) / life);

    p.size = std::max(0.0f, c.startSize + c.startSizeVar * spread());
    // The same-as-start marker copies the size already drawn for this particle, variance included,
    // so its size stays constant.
    const float endSize = c.endSize == ParticleConfig::kSameAsStart ? p.size : std::max(0.0f, c.endSize + c.endSizeVar * spread());
    p.deltaSize = (endSize - p.size) / life;

    p.rotation = c.startSpin + c.startSpinVar * spread();
    const float endSpin = c.endSpin + c.endSpinVar * spread();
    p.deltaRotation = (endSpin - p.rotation) / life;

    const float a = radians(c.angle + c.angleVar * spread());
    if (c.mode == ParticleConfig::EmitterMode::Gravity) {
        const float s = c.speed + c.speedVar * spread();
        p.dir = Vec2(std::cos(a) * s, std::sin(a) * s);
        p.radialAccel = c.radialAccel + c.radialAccelVar * spread();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * spread();
        // Replaces the start spin with the launch direction, once at birth. The sign is flipped
        // because draw negates rotation: straight up gives -90, which draw turns into +90 degrees
        // anticlockwise.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dir.y, p.dir.x) * 180.0f / kPi;
    } else {
        p.radius = c.startRadius + c.startRadiusVar * spread();
        const float endRadius = c.endRadius == ParticleConfig::kSameAsStart ? p.radius : c.endRadius + c.endRadiusVar * spread();
        p.deltaRadius = (endRadius - p.radius) / life;
        p.angle = a;
        // Holds radians per second despite its name, matching p.angle, which stepParticle adds it
        // to.
        p.degreesPerSecond = radians(c.rotatePerSecond + c.rotatePerSecondVar * spread());
    }
    particles_.push_back(p);
}

void ParticleSystem::stepParticle(Particle& p, float dt) {
    if (config_.mode == ParticleConfig::EmitterMode::Gravity) {
        Vec2 radial;
        const float length = p.pos.length();
        // A particle right at its origin has no outward direction; leaving the vector at zero
        // avoids a division by zero.
        if (length > 1e-6f) radial = p.pos * (1.0f / length);
        // The outward direction turned a quarter anticlockwise: (1, 0) becomes (0, 1).
        const Vec2 tangential = Vec2(-radial.y, radial.x) * p.tangentialAccel;
        const Vec2 accel = radial * p.radialAccel + tangential + config_.gravity;
        // Velocity changes before position, so the new speed already counts in this step: speed 10
        // up, gravity -10 and dt 0.5 give speed 5 and a move of 2.5.
        p.dir += accel * dt;
        p.pos += p.dir * dt;
    } else {
        p.angle += p.degreesPerSecond * dt;
        p.radius += p.deltaRadius * dt;
        // Position is computed afresh from angle and radius, replacing the one set at birth. The
        // minus signs put the particle opposite its angle: angle 0 with radius 10 lands at (-10,
        // 0).
        p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt, p.color.b + p.deltaColor.b * dt,
                      p.color.a + p.deltaColor.a * dt);
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
}

void ParticleSystem::update(float dt) {
    if (dt < 0) return;
    if (active_) {
        const float rate = emissionRate();
        if (rate > 0) {
            const float interval = 1.0f / rate;
            if (particles_.size() < size_t(config_.totalParticles)) emitCounter_ += dt;
            // Time left over carries into the next frame, which keeps the rate independent of
            // frame length. At 100 a second and dt 0.035, three particles are emitted and about
            // 0.005 seconds remain.
            while (particles_.size() < size_t(config_.totalParticles) && emitCounter_ > interval) {
                emitParticle();
                emitCounter_ -= interval;
            }
            // A full system does not bank time for a burst once particles die.
            if (particles_.size() >= size_t(config_.totalParticles)) emitCounter_ = std::min(emitCounter_, interval);
        }
        elapsed_ += dt;
        // Tested after this frame's emission, so the last frame of a timed emitter still produces
        // particles.
        if (config_.duration != ParticleConfig::kForever && elapsed_ >= config_.duration) stopSystem();
    }
    // Particles emitted above are aged in this same pass, so one born with no lifetime is removed
    // before it is ever drawn.
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            stepParticle(p, dt);
            ++i;
        } else {
            // Fills the gap with the last particle instead of shifting the rest, so the order in
            // the list is not kept. The index stays put, because the particle moved in has not
            // been stepped yet.
            particles_[i] = particles_.back();
            particles_.pop_back();
        }
    }
    // An endless emitter gets here only after stopSystem, once its last particle has died.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_ && getParent()) {
        // Stays alive until the frame ends: we are inside our own update.
        retain();
        removeFromParent();
        autorelease();
    }
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& nodeToWorld) {
    if (particles_.empty()) return;
    Texture2D* texture = texture_ ? texture_ : generatedSoftDot();
    const bool free = config_.positionType == ParticleConfig::PositionType::Free;
    // Free particles live in world space; their size still follows the emitter's scale.
    const float worldScale = std::sqrt(std::fabs(nodeToWorld.determinant()));
    const float opacity = getDisplayedOpacity() / 255.0f;
    const Color3B& tint = getDisplayedColor();
    std::vector<Vertex> vertices;
    vertices.reserve(particles_.size() * 6);
    for (const Particle& p : particles_) {
        const Vec2 centre = p.origin + p.pos;
        const float rad = radians(-p.rotation);  // positive spin turns clockwise
        // Only Free particles are scaled here; the others get the node's scale from nodeToWorld in
        // corner, and would otherwise be scaled twice.
        const float half = p.size * 0.5f * (free ? worldScale : 1.0f);
        const float cs = std::cos(rad) * half, sn = std::sin(rad) * half;
        auto corner = [&](float x, float y) {
            const Vec2 v(centre.x + x * cs - y * sn, centre.y + x * sn + y * cs);
            return free ? v : nodeToWorld.apply(v);
        };
        // Stepping can push a channel past 0 or 1, so each is limited before the conversion to a
        // byte. The tint is already 0 to 255: red 0.5 with tint 200 gives 100.
        const Color4B color(uint8_t(clamp01(p.color.r) * tint.r), uint8_t(clamp01(p.color.g) * tint.g),
                            uint8_t(clamp01(p.color.b) * tint.b), uint8_t(clamp01(p.color.a) * opacity * 255.0f));
        // The texture's v coordinate is 1 at the bottom corners and 0 at the top ones, opposite to
        // the upward y axis.
        const Vertex bl{corner(-1, -1), color, 0, 1}, br{corner(1, -1), color, 1, 1};
        const Vertex tl{corner(-1, 1), color, 0, 0}, tr{corner(1, 1), color, 1, 0};
        // Two triangles share the edge from bottom right to top left, which makes the six vertices
        // per particle reserved above.
        vertices.insert(vertices.end(), {bl, br, tl, tl, br, tr});
    }
    list.addTriangles(texture, std::move(vertices), config_.blend);
}

}  // namespace engine
