#include "core/stream_decoder.h"

// Long stretches of words are read in parts on several cores where the system
// has threads that a library may start (not in WebAssembly, nor on Windows,
// whose window reads what a person types).
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#define MORVI_LEAN_PARTS 1
#else
#define MORVI_LEAN_PARTS 0
#endif

#include <atomic>
#include <bit>
#include <cstring>

#if MORVI_LEAN_PARTS
#include <pthread.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#endif

#include "core/simd.h"

namespace morvi {

// Words taken in registers by the fast loops: the bits read and not yet written
// (the lowest `bits` of acc) and where the next bytes go; the words taken follow
// from the bits that came in. Four bytes leave once that many are certain to be
// payload; with at most kRunHoldBits held back the accumulator never holds more
// than 32 + 20 + 10 bits.
struct DecodeRun {
    std::uint64_t acc;
    unsigned bits;
    unsigned flushAt;
    std::uint8_t* o;
    std::uint8_t* last;  // the end of the output

    void store(std::uint32_t v) {
        o[0] = static_cast<std::uint8_t>(v >> 24);
        o[1] = static_cast<std::uint8_t>(v >> 16);
        o[2] = static_cast<std::uint8_t>(v >> 8);
        o[3] = static_cast<std::uint8_t>(v);
    }
    bool room() const { return last - o >= 4; }
    // Writes what is due; false when the output has no room for it.
    bool settle() {
        while (bits >= flushAt && room()) {
            bits -= 32;
            store(static_cast<std::uint32_t>(acc >> bits));
            o += 4;
        }
        return bits < flushAt;
    }
    // One word in (room() first): four bytes are stored every time and kept only
    // when they are due, which spares a branch that no predictor gets right.
    void take(std::uint32_t slot) {
        acc = (acc << kWordBits) | slot;
        bits += kWordBits;
        const unsigned due = bits >= flushAt ? 32u : 0u;
        store(static_cast<std::uint32_t>(acc >> ((bits - 32) & 63)));
        bits -= due;
        o += due / 8;
    }
};

namespace {

using simd::kHeadMask;

std::atomic<StreamDecoder::Loop> chosenLoop{StreamDecoder::Loop::Lean};

// The lean loop: words of at most 8 bytes, each one load and one probe of the lean
// index, spaces found a block of 64 bytes at a time (so that the end of a word is
// known without waiting for the end of the one before it), and every four words
// five bytes out, which leaves the accumulator as full as it was: its fill (the
// bits that may be fill, and fewer than 8 more; at most 24 with the 40 of four
// words in 64) is set when the loop starts. Stops before the first token it
// cannot take that way, before a block when the output may not hold what its
// words make, or when fewer than 80 bytes are left (the block and the 8 bytes of
// any token that starts in it lie inside the text); the words of an unfinished
// group join the accumulator. Returns where it stopped. Works on locals, which
// the stores through the output cannot touch.
template <class Spaces>
[[gnu::always_inline]] inline const char* leanRunWith(const WordTextTable::LeanProber probe, DecodeRun& io,
                                                      const char* p, const char* end) {
    // A block holds at most 32 words, which with three waiting make 8 groups: 40
    // bytes, and 3 stored past them.
    constexpr std::ptrdiff_t kBlockRoom = 48;
    if (end - p < 80 || io.last - io.o < kBlockRoom) return p;
    std::uint64_t acc = io.acc;
    const unsigned bits = io.bits;
    std::uint8_t* o = io.o;
    std::uint8_t* const roomEnd = io.last - kBlockRoom;
    const char* const lastBlock = end - 80;
    std::uint64_t group = 0;  // the words of the group so far, 10 bits each
    unsigned inGroup = 0;
    const char* base = p;
    std::uint64_t spaces = Spaces::mask64(base);
    for (;;) {
        while (spaces == 0) {
            base += 64;
            if (base > lastBlock || o > roomEnd) goto out;
            spaces = Spaces::mask64(base);
        }
        const std::size_t length = static_cast<std::size_t>(base + std::countr_zero(spaces) - p);
        if (length > WordTextTable::kLeanLongest) break;
        std::uint32_t slot;
        if (!probe.find(Spaces::head(simd::load8(p), length), length, slot)) break;
        group = (group << kWordBits) | slot;
        spaces &= spaces - 1;
        p += length + 1;
        if (++inGroup == 4) {
            acc = (acc << 40) | group;
            simd::storeBigEndian8(o, (acc >> bits) << 24);  // five bytes at the top of eight
            o += 5;
            group = 0;
            inGroup = 0;
        }
    }
out:
    io.acc = (acc << (kWordBits * inGroup)) | group;
    io.bits = bits + kWordBits * inGroup;
    io.o = o;
    return p;
}

struct BlockSpaces {
    static std::uint64_t mask64(const char* p) { return simd::spaceMask64(p); }
    static std::uint64_t head(std::uint64_t bytes, std::size_t length) { return bytes & kHeadMask[length]; }
};

const char* leanRunBlocks(const WordTextTable::LeanProber& probe, DecodeRun& run, const char* p, const char* end) {
    return leanRunWith<BlockSpaces>(probe, run, p, end);
}

#if MORVI_SIMD_AVX2
struct Avx2Spaces {
    [[gnu::target("avx2")]] static std::uint64_t mask64(const char* p) { return simd::spaceMask64Avx2(p); }
    // The first length bytes (at most 8), without a table.
    [[gnu::target("bmi2")]] static std::uint64_t head(std::uint64_t bytes, std::size_t length) {
        return _bzhi_u64(bytes, static_cast<unsigned>(length * 8));
    }
};

// Every processor with AVX2 has BMI2, whose shifts spare the loop a register.
[[gnu::target("avx2,bmi,bmi2")]] const char* leanRunAvx2(const WordTextTable::LeanProber& probe, DecodeRun& run,
                                                const char* p, const char* end) {
    return leanRunWith<Avx2Spaces>(probe, run, p, end);
}
#endif

using LeanRun = const char* (*)(const WordTextTable::LeanProber&, DecodeRun&, const char*, const char*);

struct LeanChoice {
    LeanRun run;
    const char* name;
};

// Chosen once, by what the processor offers.
const LeanChoice& leanChoice() {
    static const LeanChoice choice = [] {
#if MORVI_SIMD_AVX2
        __builtin_cpu_init();  // in case the first decode comes before the constructors that set it up
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")) return LeanChoice{leanRunAvx2, "avx2"};
#endif
        return LeanChoice{leanRunBlocks, simd::kBlockSpacesName};
    }();
    return choice;
}

std::atomic<std::size_t> leastPart{StreamDecoder::kLeastPart};
std::atomic<std::uint64_t> inParts{0};

#if MORVI_LEAN_PARTS
// A few threads kept for the parts of long stretches of words: made on the
// first use, never freed (they wait between uses), made again in a child
// process, which has none of them. One stretch at a time: a caller that finds
// them busy reads its stretch alone.
class Helpers {
public:
    static constexpr unsigned kMostParts = 4;

