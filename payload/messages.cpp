/*
 * Picks the text to show from an error's status, and from the format too for a bad symbol; success
 * gives an empty view.
 */
#include "payload/messages.h"

namespace morvi {

std::string_view failureMessage(const Error& error, Format format) {
    switch (error.status) {
        case Status::Ok:
            return {};
        case Status::InvalidSymbol: {
            // A format outside the six indexes gets the general text.
            const int k = static_cast<int>(format);
            return k >= 0 && k < 6 ? kInvalidStringMessages[k] : kMsgNoConversion;
        }
        case Status::TooLongForNumber:
            return kMsgTooLongForNumber;
        default:
            return kMsgNoConversion;
    }
}

std::string_view decodeFailureMessage(const Error& error) {
    return error.ok() ? std::string_view() : kMsgChecksumMismatch;
}

}  // namespace morvi
