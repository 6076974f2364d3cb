// The music a film is timed by: the film plays it once and reads its play position every update.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace halvenne {

// Every picture of a film follows the play position of its music in samples. The position is
// read only while that very music plays; otherwise it keeps its last value, so a film paused
// by the close question or by the window losing the focus stands still and goes on from there.
class FilmMusic {
  public:
    explicit FilmMusic(std::u16string file) : file_(std::move(file)) {}

    // Queues the music to play once (after a short fade of whatever plays).
    void Play() const;
    // Queues a fade-out and stop.
    static void Stop();

    // Reads the position while the film's music plays; returns the position either way.
    int64_t Read();
    int64_t position() const { return position_; }

    // Whether the music has run out for the film: nothing is queued for the music player and
    // the film's music is not playing (it ended, failed to load or never started). A film
    // whose music cannot carry it to its end counts its timeline as over then, instead of
    // waiting for a position that never comes. While the music is faded out with its resume
    // queued (the close question, the focus lost) the queue is not empty, so a pause never
    // ends a film.
    bool RanOut() const;

    const std::u16string& file() const { return file_; }

  private:
    // The music player holds this music and reports it playing.
    bool Playing() const;

    std::u16string file_;
    int64_t position_ = 0;
};

}  // namespace halvenne
