// Particle systems as particle-editor property lists (XML plists) with the
// usual keys; the texture they name is a picture of the manifest.
#pragma once

#include <string>
#include <vector>

#include "Manifest.h"

namespace artgen {

// The plist bytes of a particle entry, or an empty vector (and error set) for an unknown style.
std::vector<unsigned char> makeParticles(const ManifestItem& item, std::string& error);

}  // namespace artgen