    // The helpers of this process, or nullptr where the processor has one core.
    static Helpers* get() {
        static std::once_flag atFork;
        std::call_once(atFork, [] {
            ::pthread_atfork(nullptr, nullptr, [] {
                current.store(nullptr);
                making.store(false);
            });
        });
        Helpers* h = current.load();
        if (h) return h;
        const unsigned cores = std::thread::hardware_concurrency();
        if (cores < 2) return nullptr;
        // Made once: a caller that finds them being made reads alone meanwhile.
        if (making.exchange(true)) return nullptr;
        h = current.load();
        if (!h) {
            h = new (std::nothrow) Helpers(std::min(cores, kMostParts));
            if (h && !h->start()) h = nullptr;  // a thread refused: left as it is, never used
            current.store(h);
        }
        if (h) making.store(false);  // none made: never tried again
        return h;
    }
    unsigned parts() const { return 1 + static_cast<unsigned>(threads_.size()); }

    // Runs job(k) for every k below parts (at most parts()): 0 here, the
    // others on the helpers; returns once all are done, false (nothing run)
    // when another stretch has them.
    bool run(unsigned parts, const std::function<void(unsigned)>& job) {
        std::unique_lock<std::mutex> own(using_, std::try_to_lock);
        if (!own.owns_lock()) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            parts_ = parts;
            pending_ = parts - 1;
            ++round_;
        }
        wake_.notify_all();
        job(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return pending_ == 0; });
        job_ = nullptr;
        return true;
    }

private:
    explicit Helpers(unsigned parts) : wanted_(parts - 1) {}
    bool start() {
        try {
            for (unsigned k = 1; k <= wanted_; ++k) threads_.emplace_back([this, k] { serve(k); });
        } catch (...) {
            return false;
        }
        for (std::thread& t : threads_) t.detach();
        return true;
    }
    void serve(unsigned k) {
        std::uint64_t seen = 0;
        for (;;) {
            const std::function<void(unsigned)>* job;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                wake_.wait(lock, [&] { return round_ != seen; });
                seen = round_;
                if (k >= parts_) continue;
                job = job_;
            }
            (*job)(k);
            std::lock_guard<std::mutex> lock(mutex_);
            if (--pending_ == 0) done_.notify_one();
        }
    }

    static inline std::atomic<Helpers*> current{nullptr};
    static inline std::atomic<bool> making{false};
    unsigned wanted_;
    std::vector<std::thread> threads_;
    std::mutex using_;  // held by the stretch the helpers read
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    const std::function<void(unsigned)>* job_ = nullptr;
    unsigned parts_ = 0, pending_ = 0;
    std::uint64_t round_ = 0;
};

