// The library's one-call encode and decode beside its streaming calls, on an
// 8 MiB payload of random bytes: the processor time of each (best of three)
// and the peak memory each adds to the payload, measured in a child process
// of its own so that one figure does not hide another.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/bench.h"
#include "morvi/morvi.h"

namespace {

constexpr std::size_t kPayload = 8u << 20;
constexpr std::size_t kPiece = 64u << 10;

std::vector<unsigned char> randomBytes(std::size_t n) {
    std::mt19937_64 rng(19);
    std::vector<unsigned char> bytes(n);
    for (std::size_t i = 0; i < n; i += 8) {
        const std::uint64_t v = rng();
        for (std::size_t k = 0; k < 8 && i + k < n; ++k) bytes[i + k] = static_cast<unsigned char>(v >> (8 * k));
    }
    return bytes;
}

// Each returns the size of its output (0 on failure). The streams keep only a
// piece of output at a time, as a program writing to a file would.
std::size_t oneCallEncode(const std::vector<unsigned char>& payload) {
    char* words = nullptr;
    std::size_t size = 0;
    if (morvi_encode_alloc(nullptr, MORVI_FORMAT_BYTES, payload.data(), payload.size(), 0, &words, &size, nullptr))
        return 0;
    morvi_free(words);
    return size;
}

std::size_t oneCallDecode(const std::string& words) {
    void* bytes = nullptr;
    std::size_t size = 0;
    if (morvi_decode_alloc(nullptr, MORVI_FORMAT_BYTES, words.data(), words.size(), 0, &bytes, &size, nullptr))
        return 0;
    morvi_free(bytes);
    return size;
}

std::size_t streamEncode(const std::vector<unsigned char>& payload) {
    morvi_stream_encoder* enc = nullptr;
    if (morvi_stream_encoder_create(nullptr, &enc, nullptr) ||
        morvi_stream_encoder_begin(enc, 0, payload.size(), 0, nullptr))
        return 0;
    std::vector<char> piece(kPiece);
    std::size_t total = 0;
    morvi_in_buffer in{payload.data(), payload.size(), 0};
    while (in.pos < in.size) {
        morvi_out_buffer out{piece.data(), piece.size(), 0};
        if (morvi_stream_encode(enc, &in, &out, nullptr)) return 0;
        total += out.pos;
    }
    for (std::size_t remaining = 1; remaining > 0;) {
        morvi_out_buffer out{piece.data(), piece.size(), 0};
        if (morvi_stream_encode_finish(enc, &out, &remaining, nullptr)) return 0;
        total += out.pos;
    }
    morvi_stream_encoder_free(enc);
    return total;
}

std::size_t streamDecode(const std::string& words) {
    morvi_stream_decoder* dec = nullptr;
    if (morvi_stream_decoder_create(nullptr, &dec, nullptr) || morvi_stream_decoder_begin(dec, 0, nullptr)) return 0;
    std::vector<char> piece(kPiece);
    std::size_t total = 0;
    morvi_in_buffer in{words.data(), words.size(), 0};
    while (in.pos < in.size) {
        morvi_out_buffer out{piece.data(), piece.size(), 0};
        if (morvi_stream_decode(dec, &in, &out, nullptr)) return 0;
        total += out.pos;
    }
    for (std::size_t remaining = 1; remaining > 0;) {
        morvi_out_buffer out{piece.data(), piece.size(), 0};
        if (morvi_stream_decode_finish(dec, &out, &remaining, nullptr)) return 0;
        total += out.pos;
    }
    morvi_stream_decoder_free(dec);
    return total;
}

long residentKiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// The memory fn adds at its peak, in whole MiB rounded up: run in a child,
// whose peak less what it held when it began.
template <class Fn>
double addedMiB(Fn&& fn) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        const long before = residentKiB();
        const bool ok = fn() != 0;
        rusage self{};
        ::getrusage(RUSAGE_SELF, &self);
        const long added = self.ru_maxrss - before;
        ::_exit(ok ? static_cast<int>(std::min<long>(added / 1024 + 1, 250)) : 255);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
    return WEXITSTATUS(status);
}

void apiFigures() {
    const std::vector<unsigned char> payload = randomBytes(kPayload);
    char* encoded = nullptr;
    std::size_t encodedSize = 0;
    if (morvi_encode_alloc(nullptr, MORVI_FORMAT_BYTES, payload.data(), payload.size(), 0, &encoded, &encodedSize,
                           nullptr)) {
        std::printf("api: encode FAILED\n");
        return;
    }
    const std::string words(encoded, encodedSize);
    morvi_free(encoded);
    const double mib = payload.size() / 1048576.0, wordsMiB = words.size() / 1048576.0;

    const double encOne = morvi::bench::bestSeconds(3, [&] { oneCallEncode(payload); });
    const double encStream = morvi::bench::bestSeconds(3, [&] { streamEncode(payload); });
    const double decOne = morvi::bench::bestSeconds(3, [&] { oneCallDecode(words); });
    const double decStream = morvi::bench::bestSeconds(3, [&] { streamDecode(words); });
    std::printf("api, %.0f MiB of bytes (%.1f MiB of words), processor time: encode one call %.3f s, "
                "streaming %.3f s (%.2fx); decode one call %.3f s, streaming %.3f s (%.2fx) (goal: at most 1.5x)\n",
                mib, wordsMiB, encOne, encStream, encOne / encStream, decOne, decStream, decOne / decStream);
    // The input is held before the call begins; the output and what the call
    // needs besides come on top of it.
    std::printf("api, peak memory, input included, MiB: encode one call %.0f, streaming %.0f; "
                "decode one call %.0f, streaming %.0f (goal for one call: at most twice input plus output, "
                "%.0f MiB)\n",
                mib + addedMiB([&] { return oneCallEncode(payload); }), mib + addedMiB([&] { return streamEncode(payload); }),
                wordsMiB + addedMiB([&] { return oneCallDecode(words); }),
                wordsMiB + addedMiB([&] { return streamDecode(words); }), 2 * (mib + wordsMiB));
}

morvi::bench::Register reg("api", apiFigures);

}  // namespace
