// The real launcher of the helper program: the argument vector reaches the program untouched
// and without a shell, nothing is looked up on PATH, only standard input, output and error are
// inherited, signals start unblocked, and the wait ticks until the program has ended.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/ProgramLauncher.h"
#include "support/TestSupport.h"

namespace {

using halvenne::platform::CurrentLauncher;
using halvenne::platform::InstallLauncher;
using halvenne::platform::ProgramLauncher;
using halvenne::platform::SpawnLauncher;
using halvenne::platform::WaitTick;
using testsupport::TempDir;

// A shell script in the folder, executable.
std::string Script(const TempDir& dir, const std::string& name, const std::string& body) {
    const std::string path = dir.file(name);
    testsupport::WriteFile(path, "#!/bin/sh\n" + body);
    EXPECT_EQ(chmod(path.c_str(), 0755), 0);
    return path;
}

// What a program wrote to "<dir>/out", one line a list entry.
std::vector<std::string> Output(const TempDir& dir) {
    std::vector<std::string> lines;
    std::string text = testsupport::ReadFile(dir.file("out")), line;
    for (char ch : text) {
        if (ch != '\n') {
            line += ch;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    return lines;
}

TEST(ProgramLauncher, TheArgumentsReachTheProgramAsTheyAre) {
    TempDir dir;
    const std::string program =
        Script(dir, "api.exe", "printf '%s\\n' \"$0\" \"$@\" > '" + dir.file("out") + "'\n");
    const std::vector<std::vector<std::string>> cases = {
        {"SaveStillPng"},
        {"; touch '" + dir.file("pwned") + "'"},
        {"$(touch " + dir.file("pwned") + ")", "`touch " + dir.file("pwned") + "`"},
        {"two words", "*", ""},
    };
    SpawnLauncher launcher;
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        std::vector<std::string> argv = {program};
        argv.insert(argv.end(), args.begin(), args.end());
        ASSERT_TRUE(launcher.RunAndWait(argv, nullptr));
        EXPECT_EQ(Output(dir), argv);
        EXPECT_FALSE(testsupport::FileExists(dir.file("pwned"))) << "a shell read the arguments";
    }
}

TEST(ProgramLauncher, WhatCannotBeStartedIsAFailure) {
    TempDir dir;
    testsupport::WriteFile(dir.file("plain"), "#!/bin/sh\nexit 0\n");
    ASSERT_EQ(chmod(dir.file("plain").c_str(), 0644), 0);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {dir.file("missing")},
        {dir.file("plain")},  // not executable, not even for root
        {dir.path()},
        {"sh", "-c", "exit 0"},  // a bare name is not looked up on PATH
    };
    SpawnLauncher launcher;
    for (const auto& argv : cases) {
        SCOPED_TRACE(argv.empty() ? "no arguments" : argv[0]);
        int ticks = 0;
        EXPECT_FALSE(launcher.RunAndWait(argv, [&] { return ++ticks > 0; }));
        EXPECT_EQ(ticks, 0);
    }
}

TEST(ProgramLauncher, OnlyTheStandardStreamsAndNoBlockedSignalsAreInherited) {
    TempDir dir;
    // A descriptor the game left open without close-on-exec, and signals it blocks.
    const int fd = open(dir.file("held").c_str(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, 57), 57);
    sigset_t blocked, old;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &old), 0);
    const std::string program =
        Script(dir, "api.exe",
               "{ [ -e /proc/$$/fd/57 ] && echo open57 || echo closed57\n"
               "  for f in 0 1 2; do [ -e /proc/$$/fd/$f ] && echo open$f; done\n"
               // Read by the shell itself: a child would see the shell's mask while
               // the shell forks it, with every signal blocked for that moment.
               "  while IFS= read -r line; do\n"
               "    case \"$line\" in SigBlk*) echo \"$line\";; esac\n"
               "  done < /proc/$$/status; } > '" +
                   dir.file("out") + "'\n");
    const bool started = SpawnLauncher().RunAndWait({program}, nullptr);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    close(57);
    close(fd);
    ASSERT_TRUE(started);
    EXPECT_EQ(Output(dir), (std::vector<std::string>{"closed57", "open0", "open1", "open2",
                                                     "SigBlk:\t0000000000000000"}));
}

TEST(ProgramLauncher, TheWaitTicksUntilTheProgramHasEnded) {
    TempDir dir;
    const std::string program = Script(dir, "api.exe", "sleep 0.3\nexit 3\n");
    int ticks = 0;
    const auto start = std::chrono::steady_clock::now();
    // The exit status is not looked at: a program that ran counts as started.
    EXPECT_TRUE(SpawnLauncher(33333).RunAndWait({program, "Twitter"}, [&] { return ++ticks > 0; }));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::milliseconds(300));
    // About one tick an update step (33 ms): neither frozen nor spinning.
    const auto steps = std::chrono::duration_cast<std::chrono::microseconds>(took).count() / 33333;
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, steps + 2);
}

// A game that is ending stops waiting: the tick says so, and the program is the player's, so
// it is left running, neither ended nor waited for.
TEST(ProgramLauncher, ATickThatSaysStopEndsTheWaitAndLeavesTheProgram) {
    TempDir dir;
    const std::string program =
        Script(dir, "api.exe", "echo $$ > '" + dir.file("out") + "'\nexec sleep 30\n");
    // The game ends once the program has shown that it runs: the tick that says so is the last.
    int stops = 0;
    const auto ending = [&] {
        if (Output(dir).empty()) return true;
        ++stops;
        return false;
    };
    EXPECT_TRUE(SpawnLauncher(10000).RunAndWait({program}, ending));
    EXPECT_EQ(stops, 1);
    const std::vector<std::string> out = Output(dir);
    ASSERT_EQ(out.size(), 1u) << "the program never started";
    const pid_t pid = pid_t(std::stol(out[0]));
    int status = 0;
    EXPECT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the program did not run on";
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

TEST(ProgramLauncher, AnInstalledLauncherStandsInUntilItIsTakenAway) {
    struct Counting : ProgramLauncher {
        int* runs;
        explicit Counting(int* r) : runs(r) {}
        bool RunAndWait(const std::vector<std::string>&, const WaitTick&) override {
            ++*runs;
            return true;
        }
    };
    int runs = 0;
    InstallLauncher(std::make_unique<Counting>(&runs));
    EXPECT_TRUE(CurrentLauncher().RunAndWait({"/nonexistent/api.exe"}, nullptr));
    EXPECT_EQ(runs, 1);
    InstallLauncher(nullptr);
    EXPECT_FALSE(CurrentLauncher().RunAndWait({"/nonexistent/api.exe"}, nullptr));
    EXPECT_EQ(runs, 1);
}

}  // namespace
