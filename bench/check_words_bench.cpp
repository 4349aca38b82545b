// Check words against the mistakes people make: for each kind of mistake, line
// length, number of check words (0: the CRC-8 alone) and one or two mistakes,
// how often the line written comes back (corrected), how often something else
// does (false), and how often the line is refused with nothing certain. Then
// the lines accepted as other data with status 0, the speed of encode and
// decode with and without check words, and the time to find a fix.
//
//   bench checkwords                  200 trials a cell (20 at 1000 words)
//   MORVI_BENCH_TRIALS=2000 MORVI_BENCH_LONG_TRIALS=2000 bench checkwords
//   MORVI_BENCH_THREADS=4 (the default); MORVI_BENCH_SHOW_FALSE=1 prints each
//   false certain fix on standard error
//   bench accept                      a million lines for each k (0, 2, 3, 4)
//                                     with one or two mistakes of any kind,
//                                     decoded: how many give other data with
//                                     status 0 (MORVI_BENCH_LINES for each k)
//
// Through the public calls, as a program that embeds Morvi makes them; the
// lines are typed with MORVI_FLAG_TOLERANT, as a person's would be read.
//
// Corrected: with check words, the one fix offered is certain and is the line
// written (or the mistake left the data as it was); with k = 0, the first
// line proposed is the line written. False: status 0 with other data, or a
// certain fix (k = 0: a first proposal) that is another line. Refused: the
// rest (no proposal, several with none certain, or k = 0 lines that the CRC-8
// cannot tell apart).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench.h"
#include "morvi/morvi.h"

