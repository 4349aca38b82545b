// The real `morvi` program beside `base64` on a 16 MiB file of random bytes, runs
// alternating so that both see the same machine: the median wall time of each
// command, each writing its output to a file through standard output, and the
// ratio. Then the peak resident memory of `morvi encode file` and
// `morvi decode file -o` for the same file. `bench pipe`: the same work with a
// pipe on the words' side beside a file there, in alternating pairs, the median
// and range of the pairs' ratios. `bench large` adds a 1 GiB file
// (2 GiB of disk in the temporary folder and a minute or two). `bench text`: a
// 256 MiB Base64 text through `morvi encode base64` and `decode base64`, and a
// 1 GiB unicode text refused, with their peak memory (1.3 GiB of disk).
// `bench start`: the start of `morvi encode hex 1F` beside `base64 --version`,
// and the library's first call on the shipped list in a fresh process.
// `bench goals`: every speed goal of the decode side beside its reference (the
// readers' in bench/core_bench.cpp).
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "morvi/morvi.h"

namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

struct Run {
    bool ok = false;
    double wall = 0;       // seconds
    double processor = 0;  // user + system seconds
    long peakKiB = 0;
};

// Waits for the child pid started at `start` and measures it.
Run measured(pid_t pid, std::chrono::steady_clock::time_point start) {
    Run r;
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) return r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    r.processor = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    r.peakKiB = usage.ru_maxrss;
    r.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return r;
}

// Runs a shell command line and measures that shell's child alone.
Run runShell(const std::string& command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    return measured(pid, start);
}

// Starts a program (found on PATH) with its output thrown away, no shell between,
// and measures it.
Run runDirect(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::freopen("/dev/null", "w", stdout);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    return measured(pid, start);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The morvi built beside bench; empty (said when `say`) when there is none.
fs::path morviPath(bool say = false) {
    std::error_code ec;
    const fs::path morvi = fs::read_symlink("/proc/self/exe", ec).parent_path() / "morvi";
    if (!ec && fs::exists(morvi)) return morvi;
    if (say) std::printf("morvi: the program is not built beside bench\n");
    return {};
}

void writeRandomFile(const fs::path& path, std::uint64_t bytes) {
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 rng(42);
    std::vector<std::uint64_t> block(1 << 17);
    for (std::uint64_t done = 0; done < bytes;) {
        for (auto& w : block) w = rng();
        const std::uint64_t n = std::min<std::uint64_t>(bytes - done, block.size() * 8);
        out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(n));
        done += n;
    }
}

bool sameFiles(const fs::path& a, const fs::path& b) {
    return runShell("cmp -s " + quoted(a) + " " + quoted(b)).ok;
}

// Peak memory of encoding a file and decoding its words back with -o, and whether
// the bytes came back.
void memoryFigures(const std::string& exe, const fs::path& dir, std::uint64_t bytes, const char* label) {
    const fs::path input = dir / "mem.bin", words = dir / "mem.words", output = dir / "mem.out";
    writeRandomFile(input, bytes);
    const Run enc = runShell(exe + " -q encode file " + quoted(input) + " > " + quoted(words));
    const Run dec = runShell(exe + " -q decode file -o " + quoted(output) + " < " + quoted(words));
    const bool same = enc.ok && dec.ok && sameFiles(input, output);
    std::printf("peak memory, %s file: encode %.1f MiB, decode -o %.1f MiB (goal 32)%s\n", label,
                enc.peakKiB / 1024.0, dec.peakKiB / 1024.0, same ? "" : "  ROUND TRIP FAILED");
    std::error_code ec;
    for (const fs::path& p : {input, words, output}) fs::remove(p, ec);
}

