// The real `morvi` program on a 16 MiB file of random bytes: encode the file to
// words (written to a file) and decode the words back (to a file through standard
// output, and with --output, which flushes the file to the disk before renaming
// it into place). Each figure is the processor time (user and system) of the
// whole process, best of three runs, so that it compares with the core figures.
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Processor seconds used so far by the finished child processes.
double childSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void cliFigures() {
    std::error_code ec;
    const fs::path morvi = fs::read_symlink("/proc/self/exe", ec).parent_path() / "morvi";
    if (ec || !fs::exists(morvi)) {
        std::printf("morvi: the program is not built beside bench\n");
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("morvi-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path input = dir / "input.bin", words = dir / "words.txt", output = dir / "output.bin";

    constexpr std::size_t kBytes = 16u << 20;
    std::vector<char> bytes(kBytes);
    std::mt19937_64 rng(42);
    for (auto& b : bytes) b = static_cast<char>(rng());
    std::ofstream(input, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

    const std::string exe = quoted(morvi);
    bool ok = true;
    const auto timed = [&](const std::string& command) {
        double best = 1e300;
        for (int round = 0; round < 3; ++round) {
            const double before = childSeconds();
            ok = ok && std::system(command.c_str()) == 0;
            const double took = childSeconds() - before;
            if (took < best) best = took;
        }
        return best;
    };
    const double encode = timed(exe + " encode file " + quoted(input) + " > " + quoted(words));
    const double decode = timed(exe + " decode file < " + quoted(words) + " > " + quoted(output));
    const double decodeOutput = timed(exe + " decode file --output " + quoted(output) + " < " + quoted(words));

    std::ifstream back(output, std::ios::binary);
    const std::vector<char> got((std::istreambuf_iterator<char>(back)), std::istreambuf_iterator<char>());
    if (!ok || got != bytes) std::printf("morvi: round trip FAILED\n");
    fs::remove_all(dir, ec);

    const double mb = kBytes / 1e6;
    std::printf("morvi encode file %.0f MB/s\n", mb / encode);
    std::printf("morvi decode file %.0f MB/s\n", mb / decode);
    std::printf("morvi decode file --output %.0f MB/s\n", mb / decodeOutput);
}

morvi::bench::Register reg("cli", cliFigures);

}  // namespace
