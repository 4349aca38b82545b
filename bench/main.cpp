// Runs every registered figure (but those only run when named), or those whose
// name contains an argument.
#include <cstdio>
#include <string>

#include "bench/bench.h"

namespace morvi::bench {
std::vector<Entry>& registry() {
    static std::vector<Entry> figures;
    return figures;
}
}  // namespace morvi::bench

int main(int argc, char** argv) {
    for (const auto& [name, figure, onlyWhenNamed] : morvi::bench::registry()) {
        bool wanted = argc < 2 && !onlyWhenNamed;
        for (int i = 1; i < argc; ++i) wanted = wanted || name.find(argv[i]) != std::string::npos;
        if (wanted) {
            figure();
            std::fflush(stdout);
        }
    }
    return 0;
}