fs::path benchFolder() {
    const fs::path dir = fs::temp_directory_path() / ("morvi-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

constexpr std::uint64_t kBytes = 16u << 20;

// The morvi beside bench (empty, and said, when there is none), a fresh folder,
// and in it input.bin of kBytes random bytes.
struct FileBench {
    fs::path morvi, dir, input;
};

FileBench fileBench() {
    FileBench b{morviPath(true), {}, {}};
    if (b.morvi.empty()) return b;
    b.dir = benchFolder();
    b.input = b.dir / "input.bin";
    writeRandomFile(b.input, kBytes);
    return b;
}

void cliFigures() {
    const auto [morvi, dir, input] = fileBench();
    if (morvi.empty()) return;
    const fs::path words = dir / "words.txt", output = dir / "output.bin";
    const fs::path b64 = dir / "input.b64", b64back = dir / "b64.bin";

    const std::string exe = quoted(morvi) + " -q";
    constexpr int kCommands = 4;
    const std::string commands[kCommands] = {
        exe + " encode file " + quoted(input) + " > " + quoted(words),
        "base64 -w0 " + quoted(input) + " > " + quoted(b64),
        exe + " decode file < " + quoted(words) + " > " + quoted(output),
        "base64 -d " + quoted(b64) + " > " + quoted(b64back),
    };
    constexpr int kRounds = 9;
    std::vector<double> wall[kCommands], processor[kCommands];
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        for (int k = 0; k < kCommands; ++k) {
            const Run r = runShell(commands[k]);
            ok = ok && r.ok;
            wall[k].push_back(r.wall);
            processor[k].push_back(r.processor);
        }
    }
    if (!ok || !sameFiles(input, output) || !sameFiles(input, b64back)) std::printf("cli: round trip FAILED\n");
    const char* names[kCommands] = {"morvi encode file", "base64 -w0", "morvi decode file", "base64 -d"};
    std::printf("16 MiB random file, median of %d alternating runs (wall / processor seconds):\n", kRounds);
    for (int k = 0; k < kCommands; ++k)
        std::printf("  %-18s %.3f s / %.3f s\n", names[k], median(wall[k]), median(processor[k]));
    const double mb = kBytes / 1e6;
    std::printf("morvi encode file %.0f MB/s, %.2f x base64 -w0 (goal 2.0)\n", mb / median(wall[0]),
                median(wall[0]) / median(wall[1]));
    std::printf("morvi decode file %.0f MB/s, %.2f x base64 -d (goal 3.2)\n", mb / median(wall[2]),
                median(wall[2]) / median(wall[3]));
    std::printf("text: %.2f bytes of words per byte, base64 %.2f\n", fs::file_size(words) / double(kBytes),
                fs::file_size(b64) / double(kBytes));
    std::error_code ec;
    fs::remove_all(dir, ec);

    const fs::path memDir = benchFolder();
    memoryFigures(quoted(morvi), memDir, kBytes, "16 MiB");
    fs::remove_all(memDir, ec);
}

// The same morvi work with a pipe on the words' side and with a file there, in
// alternating pairs: each pair's ratio of wall times, their median and range,
// so that one run slowed by the machine neither hides nor makes a difference.
void pipeFigures() {
    const auto [morvi, dir, input] = fileBench();
    if (morvi.empty()) return;
    const fs::path words = dir / "words.txt", piped = dir / "piped.txt";
    const fs::path output = dir / "output.bin", pipedOutput = dir / "piped.bin";
    const std::string exe = quoted(morvi) + " -q";
    struct Pair {
        const char* name;
        std::string file, pipe;
        std::vector<double> ratios;
    };
    Pair pairs[] = {
        {"encode file F | cat > W", exe + " encode file " + quoted(input) + " > " + quoted(words),
         exe + " encode file " + quoted(input) + " | cat > " + quoted(piped), {}},
        {"cat W | decode file -o F", exe + " decode file -o " + quoted(output) + " < " + quoted(words),
         "cat " + quoted(words) + " | " + exe + " decode file -o " + quoted(pipedOutput), {}},
    };
    constexpr int kRounds = 21;
    bool ok = runShell(pairs[0].file).ok;  // the words the decodes read, and a first run that warms the caches
    for (int round = 0; round < kRounds; ++round) {
        for (Pair& p : pairs) {
            // Which of the two goes first alternates too.
            const bool pipeFirst = round % 2 == 1;
            const Run a = runShell(pipeFirst ? p.pipe : p.file);
            const Run b = runShell(pipeFirst ? p.file : p.pipe);
            const Run& file = pipeFirst ? b : a;
            const Run& pipe = pipeFirst ? a : b;
            ok = ok && file.ok && pipe.ok;
            if (file.wall > 0) p.ratios.push_back(pipe.wall / file.wall);
        }
    }
    if (!ok || !sameFiles(words, piped) || !sameFiles(input, output) || !sameFiles(input, pipedOutput))
        std::printf("pipe: round trip FAILED\n");
    std::printf("16 MiB random file through a pipe against the same from and to a file, %d alternating pairs:\n",
                kRounds);
    for (Pair& p : pairs) {
        std::sort(p.ratios.begin(), p.ratios.end());
        std::printf("  %-26s %.2f x the file, range %.2f-%.2f (goal 1.2)\n", p.name, median(p.ratios),
                    p.ratios.empty() ? 0 : p.ratios.front(), p.ratios.empty() ? 0 : p.ratios.back());
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
}

void largeFigures() {
    const fs::path morvi = morviPath();
    if (morvi.empty()) return;
    const fs::path dir = benchFolder();
    memoryFigures(quoted(morvi), dir, std::uint64_t{1} << 30, "1 GiB");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

// A text of random Base64 digits, with a line break at its end.
void writeBase64Text(const fs::path& path, std::uint64_t digits) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::ofstream out(path, std::ios::binary);
    std::mt19937_64 rng(7);
    std::vector<char> block(1 << 20);
    for (std::uint64_t done = 0; done < digits;) {
        for (std::size_t i = 0; i < block.size(); i += 8)
            for (std::uint64_t w = rng(), k = 0; k < 8; ++k, w >>= 6) block[i + k] = kDigits[w & 63];
        const std::uint64_t n = std::min<std::uint64_t>(digits - done, block.size());
        out.write(block.data(), static_cast<std::streamsize>(n));
        done += n;
    }
    out.put('\n');
}

// The digits of a 256 MiB Base64 text there and back through standard input and
// output, and a 1 GiB text in a format held whole refused: time and peak memory.
void textFigures() {
    const fs::path morvi = morviPath(true);
    if (morvi.empty()) return;
    const fs::path dir = benchFolder();
    const fs::path text = dir / "text.b64", words = dir / "text.words", back = dir / "back.b64";
    const fs::path huge = dir / "huge.txt";
    writeBase64Text(text, std::uint64_t{256} << 20);
    const std::string exe = quoted(morvi) + " -q";
    const Run enc = runShell(exe + " encode base64 -c < " + quoted(text) + " > " + quoted(words));
    const Run dec = runShell(exe + " decode base64 -c < " + quoted(words) + " > " + quoted(back));
    const bool same = enc.ok && dec.ok && sameFiles(text, back);
    std::printf("256 MiB Base64 text, standard input to standard output (goal: peak under 32 MiB):\n");
    std::printf("  morvi encode base64 -c  %.2f s, peak %.1f MiB\n", enc.wall, enc.peakKiB / 1024.0);
    std::printf("  morvi decode base64 -c  %.2f s, peak %.1f MiB%s\n", dec.wall, dec.peakKiB / 1024.0,
                same ? "" : "  ROUND TRIP FAILED");
    std::error_code ec;
    for (const fs::path& p : {text, words, back}) fs::remove(p, ec);
    // A file of 1 GiB that takes no disk: every byte 0, a character as good as any.
    { std::ofstream(huge, std::ios::binary).flush(); }
    fs::resize_file(huge, std::uint64_t{1} << 30, ec);
    const Run refused = runShell(exe + " encode unicode < " + quoted(huge) + " > /dev/null 2>&1");
    std::printf("1 GiB unicode text refused (goal: peak under 32 MiB): %.2f s, peak %.1f MiB%s\n", refused.wall,
                refused.peakKiB / 1024.0, refused.ok || ec ? "  NOT REFUSED" : "");
    fs::remove_all(dir, ec);
}

// Run in a child by startFigures: the first library call of the process, with
// the shipped list, in microseconds on standard output.
void firstCallProbe() {
    const std::uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    char text[512];
    std::size_t size = 0;
    const auto start = std::chrono::steady_clock::now();
    const int status =
        morvi_encode(nullptr, MORVI_FORMAT_BYTES, key, sizeof key, MORVI_FLAG_CHECKSUM, text, sizeof text, &size, nullptr);
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.1f\n", status == MORVI_OK ? 1e6 * took : -1.0);
}

void startFigures() {
    const fs::path morvi = morviPath(true);
    if (morvi.empty()) return;
    constexpr int kRounds = 41;
    std::vector<double> ours, theirs;
    bool ok = true;
    for (int round = 0; round < kRounds; ++round) {
        const Run a = runDirect({morvi.string(), "encode", "hex", "1F"});
        const Run b = runDirect({"base64", "--version"});
        ok = ok && a.ok && b.ok;
        ours.push_back(a.wall);
        theirs.push_back(b.wall);
    }
    std::printf("start, median of %d alternating runs: morvi encode hex 1F %.2f ms, base64 --version %.2f ms, "
                "%.2f x (goal 1.5)%s\n",
                kRounds, 1e3 * median(ours), 1e3 * median(theirs), median(ours) / median(theirs),
                ok ? "" : "  A RUN FAILED");
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    std::vector<double> first;
    for (int round = 0; round < 11 && !ec; ++round) {
        FILE* child = ::popen((quoted(self) + " first-call-probe").c_str(), "r");
        double us = -1;
        if (child && std::fscanf(child, "%lf", &us) != 1) us = -1;
        if (child) ::pclose(child);
        if (us >= 0) first.push_back(us);
    }
    std::printf("the library's first call on the shipped list (a 16-byte morvi_encode in a fresh process), median "
                "of %zu: %.0f us (goal 1000)\n", first.size(), median(first));
}

// One command line of a pair that runs alternately with its reference.
struct Timed {
    Timed(std::string line, fs::path written = {}) : command(std::move(line)), output(std::move(written)) {}
    std::string command;
    fs::path output;  // the file it writes, removed before each run (untimed)
    std::vector<double> wall, processor;
};

// Runs each pair in turn, round after round, so that a figure and its reference
// see the same machine; false when a run failed. A command's output file is
// removed before it runs, so that no run pays for cutting off what another wrote.
bool alternate(std::vector<Timed>& commands, int rounds) {
    bool ok = true;
    for (int round = 0; round < rounds; ++round)
        for (Timed& t : commands) {
            std::error_code ec;
            if (!t.output.empty()) fs::remove(t.output, ec);
            const Run r = runShell(t.command);
            ok = ok && r.ok;
            t.wall.push_back(r.wall);
            t.processor.push_back(r.processor);
        }
    return ok;
}

void printPair(const char* what, const Timed& ours, const char* reference, const Timed& theirs, double goal) {
    const double ratio = median(ours.wall) / median(theirs.wall);
    std::printf("  %-34s %.3f s (processor %.3f s), %-26s %.3f s (%.3f s): %.2f x (goal %.1f)%s\n", what,
                median(ours.wall), median(ours.processor), reference, median(theirs.wall), median(theirs.processor),
                ratio, goal, ratio <= goal ? "" : "  MISSED");
}

// Every speed goal of the command line beside its reference in one run: wall
// time (processor time in brackets), medians of alternating runs.
void goalFigures() {
    const fs::path morvi = morviPath(true);
    if (morvi.empty()) return;
    const fs::path dir = benchFolder();
    const fs::path input = dir / "input.bin", words = dir / "words.txt", b64 = dir / "input.b64";
    const fs::path small = dir / "small.bin", hexWords = dir / "hex.words", smallB64 = dir / "small.b64";
    const fs::path b64Words = dir / "b64.words";
    writeRandomFile(input, 16u << 20);
    writeRandomFile(small, 3u << 20);  // a multiple of three: Base64 with no padding
    const std::string exe = quoted(morvi) + " -q";
    bool ok = runShell(exe + " encode file " + quoted(input) + " > " + quoted(words)).ok;
    ok = ok && runShell("base64 -w0 " + quoted(input) + " > " + quoted(b64)).ok;
    ok = ok && runShell("basenc --base16 -w0 " + quoted(small) + " | " + exe + " encode hex > " + quoted(hexWords)).ok;
    ok = ok && runShell("base64 -w0 " + quoted(small) + " > " + quoted(smallB64)).ok;
    ok = ok && runShell(exe + " encode base64 < " + quoted(smallB64) + " > " + quoted(b64Words)).ok;
    if (!ok) {
        std::printf("goals: the inputs could not be made (base64, basenc and morvi are needed)\n");
        return;
    }
    // Each command writes a new file of its own.
    const auto toFile = [&](std::vector<Timed>& list, const std::string& command) {
        const fs::path out = dir / ("out" + std::to_string(list.size()));
        list.emplace_back(command + " > " + quoted(out), out);
    };
    std::vector<Timed> c;
    toFile(c, exe + " decode file < " + quoted(words));
    toFile(c, "base64 -d < " + quoted(b64));
    c.emplace_back(exe + " decode file < " + quoted(words) + " > /dev/null");
    c.emplace_back("base64 -d < " + quoted(b64) + " > /dev/null");
    toFile(c, exe + " decode hex < " + quoted(hexWords));
    toFile(c, "basenc --base16 -w0 < " + quoted(small));
    toFile(c, exe + " encode base64 < " + quoted(smallB64));
    toFile(c, "base64 -d < " + quoted(smallB64));
    toFile(c, exe + " decode base64 < " + quoted(b64Words));
    toFile(c, "base64 -w0 < " + quoted(small));
    // Each goal's pair alternates on its own, after what the pairs before wrote
    // has gone to the disk: no pair's runs share the machine with another's writes.
    constexpr int kRounds = 11;
    for (std::size_t pair = 0; pair + 1 < c.size(); pair += 2) {
        ::sync();
        std::vector<Timed> two(c.begin() + static_cast<std::ptrdiff_t>(pair),
                               c.begin() + static_cast<std::ptrdiff_t>(pair) + 2);
        ok = alternate(two, kRounds) && ok;
        std::copy(two.begin(), two.end(), c.begin() + static_cast<std::ptrdiff_t>(pair));
    }
    std::printf("goals, median of %d alternating runs of each pair (16 MiB file; 3 MiB for hex and Base64), wall "
                "time:\n",
                kRounds);
    printPair("morvi decode file > file", c[0], "base64 -d > file", c[1], 1.3);
    printPair("morvi decode file > /dev/null", c[2], "base64 -d > /dev/null", c[3], 1.3);
    printPair("morvi decode hex", c[4], "basenc --base16 -w0", c[5], 1.5);
    printPair("morvi encode base64", c[6], "base64 -d", c[7], 2.0);
    printPair("morvi decode base64", c[8], "base64 -w0", c[9], 2.0);
    if (!ok) std::printf("goals: a run FAILED\n");
    std::error_code ec;
    fs::remove_all(dir, ec);
}

morvi::bench::Register reg("cli", cliFigures);
morvi::bench::Register pipe("pipe", pipeFigures);
morvi::bench::Register goals("goals", goalFigures);
morvi::bench::Register start("start", startFigures);
morvi::bench::Register probe("first-call-probe", firstCallProbe, /*onlyWhenNamed=*/true);
morvi::bench::Register text("text", textFigures, /*onlyWhenNamed=*/true);
morvi::bench::Register large("large", largeFigures, /*onlyWhenNamed=*/true);

}  // namespace
