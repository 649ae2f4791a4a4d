// Pictures for particle systems: the one a plist names (looked up beside the plist first, then
// as a resource), or a generated soft dot when it names none or the picture cannot be loaded.
#pragma once
#include <string>

namespace engine {

class Texture2D;

// Never null; the generated dot is made once and kept for the life of the program.
Texture2D* loadParticleTexture(const std::string& textureFile, const std::string& plistDir, bool hasEmbeddedData);
Texture2D* generatedSoftDot();

}  // namespace engine
