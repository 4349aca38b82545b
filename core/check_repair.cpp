#include "core/check_repair.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace morvi {

namespace {

constexpr std::uint32_t kUnknown = WordReading::kUnknownValue;
constexpr double kSymbolBits = 10;  // what one check word weighs
constexpr double kCrcBits = 8;

// log2(x) for x >= 1, bit by bit (x squared: past 2, a bit of 1), without the
// maths library, whose logarithms would weigh more in the page than this.
double log2Of(double x) {
    double bits = 0;
    while (x >= 2) x /= 2, bits += 1;
    for (double bit = 0.5; bit > 1e-6; bit /= 2) {
        x *= x;
        if (x >= 2) x /= 2, bits += bit;
    }
    return bits;
}

// The evidence a guess among n alternatives spends: log2(n) bits.
double guessBits(std::size_t n) { return n > 1 ? log2Of(static_cast<double>(n)) : 0.0; }

// log2 of the number of ways to choose e places among n.
double choiceBits(std::size_t n, std::size_t e) {
    double bits = 0;
    for (std::size_t i = 0; i < e && i < n; ++i) bits += guessBits(n - i) - guessBits(i + 1);
    return bits;
}

// The syndromes of the written part of a line, one for each root alpha^i of
// the code (i = 1 to 4): the sum of its symbols, each times alpha^(i e), e the
// power of its place (the last place 0).
using Syndromes = std::array<std::uint32_t, kMaxCheckWords>;

std::uint32_t root(std::size_t i) { return gf::exp(static_cast<std::uint32_t>(i + 1)); }
// alpha^(i e), the weight of the place of power e for root i.
std::uint32_t weight(std::size_t i, std::size_t e) { return gf::exp(static_cast<std::uint32_t>((i + 1) * e % 1023)); }

// The places of a candidate line whose values are unknown: as many as there
// may be check words, and a count past that when there are more.
class Places {
public:
    void push_back(std::size_t place) {
        if (count_ < at_.size()) at_[count_] = place;
        count_ = std::min(count_ + 1, at_.size() + 1);
    }
    std::size_t size() const { return count_; }
    const std::size_t* begin() const { return at_.data(); }
    const std::size_t* end() const { return at_.data() + std::min(count_, at_.size()); }
    std::size_t operator[](std::size_t j) const { return at_[j]; }

private:
    std::array<std::size_t, kMaxCheckWords> at_{};
    std::size_t count_ = 0;
};

// A candidate line written out: its values, and for each place whether its
// token was marked (kFree where no token of its own says: a word put back, the
// second half of a token split).
constexpr std::int8_t kFree = -1;
struct Made {
    std::vector<std::uint32_t> values;
    std::vector<std::int8_t> marks;
};

// A line the search tries: its length, its written syndromes and the places
// whose values are unknown; `make` writes it out, only once it verifies.
struct Candidate {
    std::size_t length = 0;
    Syndromes written{};
    Places erasures;
};

class Search {
public:
    Search(const CheckedTokens& tokens, const WordMatcher& matcher, const std::vector<CheckCustomization>& customs,
           const CheckedDataCheck& accepts, std::size_t max)
        : tokens_(tokens), matcher_(matcher), customs_(customs), accepts_(accepts), max_(max) {
        for (const bool m : tokens.marked) marks_ += m;
        // The syndromes of each prefix of the tokens, unknown ones as 0, with
        // the powers of the places of the whole line.
        const std::vector<std::uint32_t>& t = tokens.values;
        const std::size_t n = t.size();
        for (std::size_t i = 0; i < kMaxCheckWords; ++i) {
            prefix_[i].assign(n + 1, 0);
            for (std::size_t j = 0; j < n; ++j)
                prefix_[i][j + 1] = prefix_[i][j] ^ (t[j] == kUnknown ? 0 : gf::mul(t[j], weight(i, n - 1 - j)));
        }
        for (std::size_t j = 0; j < n; ++j)
            if (t[j] == kUnknown) erasures_.push_back(j);
        for (std::size_t j = 0; j < n; ++j) texts_.push_back(textOf(j));
        for (std::size_t i = 0; i < kMaxCheckWords; ++i) {
            weights_[i].resize(n + 2);
            for (std::size_t e = 0; e < n + 2; ++e) weights_[i][e] = weight(i, e);
        }
    }

