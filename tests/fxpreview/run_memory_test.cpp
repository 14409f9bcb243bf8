// The memory estimate of a run is an upper bound of its peak: fxpreview is run as its own
// process (through peak_memory) on small scenes, in every encoding and with PNG frames alone, and
// the estimate its summary prints is held against the peak resident set the system measured for it
// (at the thread count the run chose, by the processors it may use): never below, at most 1.5
// times.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "test_files.h"

extern char** environ;

namespace {

struct Measured {
    int status = -1;
    std::string output;
    uint64_t peakBytes = 0;
};

// Runs the program through peak_memory, with its standard output and error in a file, and
// takes its peak resident set from what peak_memory reports.
Measured RunMeasured(std::vector<std::string> arguments, const std::string& log) {
    arguments.insert(arguments.begin(), hosttest::PluginDirectory() + "/peak_memory");
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    Measured measured;
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return measured;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return measured;
    measured.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    measured.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::smatch match;
    if (std::regex_search(measured.output, match, std::regex("peak memory: ([0-9]+) KiB"))) {
        measured.peakBytes = std::stoull(match[1]) * 1024;
    }
    return measured;
}

// "memory estimated at 12.3 MiB" in the summary, in bytes; 0 when there is none.
uint64_t EstimateIn(const std::string& output) {
    std::smatch match;
    if (!std::regex_search(output, match,
                           std::regex("memory estimated at ([0-9.]+) (bytes|KiB|MiB|GiB)"))) {
        return 0;
    }
    const double value = std::stod(match[1]);
    const std::string unit = match[2];
    const double scale = unit == "GiB"   ? double(1 << 30)
                         : unit == "MiB" ? double(1 << 20)
                         : unit == "KiB" ? 1024.0
                                         : 1.0;
    return uint64_t(value * scale);
}

TEST(RunMemory, TheEstimateIsAnUpperBoundOfThePeak) {
#ifdef FX_SANITIZED
    GTEST_SKIP() << "the sanitizers' shadow memory is no part of a run's own";
#endif
    hosttest::ScratchDirectory dir;
    const std::string fxpreview = hosttest::PluginDirectory() + "/fxpreview";
    const auto scene = [&](int width, int height, const std::string& name) {
        const std::string path = dir.File(name + ".scene");
        hosttest::WriteText(path, "screen " + std::to_string(width) + " " + std::to_string(height) +
                                      "\nbackground builtin:landscape\nsprite 10 4 builtin:dust\n"
                                      "plugin agedfilm 0\nplugin fallpetal\nticks 40\nseed 1\n"
                                      "output " +
                                      dir.File(name + ".webp") +
                                      "\nat 0 agedfilm s,2,8,6,150,300,10\n"
                                      "at 0 fallpetal s,4,2,1,14,3\nat 0 fallpetal f\n");
        return path;
    };
    // The threads are given: how many of them a short run keeps busy at once depends on the
    // machine, and the estimate counts every thread busy.
    const std::string small = scene(320, 240, "small");
    const std::string medium = scene(480, 270, "medium");
    const struct {
        std::string scene;
        std::vector<std::string> options;
    } cases[] = {
        {small, {"--threads", "2"}},
        {small, {"--lossy", "--threads", "2"}},
        {small, {"--lossless", "--threads", "2"}},
        {small, {"--draft", "--threads", "2"}},
        {small, {"--stills", "--frames", "0-39", "--threads", "2"}},
        {small, {"--threads", "1"}},
        {medium, {"--threads", "2"}},
        {medium, {"--lossless", "--threads", "1"}},
        {medium, {"--lossy", "--frames", "0-39/4", "--threads", "2"}},
        {medium, {"--stills", "--frames", "0-39", "--threads", "1"}},
    };
    int run = 0;
    for (const auto& c : cases) {
        std::vector<std::string> arguments{fxpreview, c.scene};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        std::string label = c.scene.substr(c.scene.rfind('/') + 1);
        for (const std::string& option : c.options) label += " " + option;
        const Measured measured = RunMeasured(arguments, dir.File("log" + std::to_string(run++)));
        ASSERT_EQ(measured.status, 0) << label << ":\n" << measured.output;
        const uint64_t estimate = EstimateIn(measured.output);
        ASSERT_GT(estimate, 0u) << label << ":\n" << measured.output;
        ASSERT_GT(measured.peakBytes, 0u) << label;
        EXPECT_GE(estimate, measured.peakBytes) << label << ":\n" << measured.output;
        EXPECT_LE(double(estimate), 1.5 * double(measured.peakBytes))
            << label << ": peak " << measured.peakBytes << "\n"
            << measured.output;
    }
}

}  // namespace
