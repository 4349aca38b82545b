#include "core/check_words.h"

#include <algorithm>
#include <array>

namespace morvi {

namespace gf {

Tables::Tables() {
    std::uint32_t x = 1;
    for (std::uint32_t i = 0; i < kOrder; ++i) {
        exp[i] = exp[i + kOrder] = static_cast<std::uint16_t>(x);
        log[x] = static_cast<std::uint16_t>(i);
        x <<= 1;
        if (x & 0x400) x ^= 0x409;  // x^10 + x^3 + 1
    }
}

const Tables kTables;

}  // namespace gf

namespace {

// The first unwritten symbol: any value but 0 keeps a word of value 0 added at
// the start of the data from leaving the codeword as it was. This one was
// checked for every format and k (the tests try them all).
constexpr std::uint32_t kStartValue = 0x2D9;

// Polynomials are held lowest power first.
using Poly = std::vector<std::uint32_t>;

std::uint32_t evaluate(const Poly& p, std::uint32_t x) {
    std::uint32_t y = 0;
    for (std::size_t i = p.size(); i-- > 0;) y = gf::mul(y, x) ^ p[i];
    return y;
}

std::size_t degree(const Poly& p) {
    std::size_t d = p.size();
    while (d > 0 && p[d - 1] == 0) --d;
    return d == 0 ? 0 : d - 1;
}

// The generator's coefficients, lowest power first: (x - a)(x - a^2)...(x - a^k).
Poly generator(std::size_t k) {
    Poly g{1};
    for (std::size_t i = 1; i <= k; ++i) {
        Poly next(g.size() + 1, 0);
        const std::uint32_t root = gf::exp(static_cast<std::uint32_t>(i));
        for (std::size_t j = 0; j < g.size(); ++j) {
            next[j + 1] ^= g[j];
            next[j] ^= gf::mul(g[j], root);
        }
        g = std::move(next);
    }
    return g;
}

bool validK(std::size_t k) { return k >= kMinCheckWords && k <= kMaxCheckWords; }

// The syndromes of the whole codeword, custom symbols first.
std::vector<std::uint32_t> syndromesOf(const std::vector<std::uint32_t>& custom, std::span<const std::uint32_t> written,
                                       std::size_t k) {
    std::vector<std::uint32_t> s(k, 0);
    for (std::size_t i = 0; i < k; ++i) {
        const std::uint32_t x = gf::exp(static_cast<std::uint32_t>(i + 1));
        std::uint32_t y = 0;
        for (const std::uint32_t c : custom) y = gf::mul(y, x) ^ c;
        for (const std::uint32_t c : written) y = gf::mul(y, x) ^ c;
        s[i] = y;
    }
    return s;
}

}  // namespace


std::vector<std::uint32_t> customSymbols(const CheckCustomization& custom) {
    return {kStartValue, custom.formatId & 0x3FF, custom.checkWords & 0x3FF, custom.checksum ? 1u : 0u};
}

std::optional<std::vector<std::uint32_t>> checkSymbols(std::span<const std::uint32_t> data,
                                                       const CheckCustomization& custom) {
    const std::size_t k = custom.checkWords;
    if (!validK(k) || data.size() > maxDataWords(k)) return std::nullopt;
    if (std::any_of(data.begin(), data.end(), [](std::uint32_t v) { return v >= 1024; })) return std::nullopt;
    const Poly g = generator(k);
    // The remainder of message * x^k by g, by the usual shift register: the
    // register holds the remainder's coefficients, highest power first.
    std::vector<std::uint32_t> reg(k, 0);
    const auto feed = [&](std::uint32_t symbol) {
        const std::uint32_t top = symbol ^ reg[0];
        for (std::size_t j = 0; j + 1 < k; ++j) reg[j] = reg[j + 1] ^ gf::mul(top, g[k - 1 - j]);
        reg[k - 1] = gf::mul(top, g[0]);
    };
    for (const std::uint32_t c : customSymbols(custom)) feed(c);
    for (const std::uint32_t c : data) feed(c);
    return reg;
}

std::vector<std::uint32_t> syndromes(std::span<const std::uint32_t> written, const CheckCustomization& custom) {
    return syndromesOf(customSymbols(custom), written, custom.checkWords);
}

bool verifies(std::span<const std::uint32_t> written, const CheckCustomization& custom) {
    if (!validK(custom.checkWords) || written.size() > maxCheckedWords() || written.size() < custom.checkWords)
        return false;
    if (std::any_of(written.begin(), written.end(), [](std::uint32_t v) { return v >= 1024; })) return false;
    const std::vector<std::uint32_t> s = syndromes(written, custom);
    return std::all_of(s.begin(), s.end(), [](std::uint32_t v) { return v == 0; });
}

namespace {

// A written line with its erased places set to 0, the symbols before it that
// are never written, and its syndromes; or nothing when the line, its erasures
// or the number of check words cannot be corrected at all.
struct Received {
    std::vector<std::uint32_t> words;
    std::vector<bool> erased;
    std::vector<std::uint32_t> unwritten;
    std::size_t total = 0;  // the codeword's length
    std::vector<std::uint32_t> syndromes;

