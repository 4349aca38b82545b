// Encodes a hex string to words and back through the installed library.
// Build: cmake -S . -B build -DCMAKE_PREFIX_PATH=<prefix> && cmake --build build
#include <morvi/morvi.hpp>

#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string hex = argc > 1 ? argv[1] : "1F";
    const morvi::Options options{true};  // with the checksum
    const auto words = morvi::encode(morvi::Format::Hex, hex, options);
    if (!words) {
        std::cerr << words.error().message << " at byte " << words.error().offset << " ("
                  << words.error().name() << ")\n";
        return 1;
    }
    const auto back = morvi::decode(morvi::Format::Hex, words.value(), options);
    if (!back) {
        std::cerr << back.error().message << "\n";
        return 1;
    }
    std::cout << hex << " -> " << words.value() << " -> " << back.value() << " (morvi "
              << morvi::version() << ")\n";
    return 0;
}
