/*
 * Holds a word list with the lookups derived from it. The UTF-8 words and the text table are made
 * at construction, the matcher and the repair search on first use, once even when several threads
 * ask.
 */
#include "engine/word_set.h"

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/shipped_word_list.h"
#include "core/utf8.h"

namespace morvi {

// The words are read from list, since the parameter has been moved from.
WordSet::WordSet(WordList&& words, bool shipped) : list(std::move(words)), shipped_(shipped) {
    utf8.reserve(list.count());
    for (std::uint32_t k = 0; k < list.count(); ++k) utf8.push_back(utf16ToUtf8(list.word(k)));
    table = std::make_unique<WordTextTable>(list);
}

const WordMatcher& WordSet::matcher() const {
    std::call_once(matcherMade_, [this] { matcher_ = std::make_unique<WordMatcher>(list); });
    return *matcher_;
}

const RepairSearch& WordSet::repair() const {
    std::call_once(repairMade_, [this] {
        const ShippedSimilarWords built = shipped_ ? shippedSimilarWords() : ShippedSimilarWords{};
        // Word v needs offsets[v] and offsets[v + 1], hence one more offset than words; otherwise
        // the search is made from the matcher alone.
        if (built.offsets.size() != list.count() + std::size_t{1}) {
            repair_ = std::make_unique<RepairSearch>(matcher());
            return;
        }
        // The build found them for this very list.
        std::vector<RepairSearch::Similar> similar(list.count());
        // Offsets 0, 2, 5 give word 0 entries 0 and 1, and word 1 entries 2 to 4.
        for (std::uint32_t v = 0; v < list.count(); ++v)
            for (std::uint32_t i = built.offsets[v]; i < built.offsets[v + 1]; ++i)
                similar[v].push_back({built.slots[i], built.distances[i]});
        repair_ = std::make_unique<RepairSearch>(matcher(), std::move(similar));
    });
    return *repair_;
}

// A slot past the end gives a lasting empty string, so the reference stays valid.
const std::string& WordSet::utf8Word(std::uint32_t slot) const {
    static const std::string none;
    return slot < utf8.size() ? utf8[slot] : none;
}

}  // namespace morvi