// Where a part of a long stretch starts: the first word after a space, with a
// whole number of groups of four words before it (from the stretch's start),
// and the accumulator the lean loop has there, read off the eight words before.
struct PartStart {
    const char* at;
    std::uint64_t words;  // from the stretch's start
    std::uint64_t acc;
};

// The spaces in [from, to): one a word, in a stretch the lean loop reads whole.
std::uint64_t spacesIn(const char* from, const char* to) {
    std::uint64_t n = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: -1 a space, summed in bytes for up to 255 rounds.
    const __m128i space = _mm_set1_epi8(' ');
    while (to - from >= 16) {
        __m128i sums = _mm_setzero_si128();
        for (int round = 0; round < 255 && to - from >= 16; ++round, from += 16)
            sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from)), space));
        const __m128i total = _mm_sad_epu8(sums, _mm_setzero_si128());
        n += static_cast<std::uint64_t>(_mm_cvtsi128_si64(total)) +
             static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
    }
#endif
    for (; from < to; ++from) n += *from == ' ';
    return n;
}

// The value of the word of length bytes at p, if the lean index has it.
bool leanWord(const WordTextTable::LeanProber& probe, const char* p, std::size_t length, std::uint32_t& slot) {
    return length <= WordTextTable::kLeanLongest && probe.find(simd::load8(p) & kHeadMask[length], length, slot);
}

// A part's start near `near` (and past `after`), counting the words since
// `from` (counted: the words in [from, after)); false where the words there
// are not all lean ones.
bool partStartNear(const WordTextTable::LeanProber& probe, const char* from, const char* after, std::uint64_t counted,
                   const char* near, const char* end, PartStart& part) {
    const char* q = static_cast<const char*>(std::memchr(near, ' ', static_cast<std::size_t>(end - near)));
    if (!q) return false;
    std::uint64_t words = counted + spacesIn(after, ++q);
    for (; words % 4 != 0; ++words) {
        q = static_cast<const char*>(std::memchr(q, ' ', static_cast<std::size_t>(end - q)));
        if (!q) return false;
        ++q;
    }
    if (words < 8 || end - q < 160) return false;
    // The eight words before: the lean loop's accumulator holds their values.
    const char* wordEnd = q - 1;
    std::uint64_t acc = 0;
    for (int k = 7; k >= 0; --k) {
        const char* start = wordEnd;
        while (start > from && start[-1] != ' ' && wordEnd - start <= 8) --start;
        std::uint32_t slot;
        if (!leanWord(probe, start, static_cast<std::size_t>(wordEnd - start), slot)) return false;
        const unsigned shift = kWordBits * static_cast<unsigned>(7 - k);
        if (shift < 64) acc |= std::uint64_t{slot} << shift;
        wordEnd = start - 1;
        if (start == from && k > 0) return false;
    }
    part = {q, words, acc};
    return true;
}

