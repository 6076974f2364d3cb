// Exact screen comparison with actual, expected and difference pictures written on failure.
#include "support/Screenshot.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "support/TestSupport.h"

namespace testsupport {

std::string FailureDir() {
    const char* env = std::getenv("HALVENNE_TEST_OUTPUT");
    std::string dir = env && *env ? env : RuntimeDir() + "/../test-failures";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

bool ReadPngRaw(const std::string& path, std::vector<gamelib::Pixel>* out, int* w, int* h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    std::vector<gamelib::Pixel> px(size_t(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *w = int(image.width);
    *h = int(image.height);
    *out = std::move(px);
    return true;
}

bool WritePngRaw(const std::string& path, const std::vector<gamelib::Pixel>& px, int w, int h) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    return png_image_write_to_file(&image, path.c_str(), 0, px.data(), 0, nullptr) != 0;
}

bool WriteBlackPng(const std::string& path, uint32_t w, uint32_t h) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports its errors by a jump back here; nothing with a destructor lives in between.
    const std::vector<png_byte> row((w + 7) / 8, 0);
    bool ok = info != nullptr;
    if (ok && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, w, h, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 9);
        png_write_info(png, info);
        for (uint32_t y = 0; y < h; ++y) png_write_row(png, row.data());
        png_write_end(png, nullptr);
    } else {
        ok = false;
    }
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0 && ok;
}

::testing::AssertionResult ImagesEqual(const std::string& name,
                                       const std::vector<gamelib::Pixel>& actual,
                                       const std::vector<gamelib::Pixel>& expected, int w, int h) {
    const size_t n = size_t(w) * size_t(h);
    if (actual.size() != n || expected.size() != n)
        return ::testing::AssertionFailure()
               << name << ": sizes differ (actual " << actual.size() << ", expected "
               << expected.size() << " pixels for " << w << "x" << h << ")";
    size_t bad = 0, first = 0;
    std::vector<gamelib::Pixel> diff(n);
    for (size_t i = 0; i < n; ++i) {
        const gamelib::Pixel& e = expected[i];
        if (actual[i] != e) {
            if (bad++ == 0) first = i;
            diff[i] = gamelib::Pixel{255, 0, 0, 255};
        } else {
            diff[i] = gamelib::Pixel{uint8_t(e.r / 4), uint8_t(e.g / 4), uint8_t(e.b / 4), 255};
        }
    }
    if (bad == 0) return ::testing::AssertionSuccess();
    const std::string base = FailureDir() + "/" + name;
    WritePngRaw(base + ".actual.png", actual, w, h);
    WritePngRaw(base + ".expected.png", expected, w, h);
    WritePngRaw(base + ".diff.png", diff, w, h);
    const gamelib::Pixel& a = actual[first];
    const gamelib::Pixel& e = expected[first];
    return ::testing::AssertionFailure()
           << name << ": " << bad << " pixels differ; first at (" << first % size_t(w) << ", "
           << first / size_t(w) << ") actual (" << int(a.r) << "," << int(a.g) << "," << int(a.b)
           << "," << int(a.a) << ") expected (" << int(e.r) << "," << int(e.g) << "," << int(e.b)
           << "," << int(e.a) << "); pictures in " << base << ".{actual,expected,diff}.png";
}

::testing::AssertionResult ScreenMatchesPng(int handle, const std::string& referencePng) {
    std::vector<gamelib::Pixel> actual;
    int w = 0, h = 0;
    if (!gamelib::ReadPixels(handle, &actual, &w, &h))
        return ::testing::AssertionFailure() << "cannot read pixels of handle " << handle;
    const std::string name = std::filesystem::path(referencePng).stem().string();
    std::vector<gamelib::Pixel> expected;
    int ew = 0, eh = 0;
    if (!ReadPngRaw(referencePng, &expected, &ew, &eh)) {
        const std::string out = FailureDir() + "/" + name + ".actual.png";
        WritePngRaw(out, actual, w, h);
        return ::testing::AssertionFailure()
               << "no readable reference " << referencePng << "; the actual image is in " << out;
    }
    if (ew != w || eh != h)
        return ::testing::AssertionFailure()
               << name << ": size " << w << "x" << h << " but the reference is " << ew << "x" << eh;
    return ImagesEqual(name, actual, expected, w, h);
}

}  // namespace testsupport