namespace {

using Words = std::vector<std::string>;

Words split(const std::string& line) {
    Words words;
    for (std::size_t start = 0;;) {
        const std::size_t end = line.find(' ', start);
        words.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return words;
        start = end + 1;
    }
}

std::string join(const Words& words) {
    std::string line;
    for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
    return line;
}

std::string listWord(std::size_t slot) { return morvi_word_list_word(nullptr, slot, nullptr); }

// The words of the shipped list within two edits of each word, found once.
const std::vector<std::vector<std::string>>& similarWords() {
    static const std::vector<std::vector<std::string>> similar = [] {
        std::vector<std::vector<std::string>> out(1024);
        std::vector<std::string> words;
        for (std::size_t i = 0; i < 1024; ++i) words.push_back(listWord(i));
        const auto distance = [](const std::string& a, const std::string& b) {
            std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
            for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
            for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
            for (std::size_t i = 1; i <= a.size(); ++i)
                for (std::size_t j = 1; j <= b.size(); ++j) {
                    d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
                    if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
                }
            return d[a.size()][b.size()];
        };
        for (std::size_t i = 0; i < 1024; ++i)
            for (std::size_t j = 0; j < 1024; ++j)
                if (i != j && distance(words[i], words[j]) <= 2) out[i].push_back(words[j]);
        return out;
    }();
    return similar;
}

std::size_t slotOf(const std::string& word) {
    for (std::size_t i = 0; i < 1024; ++i)
        if (listWord(i) == word) return i;
    return 0;
}

// A word without its mark, and the mark it had.
std::string bare(const std::string& w) { return !w.empty() && w[0] == '+' ? w.substr(1) : w; }
std::string markOf(const std::string& w) { return !w.empty() && w[0] == '+' ? "+" : ""; }

using Rng = std::mt19937_64;
using Mistake = void (*)(Rng&, Words&);

struct Kind {
    const char* name;
    Mistake make;
};

// One letter of a random word: 0 mistyped, 1 dropped, 2 doubled, 3 swapped with the next.
void letterMistake(Rng& rng, Words& w, unsigned how) {
    std::string& t = w[rng() % w.size()];
    const std::size_t start = t[0] == '+' ? 1 : 0;
    const std::size_t i = start + rng() % (t.size() - start);
    switch (how) {
        case 0: t[i] = static_cast<char>('a' + (t[i] - 'a' + 1 + rng() % 25) % 26); break;
        case 1: if (t.size() - start > 1) t.erase(i, 1); break;
        case 2: t.insert(i, 1, t[i]); break;
        default: if (i + 1 < t.size()) std::swap(t[i], t[i + 1]); break;
    }
}

const Kind kKinds[] = {
    {"letter typo", [](Rng& rng, Words& w) { letterMistake(rng, w, static_cast<unsigned>(rng() % 4)); }},
    {"similar word", [](Rng& rng, Words& w) {
         std::string& t = w[rng() % w.size()];
         const std::vector<std::string>& near = similarWords()[slotOf(bare(t))];
         if (!near.empty()) t = markOf(t) + near[rng() % near.size()];
     }},
    {"random word", [](Rng& rng, Words& w) {
         std::string& t = w[rng() % w.size()];
         t = markOf(t) + listWord(rng() % 1024);
     }},
    {"swapped neighbours", [](Rng& rng, Words& w) {
         const std::size_t i = rng() % (w.size() - 1);
         std::swap(w[i], w[i + 1]);
     }},
    {"missing word", [](Rng& rng, Words& w) { w.erase(w.begin() + static_cast<std::ptrdiff_t>(rng() % w.size())); }},
    {"extra word", [](Rng& rng, Words& w) {
         w.insert(w.begin() + static_cast<std::ptrdiff_t>(rng() % (w.size() + 1)), listWord(rng() % 1024));
     }},
    {"run together", [](Rng& rng, Words& w) {
         const std::size_t i = rng() % (w.size() - 1);
         w[i] += bare(w[i + 1]);
         w.erase(w.begin() + static_cast<std::ptrdiff_t>(i) + 1);
     }},
    {"split", [](Rng& rng, Words& w) {
         const std::size_t i = rng() % w.size();
         const std::size_t start = w[i][0] == '+' ? 1 : 0;
         if (w[i].size() < start + 2) return;
         const std::size_t cut = start + 1 + rng() % (w[i].size() - start - 1);
         w.insert(w.begin() + static_cast<std::ptrdiff_t>(i) + 1, w[i].substr(cut));
         w[i].resize(cut);
     }},
};

enum Outcome { Corrected, False, Refused };

struct Tally {
    std::atomic<long> count[3] = {0, 0, 0};
    std::atomic<long> otherData{0};  // status 0 with other data
};

// The bytes of a file that give about `words` words, check words included.
std::size_t bytesFor(std::size_t words, unsigned k) {
    const std::size_t data = words - k;
    return data * 10 >= 13 ? (data * 10 - 13) / 8 + 1 : 1;
}

// A random payload of about `words` words written with k check words (0: the
// CRC-8 alone), and the line typed with `mistakes` mistakes of a kind.
struct Typed {
    std::string bytes, sent, typed;
};

Typed typedLine(Rng& rng, const Kind& kind, std::size_t words, unsigned k, int mistakes) {
    Typed t;
    t.bytes.assign(bytesFor(words, k), '\0');
    for (char& c : t.bytes) c = static_cast<char>(rng());
    const unsigned flags = k ? MORVI_FLAG_CHECK_WORDS(k) : MORVI_FLAG_CHECKSUM;
    char* made = nullptr;
    std::size_t size = 0;
    morvi_encode_alloc(nullptr, MORVI_FORMAT_BYTES, t.bytes.data(), t.bytes.size(), flags, &made, &size, nullptr);
    t.sent.assign(made, size);
    morvi_free(made);
    Words w = split(t.sent);
    for (int m = 0; m < mistakes; ++m) kind.make(rng, w);
    t.typed = join(w);
    return t;
}

constexpr unsigned kRead = MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT;

// Whether the typed line decodes with status 0 to other data than was sent.
bool otherData(const Typed& t) {
    void* out = nullptr;
    std::size_t size = 0;
    if (morvi_decode_alloc(nullptr, MORVI_FORMAT_BYTES, t.typed.data(), t.typed.size(), kRead, &out, &size, nullptr) !=
        MORVI_OK)
        return false;
    const bool other = std::string(static_cast<char*>(out), size) != t.bytes;
    morvi_free(out);
    return other;
}

Outcome trial(Rng& rng, const Kind& kind, std::size_t words, unsigned k, int mistakes, Tally& tally) {
    const Typed line = typedLine(rng, kind, words, k, mistakes);
    const std::string& bytes = line.bytes;
    const std::string& sent = line.sent;
    const std::string& typed = line.typed;
    const unsigned read = kRead;
    std::size_t size = 0;
    void* out = nullptr;
    if (morvi_decode_alloc(nullptr, MORVI_FORMAT_BYTES, typed.data(), typed.size(), read, &out, &size, nullptr) ==
        MORVI_OK) {
        const bool same = std::string(static_cast<char*>(out), size) == bytes;
        morvi_free(out);
        if (!same) ++tally.otherData;
        return same ? Corrected : False;
    }
    morvi_suggestions* help = nullptr;
    morvi_decode_suggest(nullptr, MORVI_FORMAT_BYTES, typed.data(), typed.size(), read, &help, nullptr);
    Outcome outcome = Refused;
    if (k == 0) {
        // Lines the CRC-8 cannot tell apart are offered as none likelier: refused.
        if (morvi_suggestions_count(help) > 0 && !morvi_suggestions_unsettled(help))
            outcome = morvi_suggestions_line(help, 0, nullptr) == sent ? Corrected : False;
    } else if (morvi_suggestions_count(help) == 1 && morvi_suggestions_certain(help, 0)) {
        outcome = morvi_suggestions_line(help, 0, nullptr) == sent ? Corrected : False;
        // MORVI_BENCH_SHOW_FALSE=1: each false certain fix on standard error, to look into.
        if (outcome == False && std::getenv("MORVI_BENCH_SHOW_FALSE"))
            std::fprintf(stderr, "false certain fix (%s, k=%u)\n  sent  %s\n  typed %s\n  fix   %s\n  %s\n", kind.name, k,
                         sent.c_str(), typed.c_str(), morvi_suggestions_line(help, 0, nullptr),
                         morvi_suggestions_change(help, 0, nullptr));
    }
    morvi_suggestions_free(help);
    return outcome;
}

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

double percent(long n, long of) { return of ? 100.0 * static_cast<double>(n) / static_cast<double>(of) : 0.0; }

void mistakeTable(long shortTrials, long longTrials, unsigned threads) {
    const std::size_t lengths[] = {13, 27, 100, 1000};
    std::printf("checkwords: %ld trials a cell (%ld at 1000 words), %u threads; corrected / false / refused, in %%\n",
                shortTrials, longTrials, threads);
    long otherData[5] = {}, lines[5] = {};
    for (const int mistakes : {1, 2}) {
        std::printf("\n%d mistake%s          ", mistakes, mistakes == 1 ? " " : "s");
        for (const std::size_t n : lengths) std::printf("| %-28zu", n);
        std::printf("\n");
        for (const Kind& kind : kKinds)
            for (const unsigned k : {0u, 2u, 3u, 4u}) {
                std::printf("%-18s k=%u ", kind.name, k);
                for (const std::size_t n : lengths) {
                    const long trials = n >= 1000 ? longTrials : shortTrials;
                    Tally tally;
                    std::atomic<long> next{0};
                    std::vector<std::thread> pool;
                    for (unsigned t = 0; t < threads; ++t)
                        pool.emplace_back([&, t] {
                            Rng rng(1000003ull * n + 7919ull * k + 31ull * mistakes + t + 17 * (&kind - kKinds));
                            while (next++ < trials) ++tally.count[trial(rng, kind, n, k, mistakes, tally)];
                        });
                    for (std::thread& t : pool) t.join();
                    std::printf("| %8.2f %8.2f %8.2f ", percent(tally.count[Corrected], trials),
                                percent(tally.count[False], trials), percent(tally.count[Refused], trials));
                    otherData[k] += tally.otherData;
                    lines[k] += trials;
                }
                std::printf("\n");
                std::fflush(stdout);
            }
    }
    std::printf("\nother data accepted with status 0:");
    for (const unsigned k : {0u, 2u, 3u, 4u})
        std::printf("  k=%u %ld in %ld (%.4f %%)", k, otherData[k], lines[k], percent(otherData[k], lines[k]));
    std::printf("\n");
}

void speedFigures() {
    Rng rng(5);
    for (const std::size_t words : {27u, 1000u}) {
        for (const unsigned k : {0u, 4u}) {
            std::string bytes(bytesFor(words, 4), '\0');
            for (char& c : bytes) c = static_cast<char>(rng());
            const unsigned flags = k ? MORVI_FLAG_CHECK_WORDS(k) : MORVI_FLAG_CHECKSUM;
            std::vector<char> line(morvi_encode_bound(nullptr, MORVI_FORMAT_BYTES, bytes.size(), flags));
            std::vector<char> back(line.size() + 1024);
            std::size_t size = 0, got = 0;
            constexpr int kRounds = 200;
            const double enc = morvi::bench::bestSeconds(3, [&] {
                for (int i = 0; i < kRounds; ++i)
                    morvi_encode(nullptr, MORVI_FORMAT_BYTES, bytes.data(), bytes.size(), flags, line.data(), line.size(),
                                 &size, nullptr);
            });
            const double dec = morvi::bench::bestSeconds(3, [&] {
                for (int i = 0; i < kRounds; ++i)
                    morvi_decode(nullptr, MORVI_FORMAT_BYTES, line.data(), size, MORVI_FLAG_TOLERANT, back.data(),
                                 back.size(), &got, nullptr);
            });
            std::printf("checkwords speed: %4zu words, k=%u: encode %8.1f us, decode (tolerant) %8.1f us a line\n", words,
                        k, 1e6 * enc / kRounds, 1e6 * dec / kRounds);
        }
    }
    // The time to find a fix (processor time of morvi_decode_suggest): lines
    // with one and with two mistakes of every kind, for each k.
    const long fixLines = std::max(1L, envNumber("MORVI_BENCH_FIX_LINES", 10));
    for (const std::size_t words : {27u, 1000u})
        for (const unsigned k : {2u, 3u, 4u}) {
            double total = 0, worst = 0;
            long lines = 0;
            const char* slowest = "";
            for (const Kind& kind : kKinds)
                for (const int mistakes : {1, 2})
                    for (long i = 0; i < fixLines; ++i, ++lines) {
                        const Typed t = typedLine(rng, kind, words, k, mistakes);
                        const std::clock_t start = std::clock();
                        morvi_suggestions* help = nullptr;
                        morvi_decode_suggest(nullptr, MORVI_FORMAT_BYTES, t.typed.data(), t.typed.size(), kRead, &help,
                                             nullptr);
                        const double took = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
                        morvi_suggestions_free(help);
                        total += took;
                        if (took > worst) worst = took, slowest = kind.name;
                    }
            std::printf("checkwords fix: %4zu words, k=%u: %8.3f ms on average, %8.3f ms at most (%s; %ld lines)\n",
                        words, k, 1e3 * total / static_cast<double>(lines), 1e3 * worst, slowest, lines);
        }
}

// Lines with one or two mistakes of any kind, at any length and k, decoded as
// a program decodes them: how many give other data with status 0.
void acceptFigures() {
    morvi_word_list_shipped();
    similarWords();
    const long lines = std::max(1L, envNumber("MORVI_BENCH_LINES", 1000000));
    const unsigned threads = static_cast<unsigned>(std::max(1L, envNumber("MORVI_BENCH_THREADS", 4)));
    const std::size_t lengths[] = {13, 27, 100, 1000};
    const unsigned ks[] = {0, 2, 3, 4};
    std::atomic<long> other[4] = {0, 0, 0, 0}, tried[4] = {0, 0, 0, 0};
    std::atomic<long> next{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t)
        pool.emplace_back([&, t] {
            Rng rng(977ull + t);
            for (long i; (i = next++) < 4 * lines;) {
                const std::size_t ki = static_cast<std::size_t>(i % 4);
                // Most lines short, as people type them; one in 16 of 1000 words.
                const std::size_t words = lengths[rng() % 16 == 0 ? 3 : rng() % 3];
                const Kind& kind = kKinds[rng() % std::size(kKinds)];
                const Typed line = typedLine(rng, kind, words, ks[ki], 1 + static_cast<int>(rng() % 2));
                ++tried[ki];
                if (otherData(line)) ++other[ki];
            }
        });
    for (std::thread& t : pool) t.join();
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("accept: %ld lines for each k, with one or two mistakes of any kind, %u threads, %.0f s\n",
                lines, threads, took);
    std::printf("other data accepted with status 0:");
    for (std::size_t i = 0; i < 4; ++i)
        std::printf("  k=%u %ld in %ld (%.4f %%)", ks[i], other[i].load(), tried[i].load(),
                    percent(other[i], tried[i]));
    std::printf("\n");
}

void checkWordsFigures() {
    morvi_word_list_shipped();
    similarWords();
    const long trials = std::max(1L, envNumber("MORVI_BENCH_TRIALS", 200));
    const long longTrials = std::max(1L, envNumber("MORVI_BENCH_LONG_TRIALS", std::max(1L, trials / 10)));
    const unsigned threads = static_cast<unsigned>(std::max(1L, envNumber("MORVI_BENCH_THREADS", 4)));
    speedFigures();
    mistakeTable(trials, longTrials, threads);
}

morvi::bench::Register reg("checkwords", checkWordsFigures, /*onlyWhenNamed=*/true);
morvi::bench::Register accept("accept", acceptFigures, /*onlyWhenNamed=*/true);

// Without check words, the CRC-8 alone: per kind of mistake and line length,
// how often the first corrected line offered is the line written, how often a
// wrong line is offered first or the line is taken as other data with status
// 0, how often the library says that the CRC-8 cannot tell which of the lines
// that verify is meant (unsettled), and how often nothing verifies (refused).
//
//   bench crcalone                 2000 trials a cell
//   MORVI_BENCH_TRIALS=200 MORVI_BENCH_THREADS=4 bench crcalone
enum PlainOutcome { TrueFirst, WrongOffered, Unsettled, Nothing };

PlainOutcome plainTrial(Rng& rng, const Kind& kind, std::size_t words) {
    std::string bytes(bytesFor(words, 0), '\0');
    for (char& c : bytes) c = static_cast<char>(rng());
    char* made = nullptr;
    std::size_t size = 0;
    morvi_encode_alloc(nullptr, MORVI_FORMAT_BYTES, bytes.data(), bytes.size(), MORVI_FLAG_CHECKSUM, &made, &size,
                       nullptr);
    Words w = split(std::string(made, size));
    morvi_free(made);
    kind.make(rng, w);
    const std::string typed = join(w);
    const unsigned read = MORVI_FLAG_CHECKSUM | MORVI_FLAG_TOLERANT;
    // Whether a line gives the bytes written (a line may differ from the one
    // written only in the zero fill after them).
    const auto same = [&](const char* line, std::size_t length) {
        void* out = nullptr;
        std::size_t got = 0;
        if (morvi_decode_alloc(nullptr, MORVI_FORMAT_BYTES, line, length, read, &out, &got, nullptr) != MORVI_OK)
            return false;
        const bool equal = std::string(static_cast<char*>(out), got) == bytes;
        morvi_free(out);
        return equal;
    };
    morvi_suggestions* help = nullptr;
    if (morvi_decode_suggest(nullptr, MORVI_FORMAT_BYTES, typed.data(), typed.size(), read, &help, nullptr) ==
        MORVI_OK) {
        morvi_suggestions_free(help);
        return same(typed.data(), typed.size()) ? TrueFirst : WrongOffered;
    }
    PlainOutcome outcome = Nothing;
    if (morvi_suggestions_unsettled(help)) {
        outcome = Unsettled;
    } else if (morvi_suggestions_count(help) > 0) {
        std::size_t length = 0;
        const char* first = morvi_suggestions_line(help, 0, &length);
        outcome = same(first, length) ? TrueFirst : WrongOffered;
    }
    morvi_suggestions_free(help);
    return outcome;
}

// The kinds of kKinds, with each letter mistake apart.
const Kind kLetterKinds[] = {
    {"letter mistyped", [](Rng& rng, Words& w) { letterMistake(rng, w, 0); }},
    {"letter dropped", [](Rng& rng, Words& w) { letterMistake(rng, w, 1); }},
    {"letter doubled", [](Rng& rng, Words& w) { letterMistake(rng, w, 2); }},
    {"letters swapped", [](Rng& rng, Words& w) { letterMistake(rng, w, 3); }},
};

void plainRepairFigures() {
    morvi_word_list_shipped();
    similarWords();
    const long trials = std::max(1L, envNumber("MORVI_BENCH_TRIALS", 2000));
    const unsigned threads = static_cast<unsigned>(std::max(1L, envNumber("MORVI_BENCH_THREADS", 4)));
    std::vector<const Kind*> kinds;
    for (const Kind& k : kLetterKinds) kinds.push_back(&k);
    for (const Kind& k : kKinds)
        if (&k != &kKinds[0]) kinds.push_back(&k);
    const std::size_t lengths[] = {13, 27, 100, 1000};
    std::printf("crcalone: the CRC-8 alone, %ld trials a cell, %u threads; "
                "true line first / wrong line offered / unsettled / refused, in %%\n%-18s",
                trials, threads, "");
    for (const std::size_t n : lengths) std::printf("| %-28zu", n);
    std::printf("\n");
    for (std::size_t which = 0; which < kinds.size(); ++which) {
        const Kind& kind = *kinds[which];
        std::printf("%-18s", kind.name);
        for (const std::size_t n : lengths) {
            std::atomic<long> count[4] = {0, 0, 0, 0};
            std::atomic<long> next{0};
            std::vector<std::thread> pool;
            for (unsigned t = 0; t < threads; ++t)
                pool.emplace_back([&, t] {
                    Rng rng(1000003ull * n + 7919ull * which + t);
                    while (next++ < trials) ++count[plainTrial(rng, kind, n)];
                });
            for (std::thread& t : pool) t.join();
            std::printf("| %6.2f %6.2f %6.2f %6.2f ", percent(count[TrueFirst], trials),
                        percent(count[WrongOffered], trials), percent(count[Unsettled], trials),
                        percent(count[Nothing], trials));
            std::fflush(stdout);
        }
        std::printf("\n");
    }
}

morvi::bench::Register plain("crcalone", plainRepairFigures, /*onlyWhenNamed=*/true);

}  // namespace
