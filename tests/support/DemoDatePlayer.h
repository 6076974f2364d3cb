// A player of the demo date who clicks: on the choice of the route at each choice point (which
// also reveals and advances the text anywhere on the screen), through the looks scene and the
// films; shared by the tests that play the demo script.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace halvenne {
class AbsScene;
}

namespace testsupport {

// One date: the choice button taken at each choice point, in order.
struct DemoDateChoices {
    std::vector<int> picks;
    // In the looks scene the player says "違うっ！！" and takes the photo's look, which puts the
    // play on the special route; otherwise she is accepted as she is.
    bool photoLook = false;
};

class DemoDatePlayer {
  public:
    explicit DemoDatePlayer(DemoDateChoices date) : date_(std::move(date)) {}

    // Where the next click lands in the date, the looks scene or a film; (x, y) stays as given
    // (anywhere on the screen) where nothing needs aiming.
    void Aim(const halvenne::AbsScene* scene, int* x, int* y) const;
    // After each update: follows the choices taken and the chunks reached.
    void Follow(const halvenne::AbsScene* scene);

    size_t choicesTaken() const { return choice_; }
    uint32_t chunkReached() const { return chunkReached_; }

    // The centre of a choice button, by its place from the top.
    static int ChoiceY(int place) { return 96 + 65 * place + 21; }

  private:
    DemoDateChoices date_;
    size_t choice_ = 0;
    bool atChoice_ = false;
    uint32_t chunkReached_ = 0;
};

}  // namespace testsupport
