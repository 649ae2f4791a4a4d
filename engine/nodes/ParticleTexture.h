// Pictures for particle systems: the one a plist names (looked up beside the plist first, then
// as a resource), else the picture the plist carries itself (base64 of the file, gzipped or
// not, as particle editors embed it), else a generated soft dot.
#pragma once
#include <string>

namespace engine {

class Texture2D;

// Never null; the generated dot is made once and kept for the life of the program.
// `embeddedKey` names the embedded picture in the texture cache (the plist's path will do).
Texture2D* loadParticleTexture(const std::string& textureFile, const std::string& plistDir,
                               const std::string& embeddedData, const std::string& embeddedKey);
Texture2D* generatedSoftDot();

}  // namespace engine