    // The locator of the written place: alpha^(total - 1 - j), j its place in the whole codeword.
    std::uint32_t locator(std::size_t place) const {
        return gf::exp(static_cast<std::uint32_t>(total - 1 - (unwritten.size() + place)));
    }
};

std::optional<Received> receivedLine(std::span<const std::uint32_t> written, std::span<const std::size_t> erasures,
                                     const CheckCustomization& custom) {
    const std::size_t k = custom.checkWords;
    const std::size_t n = written.size();
    if (!validK(k) || n > maxCheckedWords() || n < k || erasures.size() > k) return std::nullopt;
    Received line{std::vector<std::uint32_t>(written.begin(), written.end()), std::vector<bool>(n, false), {}, 0, {}};
    for (const std::size_t p : erasures) {
        if (p >= n || line.erased[p]) return std::nullopt;
        line.erased[p] = true;
        line.words[p] = 0;
    }
    for (std::size_t i = 0; i < n; ++i)
        if (line.words[i] >= 1024) return std::nullopt;
    line.unwritten = customSymbols(custom);
    line.total = line.unwritten.size() + n;
    line.syndromes = syndromesOf(line.unwritten, line.words, k);
    return line;
}

// The product of (1 + X x) over the locators X of the erased places.
template <typename Locator>
Poly erasureLocator(std::span<const std::size_t> erasures, const Locator& locator) {
    Poly gamma{1};
    for (const std::size_t p : erasures) {
        const std::uint32_t x = locator(p);
        Poly next(gamma.size() + 1, 0);
        for (std::size_t j = 0; j < gamma.size(); ++j) {
            next[j] ^= gamma[j];
            next[j + 1] ^= gf::mul(gamma[j], x);
        }
        gamma = std::move(next);
    }
    return gamma;
}

// Omega = S * Lambda mod x^k.
Poly evaluator(const std::vector<std::uint32_t>& s, const Poly& lambda, std::size_t k) {
    Poly omega(k, 0);
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j <= i && j < lambda.size(); ++j) omega[i] ^= gf::mul(s[i - j], lambda[j]);
    return omega;
}

// Lambda', in a field of characteristic 2.
Poly formalDerivative(const Poly& lambda) {
    Poly derivative(lambda.size() > 1 ? lambda.size() - 1 : 1, 0);
    for (std::size_t i = 1; i < lambda.size(); i += 2) derivative[i - 1] = lambda[i];
    return derivative;
}

}  // namespace

std::optional<Correction> correct(std::span<const std::uint32_t> written, std::span<const std::size_t> erasures,
                                  const CheckCustomization& custom) {
    const std::size_t k = custom.checkWords;
    const std::size_t n = written.size();
    std::optional<Received> line = receivedLine(written, erasures, custom);
    if (!line) return std::nullopt;
    const std::vector<bool>& erased = line->erased;
    const std::vector<std::uint32_t>& custom0 = line->unwritten;
    const std::size_t total = line->total;
    const std::vector<std::uint32_t>& s = line->syndromes;
    Correction result{line->words, {}};
    if (std::all_of(s.begin(), s.end(), [](std::uint32_t v) { return v == 0; })) {
        for (std::size_t i = 0; i < n; ++i)
            if (erased[i]) result.changed.push_back(i);  // each erasure was a 0
        return result;
    }
    const auto locator = [&](std::size_t place) { return line->locator(place); };

    // Berlekamp-Massey started from the erasure locator, so that it finds the
    // error locator times the erasure locator.
    const std::size_t f = erasures.size();
    Poly lambda = erasureLocator(erasures, locator);
    Poly b = lambda;
    std::size_t l = f;
    for (std::size_t r = f + 1; r <= k; ++r) {
        std::uint32_t delta = 0;
        for (std::size_t i = 0; i < lambda.size() && i < r; ++i) delta ^= gf::mul(lambda[i], s[r - 1 - i]);
        b.insert(b.begin(), 0);  // x * B
        if (delta == 0) continue;
        Poly t(std::max(lambda.size(), b.size()), 0);
        for (std::size_t i = 0; i < lambda.size(); ++i) t[i] ^= lambda[i];
        for (std::size_t i = 0; i < b.size(); ++i) t[i] ^= gf::mul(delta, b[i]);
        if (2 * l <= r + f - 1) {
            l = r + f - l;
            b = lambda;
            for (std::uint32_t& c : b) c = gf::div(c, delta);
        }
        lambda = std::move(t);
    }
    const std::size_t v = degree(lambda);
    if (v != l || 2 * l > k + f) return std::nullopt;

    // Chien search over every place of the codeword, the unwritten ones too.
    std::vector<std::size_t> places;  // of the whole codeword
    for (std::size_t j = 0; j < total; ++j) {
        const std::uint32_t x = gf::exp(static_cast<std::uint32_t>(total - 1 - j));
        if (evaluate(lambda, gf::div(1, x)) == 0) places.push_back(j);
    }
    if (places.size() != v) return std::nullopt;
    if (places.front() < custom0.size()) return std::nullopt;  // a change to what is never written

    // Forney: e = Omega(1/X) / Lambda'(1/X), with Omega = S * Lambda mod x^k.
    const Poly omega = evaluator(s, lambda, k);
    const Poly derivative = formalDerivative(lambda);
    for (const std::size_t j : places) {
        const std::uint32_t xInv = gf::div(1, gf::exp(static_cast<std::uint32_t>(total - 1 - j)));
        const std::uint32_t den = evaluate(derivative, xInv);
        if (den == 0) return std::nullopt;
        result.written[j - custom0.size()] ^= gf::div(evaluate(omega, xInv), den);
    }
    if (!verifies(result.written, custom)) return std::nullopt;
    for (std::size_t i = 0; i < n; ++i)
        if (result.written[i] != written[i] || erased[i]) result.changed.push_back(i);
    return result;
}

