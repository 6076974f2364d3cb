// halvenne-datagen: writes the demo data set (pictures, sounds, music, licence, helper stub) into a
// runtime folder.
//
//   halvenne-datagen [--if-stale] [--only img,se,bgm,license,api] <runtime dir>
//
// With --if-stale a file is written only when it is missing or older than this program, so
// `make run` costs nothing once the data is current. Every run gives the same bytes.
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AudioFiles.h"
#include "Music.h"
#include "OutputFile.h"
#include "Pictures.h"
#include "SoundEffects.h"

namespace datagen {
std::string LicenseText();
}

namespace {

struct Output {
    std::string group;
    std::string path;
    std::function<bool(const std::string& fullPath)> write;
};

std::vector<Output> AllOutputs() {
    using namespace datagen;
    std::vector<Output> out;
    for (const Picture& p : Pictures())
        out.push_back({"img", p.path, [&p](const std::string& f) { return WritePicture(p, f); }});
    for (const SoundEffect& e : SoundEffects())
        out.push_back({"se", e.path, [&e](const std::string& f) {
                           return WriteWholeFile(f, EncodeWav(e.render()));
                       }});
    for (const Tune& t : Tunes()) {
        out.push_back({"bgm", t.path, [&t](const std::string& f) {
                           std::string name = t.path.substr(t.path.rfind('/') + 1);
                           std::string bytes = EncodeOgg(t.render(), name);
                           return !bytes.empty() && WriteWholeFile(f, bytes);
                       }});
    }
    out.push_back({"license", "license/license.txt", [](const std::string& f) {
                       // The game's text files: a UTF-8 signature (its reader skips the
                       // three bytes unseen) and CR LF line ends.
                       std::string text = "\xEF\xBB\xBF";
                       for (char ch : LicenseText()) {
                           if (ch == '\n') text += '\r';
                           if (ch != '\r') text += ch;
                       }
                       return WriteWholeFile(f, text);
                   }});
    // The helper program the game starts for saving the photo, posting and the questionnaire.
    // A program that only exits satisfies the game, and nothing reaches its command line.
    out.push_back({"api", "data/api.exe", [](const std::string& f) {
                       return WriteWholeFile(f, "#!/bin/sh\nexit 0\n", true);
                   }});
    return out;
}

bool ModifiedTime(const std::string& path, struct timespec* t) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    *t = st.st_mtim;
    return true;
}

bool OlderThan(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: halvenne-datagen [--if-stale] [--only img,se,bgm,license,api] <runtime dir>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool ifStale = false;
    std::set<std::string> groups;
    std::string root;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--if-stale") {
            ifStale = true;
        } else if (a == "--only" && i + 1 < argc) {
            std::string list = argv[++i];
            for (size_t p = 0; p <= list.size();) {
                size_t q = list.find(',', p);
                if (q == std::string::npos) q = list.size();
                if (q > p) groups.insert(list.substr(p, q - p));
                p = q + 1;
            }
        } else if (!a.empty() && a[0] != '-' && root.empty()) {
            root = a;
        } else {
            return Usage();
        }
    }
    if (root.empty()) return Usage();
    for (const std::string& g : groups) {
        if (g != "img" && g != "se" && g != "bgm" && g != "license" && g != "api") return Usage();
    }

    const std::vector<Output> outputs = AllOutputs();
    struct timespec self {};
    bool haveSelf = ModifiedTime("/proc/self/exe", &self);

    // Sounds and music are independent of each other and of the drawing layer, so they are
    // made on worker threads while the pictures are painted on this one (the drawing layer
    // keeps one draw target and is not shared between threads).
    std::vector<const Output*> todo;
    for (const Output& o : outputs) {
        if (!groups.empty() && !groups.count(o.group)) continue;
        std::string full = root + "/" + o.path;
        if (ifStale && haveSelf) {
            struct timespec t;
            if (ModifiedTime(full, &t) && !OlderThan(t, self)) continue;
        }
        todo.push_back(&o);
    }
    std::atomic<int> written{0}, failed{0};
    auto make = [&](const Output& o) {
        std::string full = root + "/" + o.path;
        if (!datagen::MakeParentFolders(full) || !o.write(full)) {
            std::fprintf(stderr, "halvenne-datagen: could not write %s\n", full.c_str());
            ++failed;
        } else {
            ++written;
        }
    };
    std::atomic<size_t> next{0};
    auto worker = [&]() {
        for (size_t i = next++; i < todo.size(); i = next++) {
            if (todo[i]->group != "img") make(*todo[i]);
        }
    };
    unsigned cores = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> workers;
    for (unsigned i = 0; i < cores; ++i) workers.emplace_back(worker);
    for (const Output* o : todo) {
        if (o->group == "img") make(*o);
    }
    for (std::thread& t : workers) t.join();
    if (written > 0)
        std::printf("halvenne-datagen: wrote %d file(s) into %s\n", written.load(), root.c_str());
    return failed ? 1 : 0;
}
