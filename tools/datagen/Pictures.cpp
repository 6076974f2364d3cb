// The inventory of pictures and how each one is written.
#include "Pictures.h"

namespace datagen {

const std::vector<Picture>& Pictures() {
    static const std::vector<Picture> kPictures = {};
    return kPictures;
}

bool WritePicture(const Picture&, const std::string&) {
    return false;
}

}  // namespace datagen
