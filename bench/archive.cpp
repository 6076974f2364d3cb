// Archive costs: every demo picture loaded through the archive layer (coded entries) beside the
// same pictures loaded from loose files, and a 4 MiB LZ+Huffman entry decoded beside `gzip -d`
// of the same bytes.
#include <benchmark/benchmark.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "archive/ArchiveFileAccess.h"
#include "archive/ArchiveFileSystem.h"
#include "archive/EntryStream.h"
#include "archive/OpenedArchive.h"
#include "gamelib/FileAccess.h"
#include "gamelib/Graphics.h"
#include "gamelib/System.h"
#include "support/ArchiveWriter.h"

namespace {

using testsupport::ArchiveCoding;

using benchsupport::TempPath;
using benchsupport::WriteBytes;

// Both the loose load and the archive build read this folder, so the two load benchmarks see the
// same pictures.
std::string DemoImg() {
    return std::string(HALVENNE_RUNTIME_DIR) + "/data/img";
}

// Returns bare file names, not paths, of the .png files in the demo folder; empty when the folder
// cannot be opened. A name must be longer than four characters, so a file called just ".png" is
// left out.
std::vector<std::string> DemoPictures() {
    std::vector<std::string> names;
    if (DIR* d = opendir(DemoImg().c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name).size() > 4 &&
                std::string(e->d_name).substr(std::string(e->d_name).size() - 4) == ".png")
                names.push_back(e->d_name);
        closedir(d);
    }
    // readdir gives no set order; sorting makes every run load the pictures in the same sequence.
    std::sort(names.begin(), names.end());
    return names;
}

// A folder holding only "data/img.dat" with every demo picture, LZ- and Huffman-coded.
const std::string& ArchiveFolder() {
    // Kept on the heap, so the clean-up at exit still finds its name.
    static const std::string& folder = *new std::string([] {
        // The lambda runs once, on the first call; later calls reuse the folder and its archive.
        const std::string f = TempPath("archive");
        std::system(("mkdir -p '" + f + "/data'").c_str());
        // Only data/img.dat is written, so the pictures later asked for under <folder>/data/img
        // have no loose file to come from.
        WriteBytes(f + "/data/img.dat",
                   testsupport::BuildArchiveFromFolder(DemoImg(), ArchiveCoding::kLzHuffman));
        // Registered inside the one-time initializer, so the removal is queued once per process;
        // the quotes keep the path a single shell word.
        std::atexit([] { std::system(("rm -rf '" + ArchiveFolder() + "'").c_str()); });
        return f;
    }());
    return folder;
}

void LoadAll(benchmark::State& state, const std::string& folder) {
    // Both variants set the same backend and archive settings, so the only difference between them
    // is where the pictures lie.
    gamelib::SetBackend(gamelib::Backend::Headless);
    halvenne::archive::SetArchiveExtension("dat");
    halvenne::archive::SetUseArchives(true);
    const std::vector<std::string> names = DemoPictures();
    if (names.empty()) state.SkipWithError("no demo pictures: build the demo data first");
    int64_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& name : names) {
            const int picture = gamelib::LoadPicture(folder + "/" + name);
            if (picture == gamelib::kNoHandle) state.SkipWithError(("cannot load " + name).c_str());
            int w = 0, h = 0;
            gamelib::GetPictureSize(picture, &w, &h);
            // Counts decoded pixel bytes at four per pixel, summed over every iteration: an
            // 800x600 picture adds 1,920,000 per pass.
            bytes += int64_t(w) * h * 4;
            gamelib::ReleasePicture(picture);
        }
    }
    state.SetBytesProcessed(bytes);
    state.counters["pictures"] = double(names.size());
}

// The baseline: the picture files straight from the demo folder.
void BM_LoadDemoPicturesLoose(benchmark::State& state) {
    LoadAll(state, DemoImg());
}
BENCHMARK(BM_LoadDemoPicturesLoose)->Unit(benchmark::kMillisecond);