// Goes on from where a part's lean loop stopped to the next part's start, a
// word at a time with each byte stored alone (the next part's bytes follow);
// true when it got there with the state that part started from.
bool joinPart(const WordTextTable::LeanProber& probe, DecodeRun& run, const char*& p, unsigned fill,
              const PartStart& next, std::uint8_t* nextOut) {
    while (p < next.at) {
        const char* space = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(next.at - p)));
        if (!space) return false;
        std::uint32_t slot;
        if (!leanWord(probe, p, static_cast<std::size_t>(space - p), slot)) return false;
        if (run.o + (run.bits + kWordBits - fill) / 8 > nextOut) return false;
        run.acc = (run.acc << kWordBits) | slot;
        run.bits += kWordBits;
        while (run.bits >= fill + 8) {
            run.bits -= 8;
            *run.o++ = static_cast<std::uint8_t>(run.acc >> run.bits);
        }
        p = space + 1;
    }
    return p == next.at && run.bits == fill && run.o == nextOut && run.acc == next.acc;
}

// The lean loop over a long stretch in parts read at once, one on each core:
// cut where a group of four words starts, each part started from the state
// the words before it leave, and joined to the next only where the part
// before really ends there in that state; from the first part that does not
// (a token the lean loop stops at), what its loop left is the end. The same
// bytes and the same end as one loop over the whole stretch. Each part writes
// only below where the next starts, so the parts never touch the same bytes.
const char* leanRunParts(LeanRun lean, const WordTextTable::LeanProber& probe, DecodeRun& io, const char* p,
                         const char* end) {
    Helpers* const helpers = Helpers::get();
    const std::size_t least = leastPart.load(std::memory_order_relaxed);
    const auto total = static_cast<std::size_t>(end - p);
    unsigned parts = helpers ? std::min<std::size_t>(helpers->parts(), total / std::max<std::size_t>(least, 1)) : 1;
    if (parts < 2) return lean(probe, io, p, end);
    // The starts of the parts after the first, and the room each has.
    PartStart starts[Helpers::kMostParts];
    const char* counted = p;
    std::uint64_t words = 0;
    for (unsigned k = 1; k < parts; ++k) {
        const char* near = p + total / parts * k;
        if (near <= counted || !partStartNear(probe, p, counted, words, near, end, starts[k])) return lean(probe, io, p, end);
        counted = starts[k].at;
        words = starts[k].words;
    }
    std::uint8_t* outAt[Helpers::kMostParts + 1];
    outAt[0] = io.o;
    for (unsigned k = 1; k < parts; ++k) outAt[k] = io.o + starts[k].words / 4 * 5;
    outAt[parts] = io.last;
    if (outAt[parts - 1] + 1024 > io.last) return lean(probe, io, p, end);

    DecodeRun runs[Helpers::kMostParts];
    const char* stops[Helpers::kMostParts];
    for (unsigned k = 0; k < parts; ++k) {
        runs[k] = io;
        if (k > 0) runs[k].acc = starts[k].acc;
        runs[k].o = outAt[k];
        runs[k].last = outAt[k + 1];  // the lean loop writes below its last
    }
    const std::function<void(unsigned)> job = [&](unsigned k) {
        stops[k] = lean(probe, runs[k], k == 0 ? p : starts[k].at, end);
    };
    if (!helpers->run(parts, job)) return lean(probe, io, p, end);
    inParts.fetch_add(1, std::memory_order_relaxed);
    const unsigned fill = io.bits;
    for (unsigned k = 0; k + 1 < parts; ++k) {
        const char* at = stops[k];
        if (!joinPart(probe, runs[k], at, fill, starts[k + 1], outAt[k + 1])) {
            io = runs[k];
            io.last = outAt[parts];
            return at;
        }
    }
    io = runs[parts - 1];
    return stops[parts - 1];
}
#endif

}  // namespace

void StreamDecoder::useLoop(Loop loop) { chosenLoop.store(loop, std::memory_order_relaxed); }

void StreamDecoder::setLeastPart(std::size_t bytes) {
    leastPart.store(bytes == 0 ? kLeastPart : bytes, std::memory_order_relaxed);
}

bool StreamDecoder::partsPossible() { return MORVI_LEAN_PARTS != 0; }

std::uint64_t StreamDecoder::stretchesInParts() { return inParts.load(std::memory_order_relaxed); }

StreamDecoder::Loop StreamDecoder::loop() { return chosenLoop.load(std::memory_order_relaxed); }

const char* StreamDecoder::leanLoopName() { return leanChoice().name; }

using simd::kTailMask;
using simd::load4;
using simd::load8;
using simd::lowBytes;
using simd::packShort;
using simd::spaceBytes;
using simd::spaceMask64;

