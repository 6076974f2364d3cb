// One chunk as the backlog keeps it: its speaker, its whole text wrapped to the backlog's
// width, and where it stands in the backlog's column.
#pragma once

#include <string>
#include <vector>

#include "gamelib/UniqueHandle.h"

namespace halvenne {

struct ADVChunk;

struct BacklogEntry {
    static constexpr int kWidth = 648;
    static constexpr int kWrapWidth = 413;
    static constexpr int kLineHeight = 20;
    // Padding of a text card above and below its lines.
    static constexpr int kPadding = 16;
    // What an entry keeps of its chunk's text: far more than the text box ever shows of one
    // chunk (some seven lines), and little enough that five hundred entries of a script whose
    // chunks hold megabytes of text, or lines of letters that take no width, stay small.
    static constexpr int kMostCharacters = 8192;
    static constexpr size_t kMostLines = 100;

    // Takes the chunk's speaker (names put in; none for her monologue) and its texts in script
    // order, wrapped to 413 pixels, as far as the bounds above. A chunk without text keeps
    // height 0.
    void Build(const ADVChunk& chunk);
    // The speaker's name plate and the text card at (x, y), blue, or pink for her lines.
    void Draw(int x, int y) const;

    bool heroine = false;
    int width = kWidth;
    int height = 0;
    std::u16string speaker;
    std::vector<std::u16string> lines;
    int y = 0;
    gamelib::SharedPicture namePlate;
    // The pink plate of her lines; drawn instead of the name plate when set.
    gamelib::SharedScreen heroinePlate;
};

}  // namespace halvenne