// The same names, loaded where only the coded archive holds them.
void BM_LoadDemoPicturesFromArchive(benchmark::State& state) {
    LoadAll(state, ArchiveFolder() + "/data/img");
}
BENCHMARK(BM_LoadDemoPicturesFromArchive)->Unit(benchmark::kMillisecond);

// 4 MiB of what a game's files hold: the demo pictures and sounds over and over.
const std::string& FourMiB() {
    // Concatenates every file not starting with '.' in each listed path that opens as a folder, in
    // sorted order, then repeats the whole until it reaches 4 MiB.
    static const std::string bytes = [] {
        std::string all;
        for (const char* folder : {"/data/img", "/data/se", "/data/script.dat"}) {
            const std::string path = std::string(HALVENNE_RUNTIME_DIR) + folder;
            if (DIR* d = opendir(path.c_str())) {
                std::vector<std::string> names;
                while (dirent* e = readdir(d))
                    if (e->d_name[0] != '.') names.push_back(path + "/" + e->d_name);
                closedir(d);
                std::sort(names.begin(), names.end());
                for (const std::string& n : names) {
                    std::FILE* f = std::fopen(n.c_str(), "rb");
                    if (!f) continue;
                    char buf[65536];
                    size_t got;
                    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) all.append(buf, got);
                    std::fclose(f);
                }
            }
        }
        // Without this, an empty input would leave the fill loop below running forever.
        if (all.empty()) all = "nothing to read ";
        std::string out;
        while (out.size() < (size_t(4) << 20)) out += all;
        out.resize(size_t(4) << 20);
        return out;
    }();
    return bytes;
}

// The archive is built and opened in memory once, outside the timing; each iteration only starts a
// fresh entry stream over it.
void BM_DecodeLzHuffmanEntry4MiB(benchmark::State& state) {
    using namespace halvenne::archive;
    testsupport::ArchiveWriter writer;
    writer.AddFile("big.bin", FourMiB(), ArchiveCoding::kLzHuffman);
    const std::string image = writer.Build();
    MemoryFileSystem files;
    files.Add("/a.dat", std::vector<uint8_t>(image.begin(), image.end()));
    OpenedArchive archive;
    if (archive.OpenArchiveFile(files, "/a.dat", nullptr) != 0) state.SkipWithError("open");
    for (auto _ : state) {
        EntryStream stream;
        if (stream.BeginEntryStream(files, archive, "big.bin") != 0) state.SkipWithError("decode");
        benchmark::DoNotOptimize(stream.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FourMiB().size()));
    // Archive size over input size: 0.4 would mean the stored archive is 40% of the 4 MiB.
    state.counters["stored_ratio"] = double(image.size()) / double(FourMiB().size());
}
BENCHMARK(BM_DecodeLzHuffmanEntry4MiB)->Unit(benchmark::kMillisecond);

// The same 4 MiB, gzip-compressed, through `gzip -d` into /dev/null: the yardstick above.
void BM_GzipDecode4MiB(benchmark::State& state) {
    // The child execs this exact path, so it is the one that must be executable.
    if (access("/bin/gzip", X_OK) != 0) {
        state.SkipWithError("gzip is not installed");
        return;
    }
    const std::string raw = TempPath("four.bin"), packed = raw + ".gz";
    WriteBytes(raw, FourMiB());
    // gzip -f replaces the raw file with its .gz, overwriting any leftover one, so only the packed
    // file stays to be removed at the end.
    std::system(("gzip -f -6 '" + raw + "'").c_str());
    for (auto _ : state) {
        // Manual time covers fork, exec and wait, so the yardstick includes starting a process.
        const auto start = std::chrono::steady_clock::now();
        const pid_t pid = fork();
        if (pid == 0) {
            // Output goes to /dev/null; the 126 and 127 exits make the status check below report
            // failure.
            if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
            execl("/bin/gzip", "gzip", "-d", "-c", packed.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("gzip failed");
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(FourMiB().size()));
    std::remove(packed.c_str());
}
BENCHMARK(BM_GzipDecode4MiB)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
