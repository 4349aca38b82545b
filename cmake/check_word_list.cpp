// The build's check of the shipped word list, and the tables it needs: run once,
// by the build, so that the programs that carry the list need not check it or
// build them again at every start. Exits 1, naming the first problem, when
// checkWordList refuses the list or when parseWordList (what the programs then
// read it with) gives other words; the build stops there. With TABLES, writes a
// C++ source defining shippedWordListCheckedByBuild() and shippedSimilarWords()
// (core/shipped_word_list.h): the repair search's similar words of every slot.
//
//   morvi_check_word_list data/WordList.txt [TABLES.cpp]
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "core/repair.h"
#include "core/word_list.h"
#include "core/word_list_check.h"
#include "core/word_reader.h"

namespace {

// The source of the tables, sixteen numbers to a line.
std::string tablesSource(const morvi::WordList& list) {
    const morvi::WordMatcher matcher(list);
    const morvi::RepairSearch search(matcher);
    std::vector<std::uint32_t> offsets{0};
    std::vector<std::uint32_t> slots, distances;
    for (std::uint32_t v = 0; v < list.count(); ++v) {
        for (const auto& [k, d] : search.similar(v)) {
            slots.push_back(k);
            distances.push_back(static_cast<std::uint32_t>(d));
        }
        offsets.push_back(static_cast<std::uint32_t>(slots.size()));
    }
    std::ostringstream out;
    const auto array = [&](const char* type, const char* name, const std::vector<std::uint32_t>& values) {
        // One more than the values: an array may not be empty.
        out << "const " << type << " " << name << "[" << values.size() + 1 << "] = {";
        for (std::size_t i = 0; i < values.size(); ++i) out << (i % 16 ? " " : "\n    ") << values[i] << ",";
        out << "\n};\n";
    };
    out << "// Generated from WordList.txt at build time by morvi_check_word_list: do not edit.\n"
        << "#include \"core/shipped_word_list.h\"\n\nnamespace morvi {\n\nnamespace {\n\n";
    array("std::uint32_t", "kOffsets", offsets);
    array("std::uint16_t", "kSlots", slots);
    array("std::uint8_t", "kDistances", distances);
    out << "\n}  // namespace\n\nbool shippedWordListCheckedByBuild() { return true; }\n\n"
        << "ShippedSimilarWords shippedSimilarWords() {\n"
        << "    return {{kOffsets, " << offsets.size() << "}, {kSlots, " << slots.size() << "}, {kDistances, "
        << distances.size() << "}};\n}\n\n}  // namespace morvi\n";
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: morvi_check_word_list LIST [TABLES.cpp]\n");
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
    if (argc == 3) {
        const std::string source = tablesSource(parsed.list);
        // Rewritten only on change, so that dependants do not rebuild for nothing.
        std::ifstream old(argv[2], std::ios::binary);
        const std::string before{std::istreambuf_iterator<char>(old), std::istreambuf_iterator<char>()};
        if (before != source) {
            std::ofstream written(argv[2], std::ios::binary | std::ios::trunc);
            written << source;
            if (!written.good()) {
                std::fprintf(stderr, "%s: cannot be written\n", argv[2]);
                return 1;
            }
        }
    }
    return 0;
}