Error StreamDecoder::begin(const WordTextTable& table, std::uint32_t symbolBits, bool checksum) {
    begin(symbolBits, checksum);
    table_ = &table;
    if (token_.size() != table.longestToken()) token_.assign(table.longestToken(), '\0');
    return error_;
}

Error StreamDecoder::begin(std::uint32_t symbolBits, bool checksum) {
    table_ = nullptr;
    started_ = true;
    error_ = {};
    symbolBits_ = symbolBits;
    checksum_ = checksum;
    headerBits_ = (checksum ? 8u : 0u) + padFieldBits(symbolBits);
    holdBits_ = 0;
    words_ = 0;
    textOffset_ = 0;
    acc_ = 0;
    bits_ = 0;
    headerRead_ = false;
    stored_ = 0;
    padCount_ = 0;
    crc_ = 0;
    written_ = 0;
    symbolCount_ = 0;
    tailUnused_ = 0;
    finished_ = false;
    finalBytes_ = 0;
    tokenLength_ = 0;
    tokenOffset_ = 0;
    // Up to 39 bits of a symbol may be held back as possible fill; a byte leaves
    // before a word arrives once 7 more are held: 39 + 7 + 10 bits fit the
    // accumulator.
    if (symbolBits == 0 || symbolBits > kMaxSymbolBits) error_.status = Status::InvalidPayload;
    return error_;
}

void StreamDecoder::readHeader() {
    const unsigned fieldBits = headerBits_ - (checksum_ ? 8u : 0u);
    bits_ -= headerBits_;
    const std::uint64_t header = acc_ >> bits_;
    padCount_ = static_cast<std::uint32_t>(header & ((1u << fieldBits) - 1));
    stored_ = static_cast<std::uint32_t>(header >> fieldBits) & 0xFF;
    // The stream ends in padCount spare symbols and less than one symbol of fill:
    // bits that close to the end are not payload bits.
    holdBits_ = padCount_ * symbolBits_ + symbolBits_ - 1;
    headerRead_ = true;
}

inline void StreamDecoder::take(std::uint32_t value) {
    acc_ = (acc_ << kWordBits) | value;
    bits_ += kWordBits;
    ++words_;
    if (!headerRead_ && bits_ >= headerBits_) readHeader();
}

inline void StreamDecoder::emit(OutBuffer& out, unsigned keepBits) {
    if (!headerRead_) return;
    auto* o = static_cast<std::uint8_t*>(out.data);
    while (bits_ >= keepBits + 8 && out.pos < out.size) {
        bits_ -= 8;
        o[out.pos++] = static_cast<std::uint8_t>(acc_ >> bits_);
        ++written_;
    }
}

bool StreamDecoder::lookUp(std::string_view token, std::uint64_t offset) {
    const std::optional<std::uint32_t> slot = table_->find(token);
    if (slot && *slot < kWordValues) {
        take(*slot);
        return true;
    }
    if (slot)  // a word from slot 1024 on: the value and its place in the stream, as decodeWordStream says
        error_ = {Status::ValueOutOfRange, static_cast<std::size_t>(words_), 0, *slot};
    else
        error_ = {Status::UnknownWord, static_cast<std::size_t>(offset), token.size(), words_};
    refused_.assign(token.substr(0, token_.size()));
    return false;
}

void StreamDecoder::resolve(std::uint32_t value) {
    if (error_.status != Status::UnknownWord || value >= kWordValues || tokenLength_ > 0) return;
    error_ = {};
    take(value);
}

std::size_t StreamDecoder::decodeValues(const std::uint32_t* values, std::size_t count, OutBuffer& out) {
    if (!error_.ok() || !started_) return 0;
    if (finished_ || tokenLength_ > 0) {  // after the end, or inside a token of a text
        error_.status = Status::ByteCountMismatch;
        return 0;
    }
    const std::size_t start = out.pos;
    constexpr unsigned kRoomBits = 64 - kWordBits;
    std::size_t k = 0;
    while (k < count) {
        if (headerRead_ && holdBits_ <= kRunHoldBits && loop() != Loop::General) {
            k += takeValueRun(values + k, count - k, out);
            if (k == count) break;
        }
        // One value the careful way: the header, a full output, a value out of range.
        if (bits_ > kRoomBits) {
            emit(out, holdBits_);
            if (bits_ > kRoomBits) break;  // the output is full
        }
        if (values[k] >= kWordValues) {
            error_ = {Status::ValueOutOfRange, static_cast<std::size_t>(words_), 0, values[k]};
            break;
        }
        take(values[k]);
        ++k;
    }
    emit(out, holdBits_);
    countOut(out, start);
    return k;
}

