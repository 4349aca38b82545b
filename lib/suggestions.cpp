// Help for a line that does not decode, in the C API: the pipeline's diagnosis
// behind a handle.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/repair.h"
#include "engine/explain.h"
#include "engine/pipeline.h"
#include "lib/report.h"
#include "lib/word_list_handle.h"

// Runs the engine's diagnosis on a line of words and keeps the result behind a handle, so that C
// callers can read it piece by piece. morvi_decode_suggest checks its arguments, lets
// diagnoseWords fill the handle, adds two help texts made from that result and hands the handle
// over. The readers accept a null handle and answer 0 or null for it. Apart from the fixed
// caution, the texts they return belong to the handle and last until morvi_suggestions_free.
static_assert(MORVI_SUGGEST_MAX_WORDS == morvi::kMaxRepairWords);
// The C constants must equal the engine's: a change on one side alone stops the build.
static_assert(MORVI_SUGGEST_COUNTED == morvi::kCountedRepairs);

struct morvi_suggestions {
    morvi::Diagnosis found;
    std::string heading;  // the help above the corrected lines
    std::string nearest;  // the help about the first unknown token
};

namespace {

// An absent text gives null and size 0, an empty one a non-null pointer and size 0, so a caller
// can tell them apart.
const char* textOf(const std::string* text, size_t* size) {
    if (size) *size = text ? text->size() : 0;
    return text ? text->c_str() : nullptr;
}

// The bounds check shared by the readers of one repair: with 3 repairs, indexes 0 to 2 give a
// repair and 3 gives null.
const morvi::Repair* repairAt(const morvi_suggestions* suggestions, size_t index) {
    return suggestions && index < suggestions->found.repairs.size() ? &suggestions->found.repairs[index] : nullptr;
}

}  // namespace

