// One JSON object on standard output, for --json: the fields in the order they
// are added, strings in UTF-8 with only what JSON requires escaped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvi::cli {

// text as a JSON string, quotes included: ", \ and the control characters
// escaped, every other byte as it is (the texts given are UTF-8).
std::string jsonString(std::string_view text);

class JsonObject {
public:
    JsonObject& text(std::string_view key, std::string_view value);
    JsonObject& number(std::string_view key, std::uint64_t value);
    JsonObject& boolean(std::string_view key, bool value);
    JsonObject& texts(std::string_view key, const std::vector<std::string>& values);
    // A value already in JSON (an object or an array of them).
    JsonObject& raw(std::string_view key, std::string_view json);
    std::string str() const { return "{" + body_ + "}"; }

private:
    void key(std::string_view name);
    std::string body_;
};

}  // namespace morvi::cli