DecodeRun StreamDecoder::startRun(OutBuffer& out) const {
    auto* const o = static_cast<std::uint8_t*>(out.data);
    return {acc_, bits_, 32 + holdBits_, o + out.pos, o + out.size};
}

void StreamDecoder::endRun(const DecodeRun& run, OutBuffer& out) {
    const auto made = static_cast<std::size_t>(run.o - (static_cast<std::uint8_t*>(out.data) + out.pos));
    words_ += (8 * std::uint64_t{made} + run.bits - bits_) / kWordBits;
    acc_ = run.acc;
    bits_ = run.bits;
    out.pos += made;
    written_ += made;
}

// Values below 1024 while the output has room; stops before the first value out
// of range. Returns the values taken.
std::size_t StreamDecoder::takeValueRun(const std::uint32_t* values, std::size_t count, OutBuffer& out) {
    std::size_t k = 0;
    // Four values are five bytes: with fewer than 25 bits held (whole bytes out,
    // at most 17 held back), they leave the accumulator as full as it was. The
    // bits that may be fill must be held first.
    if (holdBits_ <= kLeanHoldBits && count >= 4) {
        for (; k < count && bits_ < holdBits_ && values[k] < kWordValues; ++k) take(values[k]);
        emit(out, holdBits_);
        if (bits_ >= holdBits_ && bits_ < holdBits_ + 8) {
            const std::size_t taken = k;
            auto* const first = static_cast<std::uint8_t*>(out.data) + out.pos;
            const std::uint8_t* const last = static_cast<std::uint8_t*>(out.data) + out.size;
            std::uint8_t* o = first;
            std::uint64_t acc = acc_;
            const unsigned bits = bits_;
            for (; k + 4 <= count && last - o >= 8; k += 4) {
                const std::uint64_t a = values[k], b = values[k + 1], c = values[k + 2], d = values[k + 3];
                if ((a | b | c | d) >= kWordValues) break;
                acc = (acc << 40) | (a << 30) | (b << 20) | (c << 10) | d;
                // The five bytes at the top of eight stored; the three after them are
                // written over next.
                const std::uint64_t five = (acc >> bits) << 24;
                simd::storeBigEndian8(o, five);
                o += 5;
            }
            acc_ = acc;
            words_ += k - taken;
            out.pos += static_cast<std::size_t>(o - first);
            written_ += static_cast<std::uint64_t>(o - first);
        }
    }
    DecodeRun run = startRun(out);
    if (run.settle())
        for (; k < count && run.room() && values[k] < kWordValues; ++k) run.take(values[k]);
    endRun(run, out);
    return k;
}

Error StreamDecoder::decode(InBuffer& in, OutBuffer& out) {
    const std::size_t start = out.pos;
    const bool wasOk = error_.ok();
    decodeSome(in, out);
    // A refusal leaves written every byte certain so far, as the end of a piece
    // does, whichever loop read up to it.
    if (wasOk && !error_.ok()) emit(out, holdBits_);
    countOut(out, start);
    return error_;
}

Error StreamDecoder::finish(OutBuffer& out, bool& done, bool dropLineBreak) {
    const std::size_t start = out.pos;
    finishSome(out, done, dropLineBreak);
    countOut(out, start);
    if (done && error_.ok() && checksum_ && crc_ != stored_) {
        error_.status = Status::ChecksumMismatch;
    }
    return error_;
}

void StreamDecoder::countOut(const OutBuffer& out, std::size_t start) {
    if (out.pos == start) return;
    const auto* o = static_cast<const std::uint8_t*>(out.data);
    if (checksum_) crc_ = crc8Continue(crc_, {o + start, out.pos - start});
}

