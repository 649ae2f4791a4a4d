// The built-in particle effects: fire, smoke, flower, rain, snow and sun. Each is an endless
// emitter with the generated soft dot as its picture; callers change duration, speed and the rest
// through the ParticleSystem setters.
#pragma once
#include "ParticleSystem.h"

namespace engine {

#define LUDO_PARTICLE_KIND(Kind)                                         \
    class Kind : public ParticleSystem {                                 \
    public:                                                              \
        static Kind* create();                                           \
        bool init() override;                                            \
        const char* getClassName() const override { return #Kind; }      \
    };

LUDO_PARTICLE_KIND(ParticleFire)
LUDO_PARTICLE_KIND(ParticleSmoke)
LUDO_PARTICLE_KIND(ParticleFlower)
LUDO_PARTICLE_KIND(ParticleRain)
LUDO_PARTICLE_KIND(ParticleSnow)
LUDO_PARTICLE_KIND(ParticleSun)

#undef LUDO_PARTICLE_KIND

}  // namespace engine
