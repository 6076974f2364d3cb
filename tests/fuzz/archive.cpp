// Feeds arbitrary bytes as the data archive "data/img.dat" to the archive-aware stream operations:
// open, fixed lookups, whole reads with seeks, close. Seeds are archives made by the test writer.
#include <cstddef>
#include <cstdint>

#include "../archive/ArchiveExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    archivetest::ExerciseArchiveImage(data, size);
    return 0;
}
