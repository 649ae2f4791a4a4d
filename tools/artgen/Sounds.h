// Short generated sounds, stored as 16-bit mono WAV data whatever the name's
// extension: the audio layer recognises the format from the bytes.
#pragma once

#include <string>
#include <vector>

#include "Manifest.h"

namespace artgen {

// Returns the WAV file bytes for a sound entry, or an empty vector (and sets
// error) for an unknown style.
std::vector<unsigned char> makeSound(const ManifestItem& item, std::string& error);

}  // namespace artgen