extern "C" {

int morvi_decode_suggest(const morvi_word_list* list, int format, const char* words, size_t words_size,
                         unsigned flags, morvi_suggestions** suggestions, morvi_error* error) {
    using morvi::Status;
    // Cleared before any check, so that a refused call leaves null and not an old pointer.
    if (suggestions) *suggestions = nullptr;
    try {
        if (!suggestions || (!words && words_size > 0)) return morvi::report(error, Status::NullArgument);
        const bool anyFormat = format == MORVI_FORMAT_AUTO;
        // For the automatic choice, Format::File only gives f a value; options.anyFormat tells the
        // diagnosis that no format was fixed. An unknown id leaves f empty and is refused next.
        const std::optional<morvi::Format> f = anyFormat ? std::optional(morvi::Format::File) : morvi::formatOfId(format);
        // A flag bit outside kKnownFlags is refused, not ignored.
        if (!f || (flags & ~morvi::kKnownFlags) != 0 || !morvi::checkWordsOfFlags(flags))
            return morvi::report(error, Status::InvalidArgument);
        if (!list) list = morvi::shippedWordList();
        if (!list) return morvi::report(error, Status::OutOfMemory);
        auto made = std::make_unique<morvi_suggestions>();
        morvi::ConvertOptions options{(flags & MORVI_FLAG_CHECKSUM) != 0, (flags & MORVI_FLAG_TOLERANT) != 0};
        options.quotedToken = true;
        options.anyFormat = anyFormat;
        // Size 0 makes an empty view whatever the pointer is, since null words are allowed with
        // it.
        const std::string_view line = words_size > 0 ? std::string_view(words, words_size) : std::string_view();
        const morvi::Error e = morvi::diagnoseWords(*list, *f, line, options, made->found);
        // A line with check words: what the search found, said by the search.
        made->heading = made->found.checkWords > 0
                            ? made->found.summary
                            : morvi::suggestionsHeading(made->found.repairs.size(), made->found.wordCount,
                                                        made->found.verifying, made->found.unsettled);
        made->nearest = morvi::nearestWordsHelp(made->found.unknown, made->found.nearest);
        *suggestions = made.release();
        // Reported after the handover, whatever e says: a line that does not decode still gives
        // the caller a handle, to be freed like any other.
        return morvi::report(error, e, *f);
    } catch (...) {
        // Exceptions must not cross into C. If one comes before the handover, made frees the
        // half-filled handle and the caller's pointer stays null.
        return morvi::report(error, Status::OutOfMemory);
    }
}

size_t morvi_suggestions_count(const morvi_suggestions* suggestions) {
    return suggestions ? suggestions->found.repairs.size() : 0;
}

const char* morvi_suggestions_line(const morvi_suggestions* suggestions, size_t index, size_t* size) {
    const morvi::Repair* r = repairAt(suggestions, index);
    return textOf(r ? &r->line : nullptr, size);
}

const char* morvi_suggestions_change(const morvi_suggestions* suggestions, size_t index, size_t* size) {
    const morvi::Repair* r = repairAt(suggestions, index);
    return textOf(r ? &r->change : nullptr, size);
}

// 0 stands for a null handle or an index past the last repair.
size_t morvi_suggestions_word_number(const morvi_suggestions* suggestions, size_t index) {
    const morvi::Repair* r = repairAt(suggestions, index);
    return r ? r->word : 0;
}

int morvi_suggestions_certain(const morvi_suggestions* suggestions, size_t index) {
    const morvi::Repair* r = repairAt(suggestions, index);
    return r && r->certain ? 1 : 0;
}

size_t morvi_suggestions_verifying(const morvi_suggestions* suggestions) {
    return suggestions ? suggestions->found.verifying : 0;
}

morvi_bool morvi_suggestions_unsettled(const morvi_suggestions* suggestions) {
    return suggestions && suggestions->found.unsettled ? 1 : 0;
}

size_t morvi_suggestions_check_words(const morvi_suggestions* suggestions) {
    return suggestions ? suggestions->found.checkWords : 0;
}

const char* morvi_suggestions_summary(const morvi_suggestions* suggestions, size_t* size) {
    return textOf(suggestions ? &suggestions->found.summary : nullptr, size);
}

size_t morvi_suggestions_word(const morvi_suggestions* suggestions, size_t index) {
    return morvi_suggestions_word_number(suggestions, index);
}

const char* morvi_suggestions_help(const morvi_suggestions* suggestions, int part, size_t* size) {
    if (size) *size = 0;
    if (!suggestions) return nullptr;
    std::string_view text;
    if (part == MORVI_HELP_HEADING) {
        text = suggestions->heading;
    } else if (part == MORVI_HELP_CAUTION) {
        // With no repairs there is nothing to caution about: the text is then empty, but its
        // pointer is not null.
        text = suggestions->found.repairs.empty() ? std::string_view("") : morvi::kSuggestionsCaution;
    } else if (part == MORVI_HELP_NEAREST) {
        text = suggestions->nearest;
    } else {
        // An unknown part gives null, with the size already set to 0 above.
        return nullptr;
    }
    if (size) *size = text.size();
    return text.data();
}

size_t morvi_suggestions_nearest_count(const morvi_suggestions* suggestions) {
    return suggestions ? suggestions->found.nearest.size() : 0;
}

const char* morvi_suggestions_nearest(const morvi_suggestions* suggestions, size_t index, size_t* size) {
    const bool in = suggestions && index < suggestions->found.nearest.size();
    return textOf(in ? &suggestions->found.nearest[index] : nullptr, size);
}

const char* morvi_suggestions_explanation(const morvi_suggestions* suggestions, size_t* size) {
    if (size) *size = suggestions ? suggestions->found.explanation.size() : 0;
    return suggestions ? suggestions->found.explanation.c_str() : nullptr;
}

size_t morvi_suggestions_unknown_count(const morvi_suggestions* suggestions) {
    return suggestions ? suggestions->found.unknownCount : 0;
}

size_t morvi_suggestions_word_count(const morvi_suggestions* suggestions) {
    return suggestions ? suggestions->found.wordCount : 0;
}

void morvi_suggestions_free(morvi_suggestions* suggestions) { delete suggestions; }

}  // extern "C"
