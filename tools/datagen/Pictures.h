// The demo's pictures: every file the game and the demo script load from data/img.
#pragma once

#include <string>
#include <vector>

namespace datagen {

struct Picture {
    std::string path;  // relative to the runtime folder
    int width, height;
    // Paints the picture into the current draw target, a cleared w x h off-screen with alpha.
    void (*paint)(int width, int height);
};

const std::vector<Picture>& Pictures();

// Paints a picture and writes it as a straight-alpha PNG (through a temporary file).
bool WritePicture(const Picture& picture, const std::string& fullPath);

}  // namespace datagen
