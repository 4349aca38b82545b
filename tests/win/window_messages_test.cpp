// The window's own wording of the statuses.
#include "win/window_messages_win.h"

#include <gtest/gtest.h>

namespace morvi::test {
namespace {

TEST(WindowMessages, DecodeFailuresReadAsChecksumMismatch) {
    // A default Error means success and gives no text.
    EXPECT_EQ(decodeFailureMessage(Error{}), "");
    // Three different causes share one wording, so the window does not tell them apart.
    for (Status s : {Status::ChecksumMismatch, Status::Malformed, Status::ValueOutOfRange})
        EXPECT_EQ(decodeFailureMessage(Error{s}), "Data Checksum Mismatch");
}

TEST(WindowMessages, OwnWordingOnlyWhereTheWindowHasOne) {
    EXPECT_EQ(windowStatusMessage(Status::NotInCodePage), "Character Not In Code Page 1252: use UNICODE for this text");
    // UnknownWord has no wording of its own here and falls back to statusMessage.
    EXPECT_EQ(windowStatusMessage(Status::UnknownWord), statusMessage(Status::UnknownWord));
}

}  // namespace
}  // namespace morvi::test
