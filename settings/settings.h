// The user's settings kept between runs: six unsigned 32-bit values, stored in
// this order (positions 0 to 5).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace morvi {

struct Settings {
    std::uint32_t ShowSplash;  // non-zero: the splash is shown at start
    std::uint32_t Mode;        // Encode 0, Decode 1
    std::uint32_t Checksum;    // 1 on, 0 off
    std::uint32_t Type;        // type combo index, 0 Raw
    std::uint32_t Format;      // format combo index, 2 Decimal under Raw
    std::uint32_t CheckWords;  // check words after a line's words: 0 none, or 2 to 4
};

inline constexpr std::size_t kSettingsCount = 6;
// The values every store has held from the start; a later one that is missing
// (a store written before it existed) reads as its default, and the others
// are kept.
inline constexpr std::size_t kRequiredSettings = 5;
inline constexpr Settings defaultSettings{1, 0, 0, 0, 2, 0};

inline constexpr std::array<std::uint32_t, kSettingsCount> settingsValues(const Settings& s) {
    return {s.ShowSplash, s.Mode, s.Checksum, s.Type, s.Format, s.CheckWords};
}

// The record from values in storage order; positions missing from values read as 0.
inline constexpr Settings settingsFromValues(std::span<const std::uint32_t> values) {
    auto at = [&](std::size_t i) { return i < values.size() ? values[i] : 0u; };
    return {at(0), at(1), at(2), at(3), at(4), at(5)};
}

// A stored record with every value out of range read as its default, and
// which positions were.
struct SettingsInRange {
    Settings settings;
    std::array<bool, kSettingsCount> replaced{};
    bool any() const {
        for (const bool r : replaced)
            if (r) return true;
        return false;
    }
};

// ShowSplash, Mode and Checksum are 0 or 1; CheckWords is 0 or a count of
// check words the library makes (minCheckWords to maxCheckWords); Type is below formatCounts.size()
// (the number of types); Format is below the number of formats of the type in
// use (formatCounts[Type], Type after its own check). A Format out of range is
// read as defaultSettings.Format where the type has that many formats, else 0,
// so that every type starts with a format selected.
inline constexpr SettingsInRange settingsInRange(const Settings& stored, std::span<const int> formatCounts,
                                                 std::uint32_t minCheckWords, std::uint32_t maxCheckWords) {
    SettingsInRange r{stored, {}};
    Settings& s = r.settings;
    const auto flag = [&r](std::size_t position, std::uint32_t& value, bool inRange, std::uint32_t fallback) {
        if (inRange) return;
        value = fallback;
        r.replaced[position] = true;
    };
    flag(0, s.ShowSplash, s.ShowSplash <= 1, defaultSettings.ShowSplash);
    flag(1, s.Mode, s.Mode <= 1, defaultSettings.Mode);
    flag(2, s.Checksum, s.Checksum <= 1, defaultSettings.Checksum);
    flag(3, s.Type, s.Type < formatCounts.size(), defaultSettings.Type);
    const auto formats = s.Type < formatCounts.size() ? static_cast<std::uint32_t>(formatCounts[s.Type]) : 0u;
    flag(4, s.Format, s.Format < formats, defaultSettings.Format < formats ? defaultSettings.Format : 0u);
    flag(5, s.CheckWords, s.CheckWords == 0 || (s.CheckWords >= minCheckWords && s.CheckWords <= maxCheckWords),
         defaultSettings.CheckWords);
    return r;
}

}  // namespace morvi
