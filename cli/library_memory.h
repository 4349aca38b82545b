// What the library hands the command line to free: its buffers and its
// suggestions, each owned by a unique_ptr that gives it back.
#pragma once

#include <memory>

#include "morvi/morvi.h"

namespace morvi::cli {

struct BufferDeleter {
    void operator()(void* buffer) const { morvi_free(buffer); }
};
using Buffer = std::unique_ptr<char, BufferDeleter>;

struct SuggestionsDeleter {
    void operator()(morvi_suggestions* help) const { morvi_suggestions_free(help); }
};
using Suggestions = std::unique_ptr<morvi_suggestions, SuggestionsDeleter>;

}  // namespace morvi::cli
