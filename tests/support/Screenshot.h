// Exact comparison of drawn screens for the tests, with pictures of the difference on failure.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gamelib/Graphics.h"

namespace testsupport {

// Compares two images pixel for pixel (all four channels). On a mismatch it writes
// "<name>.actual.png", "<name>.expected.png" and "<name>.diff.png" (differing pixels red
// over a dimmed copy of the expected image) into FailureDir() and names them in the message,
// together with the number of differing pixels and the first one.
::testing::AssertionResult ImagesEqual(const std::string& name,
                                       const std::vector<gamelib::Pixel>& actual,
                                       const std::vector<gamelib::Pixel>& expected, int w, int h);

// Compares the pixels of a picture, off-screen or the back buffer with a reference PNG whose
// channels are stored as they are (as gamelib::SavePng writes them). A missing reference fails
// and writes the actual image, so a new reference can be reviewed and copied in place.
::testing::AssertionResult ScreenMatchesPng(int handle, const std::string& referencePng);
inline ::testing::AssertionResult ScreenMatchesPng(gamelib::PictureRef picture,
                                                   const std::string& referencePng) {
    return ScreenMatchesPng(picture.get(), referencePng);
}

// The folder for failure pictures: $HALVENNE_TEST_OUTPUT or <build>/test-failures.
std::string FailureDir();

// Reads a PNG's channels exactly as stored (no premultiplication). false when unreadable.
bool ReadPngRaw(const std::string& path, std::vector<gamelib::Pixel>* out, int* w, int* h);
// Writes pixels as a PNG with the channels as they are.
bool WritePngRaw(const std::string& path, const std::vector<gamelib::Pixel>& px, int w, int h);
// Writes a w x h PNG of black pixels of one bit each, row by row: a picture of any size in a
// small file (an 8000 x 8000 one takes some 10 KB), as a picture bomb is made.
bool WriteBlackPng(const std::string& path, uint32_t w, uint32_t h);
// Writes a w x h PNG whose pixels are all `colour` (straight alpha), its rows in one pass or in
// the seven of an interlaced picture, whose one image data chunk goes on past the rows: the
// stream holds deflated zero bytes after them until it inflates to some `inflated` bytes in all
// (10 GB take 9.7 MB). false when it cannot be made or written.
bool WritePngRunningOnPastItsRows(const std::string& path, uint32_t w, uint32_t h,
                                  gamelib::Pixel colour, bool interlaced, uint64_t inflated);

}  // namespace testsupport
