// The user's settings kept between runs: five unsigned 32-bit values, stored in
// this order (positions 0 to 4).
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
};

inline constexpr std::size_t kSettingsCount = 5;
inline constexpr Settings defaultSettings{1, 0, 0, 0, 2};

inline constexpr std::array<std::uint32_t, kSettingsCount> settingsValues(const Settings& s) {
    return {s.ShowSplash, s.Mode, s.Checksum, s.Type, s.Format};
}

// The record from values in storage order; positions missing from values read as 0.
inline constexpr Settings settingsFromValues(std::span<const std::uint32_t> values) {
    auto at = [&](std::size_t i) { return i < values.size() ? values[i] : 0u; };
    return {at(0), at(1), at(2), at(3), at(4)};
}

}  // namespace morvi
