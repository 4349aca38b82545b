// What a binding mirrors of the headers, asked at run time: the layout of the
// structs a caller fills or reads, the number of formats, the flags and the
// limits by name.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/check_words.h"
#include "morvi/morvi.h"
#include "payload/representation.h"

namespace {

// One row of the flag table, which is read both ways: by name and by value. The names view
// literals, so data() is zero-terminated, which morvi_flag_name relies on.
struct FlagName {
    unsigned flag;
    std::string_view name;
};
constexpr FlagName kFlagNames[] = {
    {MORVI_FLAG_CHECKSUM, "checksum"},
    {MORVI_FLAG_TOLERANT, "tolerant"},
    {MORVI_FLAG_FINAL_LINE_BREAK, "final-line-break"},
    {MORVI_FLAG_READ_AGAIN, "read-again"},
    {MORVI_FLAG_WRITE_THROUGH, "write-through"},
    {MORVI_FLAG_TEXT_STAYS, "text-stays"},
    {MORVI_FLAG_PARALLEL, "parallel"},
    // The unit of the check-words field: k check words are k times it.
    {MORVI_FLAG_CHECK_WORDS(1), "check-words"},
};

// A limit is looked up by name only, so two rows may hold the same number.
struct LimitName {
    std::size_t limit;
    std::string_view name;
};
constexpr LimitName kLimitNames[] = {
    {MORVI_READ_AGAIN_LIMIT, "read-again"},
    {morvi::kMinCheckWords, "check-words-min"},
    {morvi::kMaxCheckWords, "check-words-max"},
    {MORVI_CHECK_WORDS_MAX_LINE, "check-words-line"},
    {MORVI_WORD_LIST_MAX_SIZE, "word-list-size"},
    {MORVI_SUGGEST_MAX_WORDS, "suggest-words"},
};

// Zero is a real offset, that of a struct's first member, so a field the struct lacks needs a
// value that no member can have.
constexpr std::size_t kNoField = SIZE_MAX;

}  // namespace

extern "C" {

size_t morvi_struct_size(int structure) {
    switch (structure) {
        case MORVI_STRUCT_ERROR: return sizeof(morvi_error);
        case MORVI_STRUCT_IN_BUFFER: return sizeof(morvi_in_buffer);
        case MORVI_STRUCT_OUT_BUFFER: return sizeof(morvi_out_buffer);
        default: return 0;
    }
}

// The structure is settled first, because one field id serves several structs: MORVI_FIELD_SIZE
// exists in both buffers. A pair that does not belong together, such as MORVI_FIELD_POS of the
// error struct, gives kNoField.
size_t morvi_struct_offset(int structure, int field) {
    if (structure == MORVI_STRUCT_ERROR) {
        switch (field) {
            case MORVI_FIELD_STATUS: return offsetof(morvi_error, status);
            case MORVI_FIELD_OFFSET: return offsetof(morvi_error, offset);
            case MORVI_FIELD_LENGTH: return offsetof(morvi_error, length);
            case MORVI_FIELD_VALUE: return offsetof(morvi_error, value);
            case MORVI_FIELD_MESSAGE: return offsetof(morvi_error, message);
            case MORVI_FIELD_RESERVED: return offsetof(morvi_error, reserved);
            default: return kNoField;
        }
    }
    if (structure == MORVI_STRUCT_IN_BUFFER) {
        switch (field) {
            // MORVI_FIELD_DATA covers two member names: src here, dst in the output buffer.
            case MORVI_FIELD_DATA: return offsetof(morvi_in_buffer, src);
            case MORVI_FIELD_SIZE: return offsetof(morvi_in_buffer, size);
            case MORVI_FIELD_POS: return offsetof(morvi_in_buffer, pos);
            default: return kNoField;
        }
    }
    if (structure == MORVI_STRUCT_OUT_BUFFER) {
        switch (field) {
            case MORVI_FIELD_DATA: return offsetof(morvi_out_buffer, dst);
            case MORVI_FIELD_SIZE: return offsetof(morvi_out_buffer, size);
            case MORVI_FIELD_POS: return offsetof(morvi_out_buffer, pos);
            default: return kNoField;
        }
    }
    return kNoField;
}

// Gives the highest id in the table, not its number of rows. The two agree only while the ids run
// from 1 without a gap: ids 1, 2 and 4 would give 4.
size_t morvi_format_count(void) {
    int last = 0;
    for (const morvi::FormatInfo& f : morvi::formatTable())
        if (f.id > last) last = f.id;
    return static_cast<size_t>(last);
}

unsigned morvi_flag_from_name(const char* name) {
    if (!name) return 0;
    for (const FlagName& f : kFlagNames)
        if (f.name == name) return f.flag;
    return 0;
}

const char* morvi_flag_name(unsigned flag) {
    // Compared for equality, not bit by bit: a caller splits a combined value and asks for one
    // flag at a time.
    for (const FlagName& f : kFlagNames)
        if (f.flag == flag) return f.name.data();
    return nullptr;
}

size_t morvi_limit_from_name(const char* name) {
    if (!name) return 0;
    for (const LimitName& l : kLimitNames)
        if (l.name == name) return l.limit;
    // Zero stands for an unknown name, so a limit of 0 could not be told from a missing one.
    return 0;
}

}  // extern "C"