// The usual case at full speed: tokens the table knows, with room in the output,
// bytes going out four at a time. Stops before the first token it cannot take
// that way, or 16 bytes before the end of the text; returns where it stopped.
const char* StreamDecoder::decodeRun(const char* p, const char* end, OutBuffer& out) {
    const Loop chosen = loop();
    if (table_->hasLeanIndex() && chosen != Loop::General && holdBits_ <= kLeanHoldBits) {
        emit(out, holdBits_);
        // The first words of a stream, before the bits that may be fill are held, go
        // one at a time.
        if (bits_ < holdBits_) return p;
        if (bits_ < holdBits_ + 8) {
            DecodeRun run = startRun(out);
            const LeanRun lean = chosen == Loop::Lean ? leanChoice().run : leanRunBlocks;
#if MORVI_LEAN_PARTS
            p = parts_ ? leanRunParts(lean, table_->leanProber(), run, p, end) : lean(table_->leanProber(), run, p, end);
#else
            p = lean(table_->leanProber(), run, p, end);
#endif
            endRun(run, out);
        }
        // What the lean loop leaves (a longer or unknown token, the last bytes of the
        // text, a full output) the general one takes on.
    }
    // The prober is copied in, so that it stays in registers across the stores.
    if (table_->usualShape()) return decodeRunWith(table_->usualProber(), p, end, out);
    return decodeRunWith(table_->prober(), p, end, out);
}

// Tokens of at most 12 bytes.
template <class Probe>
const char* StreamDecoder::decodeRunWith(const Probe probe, const char* p, const char* end, OutBuffer& out) {
    DecodeRun run = startRun(out);
    if (run.settle() && end - p >= 80 && run.room()) {
        std::uint8_t* const roomEnd = run.last - 4;  // the last place four bytes can go
        // Spaces are found 64 bytes at a time, so that the end of a token is known
        // without waiting for the end of the one before it. The block and the 12
        // bytes of any token that starts in it lie inside the text.
        const char* base = p;
        std::uint64_t spaces = spaceMask64(base);
        for (;;) {
            while (spaces == 0) {
                base += 64;
                if (end - base < 80) break;
                spaces = spaceMask64(base);
            }
            if (spaces == 0) break;
            const char* const stop = base + static_cast<std::size_t>(std::countr_zero(spaces));
            const std::size_t length = static_cast<std::size_t>(stop - p);
            if (length > 12 || run.o > roomEnd) break;
            std::uint32_t slot;
            if (!probe.find(load8(p) & kHeadMask[length], load4(p + 8) & kTailMask[length], length, slot)) break;
            run.take(slot);
            spaces &= spaces - 1;
            p = stop + 1;
        }
    }
    if (run.bits < run.flushAt) {
        while (end - p >= 16 && run.room()) {
            std::uint64_t head = load8(p);
            std::uint32_t tail = 0;
            std::size_t length;
            if (const std::uint64_t m = spaceBytes(head)) {
                length = static_cast<std::size_t>(std::countr_zero(m)) / 8;
                head &= lowBytes(length);
            } else {
                const std::uint64_t second = load8(p + 8);
                const std::uint64_t m2 = spaceBytes(second);
                length = 8 + static_cast<std::size_t>(std::countr_zero(m2 | (std::uint64_t{1} << 63))) / 8;
                if (length > 12) break;
                tail = static_cast<std::uint32_t>(second & lowBytes(length - 8));
            }
            const std::uint32_t slot = probe(head, tail, length);
            if (slot == WordTextTable::kNoSlot) break;
            run.take(slot);
            p += length + 1;
        }
    }
    endRun(run, out);
    return p;
}

