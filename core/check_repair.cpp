#include "core/check_repair.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace morvi {

namespace {

constexpr std::uint32_t kUnknown = WordReading::kUnknownValue;
constexpr double kSymbolBits = 10;  // what one check word weighs
constexpr double kCrcBits = 8;

// The evidence a guess among n alternatives spends: log2(n) bits.
double guessBits(std::size_t n) { return n > 1 ? std::log2(static_cast<double>(n)) : 0.0; }

// log2 of the number of ways to choose e places among n.
double choiceBits(std::size_t n, std::size_t e) {
    double bits = 0;
    for (std::size_t i = 0; i < e && i < n; ++i) bits += std::log2(static_cast<double>(n - i) / static_cast<double>(i + 1));
    return bits;
}

class Search {
public:
    Search(const CheckedTokens& tokens, const WordMatcher& matcher, const std::vector<CheckCustomization>& customs,
           const CheckedDataCheck& accepts, std::size_t max)
        : tokens_(tokens), matcher_(matcher), customs_(customs), accepts_(accepts), max_(max) {
        for (const bool m : tokens.marked) marks_ += m;
    }

    std::vector<CheckedFix> run() {
        const std::vector<std::uint32_t>& t = tokens_.values;
        const std::size_t n = t.size();
        std::vector<std::size_t> erasures;
        for (std::size_t i = 0; i < n; ++i)
            if (t[i] == kUnknown) erasures.push_back(i);
        // The code's own correction, with its errors. An unknown token at the
        // end may stand for a check word whose mark went with it.
        // Each unmarked token taken for a check word is a change of its own
        // that the check words must bear out, as much as a word solved for.
        const auto checkPlaces = [&](std::size_t k) {
            for (std::size_t i = n - k; i < n; ++i)
                if (!tokens_.marked[i] && t[i] != kUnknown) return false;
            return true;
        };
        const std::size_t firstK = std::max(marks_, kMinCheckWords);
        std::size_t tried = 0;  // the numbers of check words the line may have
        for (std::size_t k = firstK; k <= kMaxCheckWords && k < n && (checkPlaces(k) || k == marks_); ++k) ++tried;
        for (std::size_t k = firstK; k <= kMaxCheckWords && k < n && (checkPlaces(k) || k == marks_); ++k) {
            std::size_t lostMarks = 0;
            for (std::size_t i = n - k; i < n; ++i) lostMarks += !tokens_.marked[i];
            tryLine(t, erasures, k, true, {}, guessBits(tried) + kSymbolBits * static_cast<double>(lostMarks));
        }
        // Two neighbours swapped.
        for (std::size_t p = 0; p + 1 < n && !full(); ++p) {
            if (t[p] == t[p + 1]) continue;
            std::vector<std::uint32_t> line = t;
            std::swap(line[p], line[p + 1]);
            tryLine(line, erasures, marks_, false, {{CheckChange::Kind::Swapped, p + 1, t[p], t[p + 1]}},
                    guessBits(n - 1));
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
                std::vector<std::uint32_t> line = t;
                line[p] = a->slot;
                line.insert(line.begin() + static_cast<std::ptrdiff_t>(p) + 1, b->slot);
                std::vector<std::size_t> e;
                for (const std::size_t x : erasures)
                    if (x != p) e.push_back(x > p ? x + 1 : x);
                const std::vector<CheckChange> change{{CheckChange::Kind::Split, p + 1, kUnknown, a->slot, b->slot}};
                tryLine(line, e, tokens_.marked[p] ? marks_ + 1 : marks_, false, change, guessBits(cuts));
                if (beforeChecks(p)) tryLine(line, e, marks_ + 1, false, change, guessBits(cuts));
            }
        }
        // One word split in two: two neighbouring tokens that join into one word.
        for (std::size_t p = 0; p + 1 < n && !full(); ++p) {
            const std::u16string joined = textOf(p) + textOf(p + 1);
            std::optional<WordMatch> w = matcher_.match(joined);
            // The first part may have been read as the word it begins ("arro w"
            // reads "arrow" and an unknown "w").
            if (!w && t[p] != kUnknown && t[p + 1] == kUnknown) {
                const std::u16string_view word = matcher_.list().word(t[p]);
                const std::u16string rest = textOf(p + 1);
                if (rest.size() < word.size() && word.substr(word.size() - rest.size()) == rest)
                    w = WordMatch{t[p], MatchKind::Exact};
            }
            if (!w) continue;
            std::vector<std::uint32_t> line = t;
            const std::size_t k = tokens_.marked[p] && tokens_.marked[p + 1] ? marks_ - 1 : marks_;
            line[p] = w->slot;
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(p) + 1);
            std::vector<std::size_t> e;
            for (const std::size_t x : erasures)
                if (x != p && x != p + 1) e.push_back(x > p + 1 ? x - 1 : x);
            tryLine(line, e, k, false, {{CheckChange::Kind::Joined, p + 1, t[p], w->slot, t[p + 1]}}, guessBits(n - 1));
        }
        // One word missing: an erasure at each place; or a check word gone
        // with its mark, at each place among the check words.
        const std::size_t missingPlaces = n + 1 + std::min(marks_ + 1, n + 1);
        for (const std::size_t k : {marks_, marks_ + 1}) {
            for (std::size_t p = k == marks_ ? 0 : n + 1 - std::min(k, n + 1); p <= n && !full(); ++p) {
                std::vector<std::uint32_t> line = t;
                line.insert(line.begin() + static_cast<std::ptrdiff_t>(p), 0);
                std::vector<std::size_t> e = shifted(erasures, p, 1);
                e.push_back(p);
                tryLine(line, e, k, false, {{CheckChange::Kind::Inserted, p + 1}}, guessBits(missingPlaces));
            }
        }
        // One extra word.
        for (std::size_t p = 0; p < n && !full(); ++p) {
            std::vector<std::uint32_t> line = t;
            const std::size_t k = tokens_.marked[p] ? marks_ - 1 : marks_;
            line.erase(line.begin() + static_cast<std::ptrdiff_t>(p));
            std::vector<std::size_t> e;
            for (const std::size_t x : erasures)
                if (x != p) e.push_back(x > p ? x - 1 : x);
            tryLine(line, e, k, false, {{CheckChange::Kind::Removed, p + 1, t[p], 0, 0, tokens_.marked[p]}},
                    guessBits(n));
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

    static std::vector<std::size_t> shifted(const std::vector<std::size_t>& places, std::size_t at, std::size_t by) {
        std::vector<std::size_t> out;
        for (const std::size_t x : places) out.push_back(x >= at ? x + by : x);
        return out;
    }

    std::u16string textOf(std::size_t p) const {
        const std::uint32_t v = tokens_.values[p];
        if (v != kUnknown) return std::u16string(matcher_.list().word(v));
        for (const UnknownToken& u : tokens_.unknown)
            if (u.tokenNumber == p + 1) {
                std::u16string_view text = u.token;
                if (p > 0 && !text.empty() && text[0] == u'+') text.remove_prefix(1);
                return std::u16string(text);
            }
        return u"\uFFFF";  // joins into no word
    }

    // Corrects a candidate line with k check words under each customization;
    // with errors false, only its erasures may change.
    void tryLine(const std::vector<std::uint32_t>& line, const std::vector<std::size_t>& erasures, std::size_t k,
                 bool errors, std::vector<CheckChange> base, double guessed) {
        if (k < kMinCheckWords || k > kMaxCheckWords || line.size() <= k || line.size() > maxCheckedWords()) return;
        if (erasures.size() > k) return;
        for (std::size_t c = 0; c < customs_.size() && !full(); ++c) {
            CheckCustomization custom = customs_[c];
            custom.checkWords = static_cast<std::uint32_t>(k);
            const std::optional<Correction> fixed =
                errors ? correct(line, erasures, custom) : correctErasures(line, erasures, custom);
            if (!fixed) continue;
            std::vector<CheckChange> changes = base;
            for (const std::size_t p : fixed->changed) {
                const bool erased = std::find(erasures.begin(), erasures.end(), p) != erasures.end();
                if (!errors && !erased) return;  // this kind of mistake alone does not explain the line
                if (!base.empty() && base[0].kind == CheckChange::Kind::Inserted && p + 1 == base[0].word) {
                    changes[0].to = fixed->written[p];
                    changes[0].checkWord = p + k >= line.size();
                    continue;
                }
                changes.push_back({line[p] == kUnknown || erased ? CheckChange::Kind::Filled : CheckChange::Kind::Replaced,
                                   typedPlace(base, p), erased ? kUnknown : line[p], fixed->written[p], 0,
                                   p + k >= line.size()});
            }
            const std::vector<std::uint32_t> data(fixed->written.begin(),
                                                  fixed->written.end() - static_cast<std::ptrdiff_t>(k));
            if (accepts_ && !accepts_(c, data)) continue;
            const std::size_t wrong = fixed->changed.size() - erasures.size();
            const double spent = kSymbolBits * static_cast<double>(wrong + erasures.size()) +
                                 choiceBits(line.size(), wrong) + guessed + guessBits(customs_.size());
            const double spare = kSymbolBits * static_cast<double>(k) + kCrcBits - spent;
            const bool strong = spare >= kCertainBits;
            // A line found again by a search that spent less keeps that account
            // (two swapped words are two wrong words too).
            const auto seen = std::find_if(found_.begin(), found_.end(), [&](const CheckedFix& f) {
                return f.customization == c && f.checkWords == k && f.written == fixed->written;
            });
            if (seen != found_.end()) {
                if (spare > seen->spare) {
                    if (strong && !seen->strong) ++strong_, --exhausted_;
                    seen->spare = spare;
                    seen->strong = strong;
                    seen->changes = std::move(changes);
                }
                continue;
            }
            if (!strong && exhausted_ > max_) continue;
            (strong ? strong_ : exhausted_) += 1;
            found_.push_back({fixed->written, k, c, std::move(changes), strong, spare});
        }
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
