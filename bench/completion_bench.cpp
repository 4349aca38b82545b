// Word completion: the cost of one accepted letter (cursor advance, up to ten
// proposals, label rebuilt) with a full list of 2048 words that share many
// beginnings, every word of the list typed letter by letter.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <set>
#include <vector>

#include "bench/bench.h"
#include "completion/completion_state.h"

namespace {

// 2048 distinct words of two to four syllables: long shared beginnings, so most
// letters have ten proposals to find.
std::vector<std::u16string> syllableWords() {
    const char16_t* syllables[] = {u"ba", u"can", u"de", u"for", u"gi", u"lo",
                                   u"ma", u"nor", u"pe", u"ri", u"sta", u"tu"};
    std::mt19937 rng(42);
    std::set<std::u16string> words;
    while (words.size() < morvi::kMaxWords) {
        std::u16string w;
        const int n = 2 + static_cast<int>(rng() % 3);
        for (int i = 0; i < n; ++i) w += syllables[rng() % 12];
        words.insert(w);
    }
    return {words.begin(), words.end()};
}

void completionFigures() {
    const std::vector<std::u16string> words = syllableWords();
    morvi::WordList list;
    for (const auto& w : words) list.add(w);
    morvi::WordTrie trie;
    morvi::buildWordTrie(trie, list);
    morvi::CompletionState state;

    std::size_t letters = 0;
    for (const auto& w : words) letters += w.size();
    std::vector<double> best(letters, 1e300);
    std::size_t full = 0;
    bool ok = true;
    for (int round = 0; round < 5; ++round) {
        std::size_t k = 0;
        for (const auto& w : words) {
            morvi::resetCompletion(state, trie);
            for (char16_t c : w) {
                const auto start = std::chrono::steady_clock::now();
                const morvi::StepResult r = morvi::stepCompletion(state, trie, c);
                const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
                ok = ok && r == morvi::StepResult::Accepted;
                if (round == 0 && state.proposalCount == morvi::kProposalSlots) ++full;
                best[k] = std::min(best[k], took.count());
                ++k;
            }
            ok = ok && state.prefixIsWord;
        }
    }
    if (!ok) std::printf("completion: a list word was refused\n");
    double sum = 0;
    for (double t : best) sum += t;
    const double slowest = *std::max_element(best.begin(), best.end());
    std::printf("completion letter %.2f us (slowest %.2f us; %zu letters, %zu with ten proposals)\n",
                1e6 * sum / letters, 1e6 * slowest, letters, full);
}

morvi::bench::Register reg("completion", completionFigures);

}  // namespace