    std::vector<CheckedFix> run() {
        const std::vector<std::uint32_t>& t = tokens_.values;
        const std::size_t n = t.size();
        // The code's own correction, with its errors. An unknown token at the
        // end may stand for a check word whose mark went with it (a change
        // of its own: see misplacedMarks).
        const auto checkPlaces = [&](std::size_t k) {
            for (std::size_t i = n - k; i < n; ++i)
                if (!tokens_.marked[i] && t[i] != kUnknown) return false;
            return true;
        };
        const std::size_t firstK = std::max(marks_, kMinCheckWords);
        std::size_t tried = 0;  // the numbers of check words the line may have
        for (std::size_t k = firstK; k <= kMaxCheckWords && k < n && (checkPlaces(k) || k == marks_); ++k) ++tried;
        for (std::size_t k = firstK; k <= kMaxCheckWords && k < n && (checkPlaces(k) || k == marks_) && !full(); ++k)
            correctLine(k, guessBits(tried));
        // Two neighbours swapped (two known words: an unknown one is solved for
        // where it stands).
        for (std::size_t p = 0; p + 1 < n && !full(); ++p) {
            if (t[p] == t[p + 1] || t[p] == kUnknown || t[p + 1] == kUnknown) continue;
            Candidate c{n, whole(), {}};
            for (const std::size_t x : erasures_) c.erasures.push_back(x);
            for (std::size_t i = 0; i < kMaxCheckWords; ++i)
                c.written[i] ^= gf::mul(t[p] ^ t[p + 1], weights_[i][n - 1 - p] ^ weights_[i][n - 2 - p]);
            tryLine(c, marks_, {{CheckChange::Kind::Swapped, p + 1, t[p], t[p + 1]}}, guessBits(n - 1), [&, p] {
                Made line = asTyped();
                std::swap(line.values[p], line.values[p + 1]);
                std::swap(line.marks[p], line.marks[p + 1]);
                return line;
            });
        }
        // Two words run together: an unknown token that is two words. The
        // token just before the marked ones may end in the first check word,
        // whose mark went inside it.
        const auto beforeChecks = [&](std::size_t p) { return !tokens_.marked[p] && p + 1 + marks_ == n; };
        std::size_t cuts = 0;
        for (const UnknownToken& u : tokens_.unknown)
            if (u.tokenNumber - 1 < n && u.token.size() > 1)
                cuts += (u.token.size() - 1) * (beforeChecks(u.tokenNumber - 1) ? 2 : 1);
        for (const UnknownToken& u : tokens_.unknown) {
            const std::size_t p = u.tokenNumber - 1;
            if (p >= n || full()) continue;
            std::u16string_view text = u.token;
            if (!text.empty() && text[0] == u'+') text.remove_prefix(1);
            for (std::size_t cut = 1; cut < text.size() && !full(); ++cut) {
                const std::optional<WordMatch> a = matcher_.match(text.substr(0, cut));
                const std::optional<WordMatch> b = matcher_.match(text.substr(cut));
                if (!a || !b) continue;
                Candidate c{n + 1, {}, {}};
                for (std::size_t i = 0; i < kMaxCheckWords; ++i)
                    c.written[i] = gf::mul(prefix_[i][p], root(i)) ^ gf::mul(a->slot, weights_[i][n - p]) ^
                                   gf::mul(b->slot, weights_[i][n - 1 - p]) ^ suffix(i, p + 1);
                for (const std::size_t x : erasures_)
                    if (x != p) c.erasures.push_back(x > p ? x + 1 : x);
                const std::vector<CheckChange> change{{CheckChange::Kind::Split, p + 1, kUnknown, a->slot, b->slot}};
                const auto make = [&, p] {
                    Made line = asTyped();
                    line.values[p] = a->slot;
                    line.values.insert(line.values.begin() + static_cast<std::ptrdiff_t>(p) + 1, b->slot);
                    line.marks.insert(line.marks.begin() + static_cast<std::ptrdiff_t>(p) + 1, kFree);
                    return line;
                };
                tryLine(c, tokens_.marked[p] ? marks_ + 1 : marks_, change, guessBits(cuts), make);
                if (beforeChecks(p)) tryLine(c, marks_ + 1, change, guessBits(cuts), make);
            }
        }
        // One word split in two: two neighbouring tokens that join into one word.
        std::u16string joined;
        for (std::size_t p = 0; p + 1 < n && !full(); ++p) {
            joined.assign(texts_[p]).append(texts_[p + 1]);
            std::optional<WordMatch> w = matcher_.match(joined);
            // The first part may have been read as the word it begins ("arro w"
            // reads "arrow" and an unknown "w").
            if (!w && t[p] != kUnknown && t[p + 1] == kUnknown) {
                const std::u16string_view word = matcher_.list().word(t[p]);
                const std::u16string& rest = texts_[p + 1];
                if (rest.size() < word.size() && word.substr(word.size() - rest.size()) == rest)
                    w = WordMatch{t[p], MatchKind::Exact};
            }
            if (!w) continue;
            Candidate c{n - 1, {}, {}};
            for (std::size_t i = 0; i < kMaxCheckWords; ++i)
                c.written[i] = gf::mul(prefix_[i][p], gf::div(1, root(i))) ^ gf::mul(w->slot, weights_[i][n - 2 - p]) ^
                               suffix(i, p + 2);
            for (const std::size_t x : erasures_)
                if (x != p && x != p + 1) c.erasures.push_back(x > p + 1 ? x - 1 : x);
            const std::uint32_t slot = w->slot;
            tryLine(c, tokens_.marked[p] && tokens_.marked[p + 1] ? marks_ - 1 : marks_,
                    {{CheckChange::Kind::Joined, p + 1, t[p], slot, t[p + 1]}}, guessBits(n - 1), [&, p, slot] {
                        Made line = asTyped();
                        line.values[p] = slot;
                        line.values.erase(line.values.begin() + static_cast<std::ptrdiff_t>(p) + 1);
                        line.marks.erase(line.marks.begin() + static_cast<std::ptrdiff_t>(p) + 1);
                        return line;
                    });
        }
        // One word missing: an erasure at each place; or a check word gone
        // with its mark, at each place among the check words.
        const std::size_t missingPlaces = n + 1 + std::min(marks_ + 1, n + 1);
        for (const std::size_t k : {marks_, marks_ + 1}) {
            if (k < kMinCheckWords || k > kMaxCheckWords) continue;
            for (std::size_t p = k == marks_ ? 0 : n + 1 - std::min(k, n + 1); p <= n && !full(); ++p) {
                Candidate c{n + 1, {}, {}};
                for (std::size_t i = 0; i < kMaxCheckWords; ++i)
                    c.written[i] = gf::mul(prefix_[i][p], root(i)) ^ suffix(i, p);
                for (const std::size_t x : erasures_) c.erasures.push_back(x >= p ? x + 1 : x);
                c.erasures.push_back(p);
                tryLine(c, k, {{CheckChange::Kind::Inserted, p + 1}}, guessBits(missingPlaces), [&, p] {
                    Made line = asTyped();
                    line.values.insert(line.values.begin() + static_cast<std::ptrdiff_t>(p), kUnknown);
                    line.marks.insert(line.marks.begin() + static_cast<std::ptrdiff_t>(p), kFree);
                    return line;
                });
            }
        }
        // One extra word.
        for (std::size_t p = 0; p < n && !full(); ++p) {
            Candidate c{n - 1, {}, {}};
            for (std::size_t i = 0; i < kMaxCheckWords; ++i)
                c.written[i] = gf::mul(prefix_[i][p], gf::div(1, root(i))) ^ suffix(i, p + 1);
            for (const std::size_t x : erasures_)
                if (x != p) c.erasures.push_back(x > p ? x - 1 : x);
            tryLine(c, tokens_.marked[p] ? marks_ - 1 : marks_,
                    {{CheckChange::Kind::Removed, p + 1, t[p], 0, 0, tokens_.marked[p]}}, guessBits(n), [&, p] {
                        Made line = asTyped();
                        line.values.erase(line.values.begin() + static_cast<std::ptrdiff_t>(p));
                        line.marks.erase(line.marks.begin() + static_cast<std::ptrdiff_t>(p));
                        return line;
                    });
        }
        // A strong line outweighs the weak ones: those are kept only when
        // there is none.
        if (strong_ > 0)
            found_.erase(std::remove_if(found_.begin(), found_.end(), [](const CheckedFix& f) { return !f.strong; }),
                         found_.end());
        return std::move(found_);
    }

private:
    bool full() const { return strong_ > max_; }

