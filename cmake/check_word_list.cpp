// The build's check of the shipped word list: run once, by the build, so that the
// programs that carry the list need not check it again at every start. Exits 1,
// naming the first problem, when checkWordList refuses the list or when
// parseWordList (what the programs then read it with) gives other words; the
// build stops there.
//
//   morvi_check_word_list data/WordList.txt
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/word_list.h"
#include "core/word_list_check.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: morvi_check_word_list LIST\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file.good() && !file.eof()) {
        std::fprintf(stderr, "%s: cannot be read\n", argv[1]);
        return 1;
    }
    const morvi::WordListCheck check = morvi::checkWordList(bytes);
    if (!check.ok()) {
        const morvi::WordListProblem& p = check.problems.front();
        // The build has no account of its own: morvi list check tells the problem in full.
        std::fprintf(stderr, "%s, line %zu: refused by the word-list check (problem %d); morvi list check names it\n",
                     argv[1], p.line, static_cast<int>(p.kind));
        return 1;
    }
    const morvi::WordListLoad parsed = morvi::parseWordList(bytes);
    bool same = parsed.error.ok() && parsed.list.count() == check.list.count();
    for (std::uint32_t k = 0; same && k < check.list.count(); ++k) same = parsed.list.word(k) == check.list.word(k);
    if (!same) {
        std::fprintf(stderr, "%s: read otherwise without the check\n", argv[1]);
        return 1;
    }
    return 0;
}
