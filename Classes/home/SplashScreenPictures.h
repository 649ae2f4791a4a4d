// Every picture the splash screen puts into the texture cache, in loading order: the fixed
// names first, then the numbered families walked by index, so that the screens and boards find
// their pictures cached. Pure data: nothing but the standard library.
#pragma once
#include <string>
#include <vector>

// 1004 names: 220 fixed ones, then for i = 1..193 every family whose last index is at least i
// (the two-number dice families take i up to 6 with the frame running 1..9).
std::vector<std::string> splashPictureNames();
