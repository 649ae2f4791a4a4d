/*
 * Makes six ready-tuned particle effects from constant rows of settings. Each effect's init turns
 * its row into a ParticleConfig and passes it to initWithConfig, which also starts the emitter.
 * Rain and snow take an extra step that spreads their starting points over the window's width.
 */
#include "ParticleExamples.h"

#include "engine/scene/Director.h"

namespace engine {

namespace {

// Our own tuning of the six looks, as a table: one row per kind.
struct Look {
    // The rows below fill these fields by position, so the order here and in every row must agree.
    // Two swapped neighbours of the same type would still compile.
    int total;
    float life, lifeVar, speed, speedVar, angle, angleVar;
    Vec2 gravity, positionVar;
    float startSize, startSizeVar, endSize;
    Color4F startColor, startColorVar, endColor;
    float radialAccel, tangentialAccel;
    BlendMode blend;
    ParticleConfig::PositionType positionType;
};

// Fields not copied here, such as the spin and radius settings, keep the ParticleConfig defaults.
ParticleConfig configFor(const Look& look) {
    ParticleConfig c;
    c.totalParticles = look.total;
    c.duration = ParticleConfig::kForever;
    c.life = look.life;
    c.lifeVar = look.lifeVar;
    c.speed = look.speed;
    c.speedVar = look.speedVar;
    c.angle = look.angle;
    c.angleVar = look.angleVar;
    c.gravity = look.gravity;
    c.positionVar = look.positionVar;
    c.startSize = look.startSize;
    c.startSizeVar = look.startSizeVar;
    c.endSize = look.endSize;
    c.startColor = look.startColor;
    c.startColorVar = look.startColorVar;
    c.endColor = look.endColor;
    c.radialAccel = look.radialAccel;
    c.tangentialAccel = look.tangentialAccel;
    c.blend = look.blend;
    c.positionType = look.positionType;
    // Emits just enough to replace the particles that die: fire has 220 particles living about 1.6
    // seconds, which gives 137.5 a second.
    c.emissionRate = float(look.total) / look.life;
    return c;
}

using PT = ParticleConfig::PositionType;
const Look kFire{220, 1.6f, 0.4f, 70, 20, 90, 12, {0, 0}, {30, 8}, 46, 12, ParticleConfig::kSameAsStart,
                 {0.85f, 0.3f, 0.1f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, 0, 0, BlendMode::Additive, PT::Free};
const Look kSmoke{160, 3.5f, 1.0f, 30, 10, 90, 6, {0, 0}, {20, 0}, 56, 12, ParticleConfig::kSameAsStart,
                  {0.75f, 0.75f, 0.75f, 1}, {0.03f, 0.03f, 0.03f, 0}, {0, 0, 0, 1}, 0, 0, BlendMode::Alpha, PT::Free};
// An angle variance of 360 sends particles in every direction, and the negative radial
// acceleration pulls them back towards the emitter.
const Look kFlower{240, 3.5f, 1.0f, 90, 10, 90, 360, {0, 0}, {0, 0}, 28, 10, ParticleConfig::kSameAsStart,
                   {0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 1}, -55, 12, BlendMode::Additive, PT::Free};
const Look kRain{900, 4.0f, 0, 140, 30, -90, 6, {10, -10}, {0, 0}, 4, 2, ParticleConfig::kSameAsStart,
                 {0.7f, 0.8f, 1.0f, 1}, {0, 0, 0, 0.1f}, {0.7f, 0.8f, 1.0f, 0.5f}, 0, 0, BlendMode::Alpha, PT::Free};
const Look kSnow{500, 5.0f, 1.0f, 8, 2, -90, 6, {0, -2}, {0, 0}, 10, 5, ParticleConfig::kSameAsStart,
                 {1, 1, 1, 1}, {0, 0, 0, 0.1f}, {1, 1, 1, 0}, 0, 1, BlendMode::Alpha, PT::Free};
const Look kSun{320, 1.0f, 0.5f, 20, 5, 90, 360, {0, 0}, {0, 0}, 38, 10, ParticleConfig::kSameAsStart,
                {0.75f, 0.25f, 0.12f, 1}, {0, 0, 0, 0}, {0, 0, 0, 1}, 0, 0, BlendMode::Additive, PT::Free};

// Rain and snow fall from a line across the top of the screen.
ParticleConfig skyConfig(const Look& look) {
    ParticleConfig c = configFor(look);
    const Size win = Director::getInstance()->getWinSize();
    // The variance is scaled by a random -1 to 1, so half the width reaches both edges from a
    // centred emitter: 960 wide gives -480 to 480. Zero height keeps the births on one line.
    c.positionVar = Vec2(win.width / 2, 0);
    return c;
}

}  // namespace

// The config expression is pasted into init and evaluated on each call, so rain and snow read the
// window size when the effect is made, not at program start.
#define LUDO_PARTICLE_KIND_IMPL(Kind, makeConfig)                         \
    Kind* Kind::create() { return createAutoreleased<Kind>(); }           \
    bool Kind::init() { return initWithConfig(makeConfig); }

LUDO_PARTICLE_KIND_IMPL(ParticleFire, configFor(kFire))
LUDO_PARTICLE_KIND_IMPL(ParticleSmoke, configFor(kSmoke))
LUDO_PARTICLE_KIND_IMPL(ParticleFlower, configFor(kFlower))
LUDO_PARTICLE_KIND_IMPL(ParticleRain, skyConfig(kRain))
LUDO_PARTICLE_KIND_IMPL(ParticleSnow, skyConfig(kSnow))
LUDO_PARTICLE_KIND_IMPL(ParticleSun, configFor(kSun))

#undef LUDO_PARTICLE_KIND_IMPL

}  // namespace engine