    Syndromes whole() const {
        Syndromes s{};
        for (std::size_t i = 0; i < kMaxCheckWords; ++i) s[i] = prefix_[i].back();
        return s;
    }
    // The part of the syndrome of root i from place p on, where it stands.
    std::uint32_t suffix(std::size_t i, std::size_t p) const { return prefix_[i].back() ^ prefix_[i][p]; }

    std::u16string textOf(std::size_t p) const {
        const std::uint32_t v = tokens_.values[p];
        if (v != kUnknown) return std::u16string(matcher_.list().word(v));
        const std::u16string text = typedText(p);
        return text.empty() ? u"\uFFFF" : text;  // one not kept joins into no word
    }

    // The code's own correction of the tokens with k check words, the unknown
    // ones as erasures, under each customization.
    void correctLine(std::size_t k, double guessed) {
        const std::vector<std::uint32_t>& t = tokens_.values;
        if (t.size() <= k || t.size() > maxCheckedWords() || erasures_.size() > k) return;
        for (std::size_t c = 0; c < customs_.size() && !full(); ++c) {
            CheckCustomization custom = customs_[c];
            custom.checkWords = static_cast<std::uint32_t>(k);
            const std::optional<Correction> fixed = correct(t, erasures_, custom);
            if (!fixed) continue;
            std::vector<CheckChange> changes;
            for (const std::size_t p : fixed->changed) {
                const bool erased = t[p] == kUnknown;
                changes.push_back({erased ? CheckChange::Kind::Filled : CheckChange::Kind::Replaced, p + 1, t[p],
                                   fixed->written[p], 0, p + k >= t.size()});
            }
            const std::size_t wrong = fixed->changed.size() - erasures_.size();
            found(c, k, fixed->written, changes, wrong + erasures_.size() + misplacedMarks(asTyped().marks, k),
                  choiceBits(t.size(), wrong) + guessed - likeness(changes));
        }
    }

