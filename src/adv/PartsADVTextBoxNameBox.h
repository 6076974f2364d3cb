// The name box above the text box: the speaker of the current chunk, and the heroine style.
#pragma once

#include <string>

namespace halvenne {

class ADVEngine;

// Decides ADVEngine::heroineStyle every pass: the girlfriend's own lines (and the unnamed
// "GFMono") use the pink pictures. The box shows only for the chunk whose speaker it holds.
class PartsADVTextBoxNameBox {
  public:
    PartsADVTextBoxNameBox(int x, int y);

    void Update(ADVEngine& engine);
    void Draw(const ADVEngine& engine) const;

    // The pink copy of a picture under a registry key, made (or re-rendered) from the file.
    static int MakeHeroinePicture(const std::u16string& key, const char* file, int w, int h);
    // The pink copy under heroineKey and a greyed copy of its top-left greyW x greyH under
    // invalidKey. With createMissing false only those already registered are drawn again (after
    // a graphics reset); the greyed copy needs the pink one.
    static void MakeHeroineAndGreyedPictures(const std::u16string& heroineKey,
                                             const std::u16string& invalidKey, const char* file,
                                             int w, int h, int greyW, int greyH,
                                             bool createMissing);

    int x, y;
    std::u16string name;
    int nameChunk = -1;
    int normalPicture;
    int heroinePicture;
};

}  // namespace halvenne