void StreamDecoder::decodeSome(InBuffer& in, OutBuffer& out) {
    if (!error_.ok() || !table_) return;
    if (finished_) {
        error_.status = Status::ByteCountMismatch;
        return;
    }
    // The accumulator takes a word while it holds at most 54 bits; when it is
    // fuller, bytes must go out first.
    constexpr unsigned kRoomBits = 64 - kWordBits;
    emit(out, holdBits_);
    if (bits_ > kRoomBits) return;

    const char* const base = static_cast<const char*>(in.data);
    const char* p = base + in.pos;
    const char* const end = base + in.size;
    const auto consumed = [&] {
        const std::size_t n = static_cast<std::size_t>(p - (base + in.pos));
        textOffset_ += n;
        in.pos += n;
    };

    // A token begun in an earlier piece.
    if (tokenLength_ > 0) {
        const char* space = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
        const char* stop = space ? space : end;
        const std::size_t n = static_cast<std::size_t>(stop - p);
        const std::size_t room = token_.size() - tokenLength_;
        std::memcpy(token_.data() + tokenLength_, p, n < room ? n : room);
        tokenLength_ += n;
        p = space ? space + 1 : end;
        consumed();
        if (tokenLength_ > token_.size()) {
            error_ = {Status::UnknownWord, static_cast<std::size_t>(tokenOffset_), tokenLength_, words_};
            refused_.assign(token_.data(), token_.size());
            return;
        }
        if (!space) return;
        const std::size_t length = tokenLength_;
        tokenLength_ = 0;
        if (!lookUp({token_.data(), length}, tokenOffset_)) return;
    }

    while (p < end) {
        if (bits_ > kRoomBits) {
            emit(out, holdBits_);
            if (bits_ > kRoomBits) break;  // the output is full
        }
        if (headerRead_ && holdBits_ <= kRunHoldBits) {
            p = decodeRun(p, end, out);
            if (p >= end) break;
            if (bits_ > kRoomBits) continue;
        }
        const char* space = p;
        if (end - p <= 16) {
            while (space < end && *space != ' ') ++space;
        } else {
            space = static_cast<const char*>(std::memchr(p, ' ', static_cast<std::size_t>(end - p)));
        }
        if (!space || space == end) break;
        const std::size_t length = static_cast<std::size_t>(space - p);
        if (length <= 12) {
            std::uint64_t head;
            std::uint32_t tail;
            packShort(p, length, head, tail);
            const std::uint32_t slot = table_->probe(head, tail, length);
            if (slot != WordTextTable::kNoSlot) {
                take(slot);
                p = space + 1;
                continue;
            }
        }
        const std::uint64_t offset = textOffset_ + static_cast<std::size_t>(p - (base + in.pos));
        const std::string_view token(p, length);
        p = space + 1;
        if (!lookUp(token, offset)) {
            consumed();
            return;
        }
    }
    emit(out, holdBits_);
    if (p < end && bits_ <= kRoomBits) {
        // The rest of the piece starts a token that ends in a later one.
        tokenOffset_ = textOffset_ + static_cast<std::size_t>(p - (base + in.pos));
        const std::size_t n = static_cast<std::size_t>(end - p);
        std::memcpy(token_.data(), p, n < token_.size() ? n : token_.size());
        tokenLength_ = n;
        p = end;
        if (n > token_.size()) {
            error_ = {Status::UnknownWord, static_cast<std::size_t>(tokenOffset_), n, words_};
            refused_.assign(token_.data(), token_.size());
        }
    }
    consumed();
}

void StreamDecoder::finishSome(OutBuffer& out, bool& done, bool dropLineBreak) {
    done = false;
    if (!error_.ok() || !started_) return;
    if (!finished_) {
        emit(out, holdBits_);
        if (bits_ > 64 - kWordBits) return;  // room for the last word first
        if (tokenLength_ > 0) {
            std::size_t length = tokenLength_;
            if (dropLineBreak && token_[length - 1] == '\n') {
                --length;
                if (length > 0 && token_[length - 1] == '\r') --length;
            }
            tokenLength_ = 0;
            if (length > 0 && !lookUp({token_.data(), length}, tokenOffset_)) return;
        }
        // Bits past the last word read as 0, as decodeWordStream reads them.
        if (!headerRead_) {
            acc_ <<= headerBits_ - bits_;
            bits_ = headerBits_;
            readHeader();
        }
        const std::uint64_t streamBits = std::uint64_t{kWordBits} * words_;
        const std::uint64_t needed = headerBits_ + std::uint64_t{padCount_} * symbolBits_;
        if (streamBits < needed) {
            error_.status = Status::Malformed;
            return;
        }
        symbolCount_ = (streamBits - needed) / symbolBits_;
        const std::uint64_t payloadBits = symbolCount_ * symbolBits_;
        tailUnused_ = payloadBits % 8 ? static_cast<std::uint32_t>(8 - payloadBits % 8) : 0;
        finalBytes_ = (payloadBits + 7) / 8;
        // The last byte is whole bytes of the stream, as decodeWordStream reads it:
        // its unused low bits are the stream bits that follow (0 past the end).
        const std::uint64_t left = payloadBits - 8 * written_;
        const unsigned take = static_cast<unsigned>((left + 7) / 8 * 8);
        if (bits_ >= take) {
            acc_ >>= bits_ - take;
        } else {
            acc_ <<= take - bits_;
        }
        bits_ = take;
        finished_ = true;
    }
    emit(out, 0);
    done = bits_ == 0;
}

}  // namespace morvi
