// Runs every registered figure, or those whose name contains an argument.
#include <cstdio>
#include <string>

#include "bench/bench.h"

namespace morvi::bench {
std::vector<std::pair<std::string, Figure>>& registry() {
    static std::vector<std::pair<std::string, Figure>> figures;
    return figures;
}
}  // namespace morvi::bench

int main(int argc, char** argv) {
    for (const auto& [name, figure] : morvi::bench::registry()) {
        bool wanted = argc < 2;
        for (int i = 1; i < argc; ++i) wanted = wanted || name.find(argv[i]) != std::string::npos;
        if (wanted) {
            figure();
            std::fflush(stdout);
        }
    }
    return 0;
}
