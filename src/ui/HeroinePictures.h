// The pink copies of pictures that the date draws while the girlfriend speaks, and their greyed
// forms, registered as named off-screens so every owner can draw them again after a reset.
#pragma once

#include <string>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

// The pink copy of a picture under a registry key, made (or re-rendered) from the file; null
// when the off-screen cannot be made.
gamelib::SharedScreen MakeHeroinePicture(const std::u16string& key, const char* file, int w, int h);

// The pink copy under heroineKey and a greyed copy of its top-left greyW x greyH under
// invalidKey. With createMissing false only those already registered are drawn again (after a
// graphics reset); the greyed copy needs the pink one.
void MakeHeroineAndGreyedPictures(const std::u16string& heroineKey,
                                  const std::u16string& invalidKey, const char* file, int w, int h,
                                  int greyW, int greyH, bool createMissing);

}  // namespace halvenne
