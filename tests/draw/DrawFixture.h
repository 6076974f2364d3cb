// A test fixture that puts the draw state back to the game's normal state around each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "gamelib/Graphics.h"

class DrawFixture : public ::testing::Test {
  protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }

    static void Reset() {
        gamelib::SetDrawTarget(gamelib::kBackBuffer);
        gamelib::SetBlend(gamelib::kBlendAlpha, 255);
        gamelib::SetBrightness(255, 255, 255);
        gamelib::SetSampling(gamelib::kSampleNearest);
        gamelib::ResetDrawArea();
    }

    // A picture of one colour.
    static int MakePicture(int w, int h, gamelib::Pixel p) {
        return gamelib::CreatePictureFromPixels(w, h,
                                                std::vector<gamelib::Pixel>(size_t(w * h), p));
    }

    static void FillScreen(int screen, gamelib::Pixel p) {
        int w = 0, h = 0;
        ASSERT_TRUE(gamelib::GetPictureSize(screen, &w, &h));
        ASSERT_TRUE(gamelib::WritePixels(screen, std::vector<gamelib::Pixel>(size_t(w * h), p)));
    }

    static gamelib::Pixel PixelAt(int handle, int x, int y) {
        std::vector<gamelib::Pixel> px;
        int w = 0, h = 0;
        if (!gamelib::ReadPixels(handle, &px, &w, &h) || x < 0 || y < 0 || x >= w || y >= h)
            return gamelib::Pixel{1, 2, 3, 4};
        return px[size_t(y) * size_t(w) + size_t(x)];
    }

    // A soft white light in a margin of nothing, size x size, as the title's blurred circles
    // are: its pixels (c, c, c, c), brightest in the middle.
    static std::vector<gamelib::Pixel> SoftLight(int size) {
        std::vector<gamelib::Pixel> px(size_t(size) * size_t(size));
        const int mid = size / 2;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const int d = std::abs(x - mid) + std::abs(y - mid);
                const uint8_t c = uint8_t(std::max(0, 240 - d * 240 / (mid + 1)));
                px[size_t(y) * size_t(size) + size_t(x)] = gamelib::Pixel{c, c, c, c};
            }
        return px;
    }

    static std::string Show(gamelib::Pixel p) {
        std::ostringstream s;
        s << "(" << int(p.r) << "," << int(p.g) << "," << int(p.b) << "," << int(p.a) << ")";
        return s.str();
    }
};
