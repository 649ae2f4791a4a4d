// Particle plists (with the pictures they may carry) read from a file: any bytes give an emitter
// or a refusal, never a crash or a huge allocation.
#include <string>

#include "FuzzSupport.h"
#include "engine/nodes/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietHeadless();
    const std::string path = fuzzsupport::writeScratch("emitter.plist", data, size);
    if (engine::ParticleSystem* system = engine::ParticleSystem::create(path)) {
        system->update(1.0f / 60);
    }
    fuzzsupport::endOfInput();
    return 0;
}