    // A candidate line with k check words under each customization: only its
    // erasures may change.
    // (make is called only for a line that verifies: one body for every kind
    // keeps the library small.)
    void tryLine(const Candidate& line, std::size_t k, const std::vector<CheckChange>& base, double guessed,
                 const std::function<Made()>& make) {
        if (k < kMinCheckWords || k > kMaxCheckWords || line.length <= k || line.length > maxCheckedWords()) return;
        // Tried at many places, a line whose erasures take every check word
        // verifies at each: it would rest on the CRC-8 alone.
        if (line.erasures.size() >= k) return;
        const std::size_t f = line.erasures.size();
        std::array<std::uint32_t, kMaxCheckWords> exponents{};
        for (std::size_t j = 0; j < f; ++j) exponents[j] = static_cast<std::uint32_t>(line.length - 1 - line.erasures[j]);
        for (std::size_t c = 0; c < customs_.size() && !full(); ++c) {
            // The unwritten symbols stand before the line's first place.
            const Syndromes& unwritten = unwrittenOf(c, k);
            Syndromes s{};
            for (std::size_t i = 0; i < k; ++i) s[i] = gf::mul(unwritten[i], weights_[i][line.length]) ^ line.written[i];
            std::array<std::uint32_t, kMaxCheckWords> values{};
            if (!solveErasures(std::span<const std::uint32_t>(s.data(), k),
                               std::span<const std::uint32_t>(exponents.data(), f), values))
                continue;
            CheckCustomization custom = customs_[c];
            custom.checkWords = static_cast<std::uint32_t>(k);
            Made made = make();
            std::vector<std::uint32_t>& written = made.values;
            std::array<std::size_t, kMaxCheckWords> order{};
            for (std::size_t j = 0; j < f; ++j) order[j] = j;
            std::sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(f),
                      [&](std::size_t a, std::size_t b) { return line.erasures[a] < line.erasures[b]; });
            std::vector<CheckChange> changes = base;
            for (std::size_t o = 0; o < f; ++o) {
                const std::size_t j = order[o];
                const std::size_t p = line.erasures[j];
                written[p] = values[j];
                if (!base.empty() && base[0].kind == CheckChange::Kind::Inserted && p + 1 == base[0].word) {
                    changes[0].to = written[p];
                    changes[0].checkWord = p + k >= line.length;
                    continue;
                }
                changes.push_back({CheckChange::Kind::Filled, typedPlace(base, p), kUnknown, written[p], 0,
                                   p + k >= line.length});
            }
            if (!verifies(written, custom)) continue;  // never: the values were solved for
            found(c, k, written, changes, f + misplacedMarks(made.marks, k), guessed - likeness(changes));
        }
    }

