#include "payload/messages.h"

namespace morvi {

std::string_view failureMessage(const Failure& failure) {
    switch (failure.kind) {
        case FailureKind::None:
            return {};
        case FailureKind::InvalidSymbol: {
            const int k = static_cast<int>(failure.format);
            return k >= 0 && k < 6 ? kInvalidStringMessages[k] : kMsgNoConversion;
        }
        case FailureKind::TooLongForNumber:
            return kMsgTooLongForNumber;
        case FailureKind::NoConversion:
            break;
    }
    return kMsgNoConversion;
}

std::string_view decodeFailureMessage(DecodeStatus status) {
    return status == DecodeStatus::Ok ? std::string_view() : kMsgChecksumMismatch;
}

}  // namespace morvi