bool solveErasures(std::span<const std::uint32_t> s, std::span<const std::uint32_t> exponents,
                   std::span<std::uint32_t> values) {
    const std::size_t k = s.size();
    const std::size_t f = exponents.size();
    if (f > k || k > kMaxCheckWords || values.size() < f) return false;
    std::array<std::uint32_t, kMaxCheckWords> left{};
    std::copy(s.begin(), s.end(), left.begin());
    if (f == 1) {
        // s[i] = e X^(i + 1): e from the first, the rest must agree.
        const std::uint32_t x = gf::exp(exponents[0]);
        values[0] = gf::div(left[0], x);
        std::uint32_t xi = x;
        for (std::size_t i = 0; i < k; ++i, xi = gf::mul(xi, x)) left[i] ^= gf::mul(values[0], xi);
    } else if (f > 1) {
        // Forney's values from the erasure locator Gamma = prod (1 + X x), its
        // evaluator Omega = S Gamma mod x^k and its derivative, in arrays of
        // their most coefficients.
        std::array<std::uint32_t, kMaxCheckWords + 1> gamma{1};
        for (std::size_t j = 0; j < f; ++j) {
            const std::uint32_t x = gf::exp(exponents[j]);
            for (std::size_t d = j + 1; d > 0; --d) gamma[d] ^= gf::mul(gamma[d - 1], x);
        }
        std::array<std::uint32_t, kMaxCheckWords> omega{};
        for (std::size_t i = 0; i < k; ++i)
            for (std::size_t d = 0; d <= i && d <= f; ++d) omega[i] ^= gf::mul(s[i - d], gamma[d]);
        const auto at = [](const auto& poly, std::size_t terms, std::uint32_t x) {
            std::uint32_t y = 0;
            for (std::size_t d = terms; d-- > 0;) y = gf::mul(y, x) ^ poly[d];
            return y;
        };
        for (std::size_t j = 0; j < f; ++j) {
            const std::uint32_t x = gf::exp(exponents[j]);
            const std::uint32_t xInv = gf::div(1, x);
            // Gamma'(x): the odd powers' coefficients, one power down.
            std::uint32_t den = 0, xx = 1;
            const std::uint32_t xInv2 = gf::mul(xInv, xInv);
            for (std::size_t d = 1; d <= f; d += 2, xx = gf::mul(xx, xInv2)) den ^= gf::mul(gamma[d], xx);
            if (den == 0) return false;
            values[j] = gf::div(at(omega, k, xInv), den);
            // The syndromes left with this value in place.
            std::uint32_t xi = x;
            for (std::size_t i = 0; i < k; ++i, xi = gf::mul(xi, x)) left[i] ^= gf::mul(values[j], xi);
        }
    }
    return std::all_of(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(k), [](std::uint32_t v) { return v == 0; });
}

std::optional<Correction> correctErasures(std::span<const std::uint32_t> written, std::span<const std::size_t> erasures,
                                          const CheckCustomization& custom) {
    const std::size_t n = written.size();
    std::optional<Received> line = receivedLine(written, erasures, custom);
    if (!line) return std::nullopt;
    std::vector<std::uint32_t> exponents;
    for (const std::size_t p : erasures)
        exponents.push_back(static_cast<std::uint32_t>(line->total - 1 - (line->unwritten.size() + p)));
    std::vector<std::uint32_t> values(exponents.size());
    if (!solveErasures(line->syndromes, exponents, values)) return std::nullopt;
    Correction result{std::move(line->words), {}};
    for (std::size_t j = 0; j < erasures.size(); ++j) result.written[erasures[j]] ^= values[j];
    for (std::size_t i = 0; i < n; ++i)
        if (line->erased[i]) result.changed.push_back(i);
    return result;
}

}  // namespace morvi
