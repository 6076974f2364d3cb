// Pulls the sound mix on a thread of its own while a test runs, the way the sound device does.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "gamelib/SoundDevice.h"
#include "gamelib/System.h"

namespace tsantest {

// The dummy driver gives a real device thread without sound hardware. Where even that cannot
// be had, a thread of our own pulls the mix the way the device would.
class MixingThread {
  public:
    MixingThread() {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        gamelib::SetBackend(gamelib::Backend::Window);
        if (gamelib::detail::OpenSoundDevice()) return;
        puller_ = std::thread([this] {
            std::vector<float> buffer(2 * 512);
            while (!stop_.load()) {
                gamelib::detail::MixSoundOutput(buffer.data(), 512);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~MixingThread() {
        stop_.store(true);
        if (puller_.joinable()) puller_.join();
        gamelib::detail::CloseSoundDevice();
    }
    MixingThread(const MixingThread&) = delete;
    MixingThread& operator=(const MixingThread&) = delete;

  private:
    std::atomic<bool> stop_{false};
    std::thread puller_;
};

}  // namespace tsantest