    // The evidence that the words solved for look like what was typed in
    // their place: a value solved for by chance is any word of the list, and
    // lies within d edits of the typed text as often as the list has words
    // that near it. A word typed past knowing, or a missing word, gives none.
    // Over m words the chance that each is as near as found is the product
    // of theirs; the chance of a product that small is more (for m = 1 the
    // same): t times the sum over j < m of (-ln t)^j / j!.
    double likeness(const std::vector<CheckChange>& changes) {
        double bits = 0;
        std::size_t alike = 0;
        for (const CheckChange& change : changes) {
            double b = 0;
            if (change.kind == CheckChange::Kind::Replaced) {
                b = likenessOf(matcher_.list().word(change.from), change.to, change.from);
            } else if (change.kind == CheckChange::Kind::Filled) {
                const std::u16string text = typedText(change.word - 1);
                if (!text.empty()) b = likenessOf(text, change.to, kUnknown);
            }
            bits += b;
            alike += b > 0;
        }
        constexpr double kLn2 = 0.6931471805599453;
        const double lnT = bits * kLn2;
        double sum = 0, term = 1;
        for (std::size_t j = 0; j < alike; ++j, term *= lnT / static_cast<double>(j)) sum += term;
        return alike > 1 ? bits - log2Of(sum) : bits;
    }

    double likenessOf(std::u16string_view typed, std::uint32_t to, std::uint32_t from) const {
        constexpr std::size_t kFarthest = 3;
        const WordList& list = matcher_.list();
        const std::size_t d = editDistance(typed, list.word(to), kFarthest);
        if (d > kFarthest) return 0;
        std::size_t near = 0, others = 0;
        for (std::uint32_t slot = 0; slot < list.count(); ++slot) {
            if (slot == from) continue;
            ++others;
            near += editDistance(typed, list.word(slot), d) <= d;
        }
        return near > 0 ? guessBits(others) - guessBits(near) : 0;
    }

    // The text of the unknown token at place p of the tokens, without its
    // mark; empty when it was not kept.
    std::u16string typedText(std::size_t p) const {
        for (const UnknownToken& u : tokens_.unknown)
            if (u.tokenNumber == p + 1) {
                std::u16string_view text = u.token;
                if (!text.empty() && text[0] == u'+') text.remove_prefix(1);
                return std::u16string(text);
            }
        return {};
    }

    bool shadowOfShorter(std::size_t c, std::size_t k, const std::vector<std::uint32_t>& written) const {
        CheckCustomization custom = customs_[c];
        custom.checkWords = static_cast<std::uint32_t>(k);
        return verifies(std::span<const std::uint32_t>(written.data(), written.size() - 1), custom);
    }

    Made asTyped() const {
        Made line{tokens_.values, {}};
        line.marks.reserve(tokens_.marked.size() + 1);
        for (const bool m : tokens_.marked) line.marks.push_back(m ? 1 : 0);
        return line;
    }

    // The tokens of a line with k check words whose marks say otherwise: a
    // check word typed without its mark, a data word with one. Each is a
    // change the check words must bear out, as much as a word solved for.
    static std::size_t misplacedMarks(const std::vector<std::int8_t>& marks, std::size_t k) {
        std::size_t wrong = 0;
        for (std::size_t p = 0; p < marks.size(); ++p)
            if (marks[p] != kFree) wrong += (marks[p] == 1) != (p + k >= marks.size());
        return wrong;
    }

    // The syndromes of the unwritten symbols of customization c with k check
    // words, as if they ended the line (their place then moves with its length).
    const Syndromes& unwrittenOf(std::size_t c, std::size_t k) {
        if (unwritten_.empty()) unwritten_.resize(customs_.size() * (kMaxCheckWords + 1));
        std::optional<Syndromes>& cached = unwritten_[c * (kMaxCheckWords + 1) + k];
        if (!cached) {
            CheckCustomization custom = customs_[c];
            custom.checkWords = static_cast<std::uint32_t>(k);
            Syndromes y{};
            for (std::size_t i = 0; i < kMaxCheckWords; ++i)
                for (const std::uint32_t u : customSymbols(custom)) y[i] = gf::mul(y[i], root(i)) ^ u;
            cached = y;
        }
        return *cached;
    }

    // A line that verifies, with what finding it spent: `solved` words solved
    // for or changed (10 bits each), `guessed` bits for its alternatives and
    // less what its words' likeness to the typed ones gives. A line that
    // solved for as many words as there are check words is never strong,
    // however alike: nothing of the code is left to confirm it.
    void found(std::size_t c, std::size_t k, const std::vector<std::uint32_t>& written, std::vector<CheckChange> changes,
               std::size_t solved, double guessed) {
        const std::vector<std::uint32_t> data(written.begin(), written.end() - static_cast<std::ptrdiff_t>(k));
        if (accepts_ && !accepts_(c, data)) return;
        const double spent = kSymbolBits * static_cast<double>(solved) + guessed + guessBits(customs_.size());
        const double spare = kSymbolBits * static_cast<double>(k) + kCrcBits - spent;
        // A codeword with a word of value 0 after it is a codeword too (its
        // polynomial times x): such a line whose first part verifies by
        // itself owes its last word to that, not to chance.
        const bool shadow = written.back() == 0 && shadowOfShorter(c, k, written);
        const bool strong = spare >= certainBits(k) && solved < k && !shadow;
        // A line found again by a search that spent less keeps that account
        // (two swapped words are two wrong words too).
        const auto seen = std::find_if(found_.begin(), found_.end(), [&](const CheckedFix& f) {
            return f.customization == c && f.checkWords == k && f.written == written;
        });
        if (seen != found_.end()) {
            if (spare > seen->spare) {
                if (strong && !seen->strong) ++strong_, --exhausted_;
                seen->spare = spare;
                seen->strong = strong;
                seen->changes = std::move(changes);
            }
            return;
        }
        if (!strong && exhausted_ > max_) return;
        (strong ? strong_ : exhausted_) += 1;
        found_.push_back({written, k, c, std::move(changes), strong, spare});
    }

    // The token number, in the line as typed, of place p of a candidate line.
    static std::size_t typedPlace(const std::vector<CheckChange>& base, std::size_t p) {
        if (base.empty()) return p + 1;
        const CheckChange& b = base[0];
        switch (b.kind) {
            case CheckChange::Kind::Inserted: return p + 1 >= b.word ? p : p + 1;
            case CheckChange::Kind::Removed: return p + 1 >= b.word ? p + 2 : p + 1;
            case CheckChange::Kind::Split: return p + 1 > b.word ? p : p + 1;
            case CheckChange::Kind::Joined: return p + 1 > b.word ? p + 2 : p + 1;
            default: return p + 1;
        }
    }

    const CheckedTokens& tokens_;
    const WordMatcher& matcher_;
    const std::vector<CheckCustomization>& customs_;
    const CheckedDataCheck& accepts_;
    std::size_t max_;
    std::size_t marks_ = 0;
    std::array<std::vector<std::uint32_t>, kMaxCheckWords> prefix_;
    std::vector<std::size_t> erasures_;       // the unknown tokens' places
    std::vector<std::u16string> texts_;       // each token's text: its word, or as typed
    std::array<std::vector<std::uint32_t>, kMaxCheckWords> weights_;  // weight(i, e) for e to n + 1
    std::vector<std::optional<Syndromes>> unwritten_;  // by customization and k
    std::size_t strong_ = 0, exhausted_ = 0;  // strong lines found, and weak ones
    std::vector<CheckedFix> found_;
};

}  // namespace

std::vector<CheckedFix> searchCheckedLine(const CheckedTokens& tokens, const WordMatcher& matcher,
                                          const std::vector<CheckCustomization>& customizations,
                                          const CheckedDataCheck& accepts, std::size_t max) {
    if (tokens.values.size() > maxCheckedWords() + 1 || tokens.values.size() != tokens.marked.size()) return {};
    return Search(tokens, matcher, customizations, accepts, max).run();
}

}  // namespace morvi
