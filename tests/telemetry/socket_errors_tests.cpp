/*
 * Checks SocketErrorText, which turns a Windows Sockets error code into a fixed message. A
 * parameterised table pins chosen codes to their exact texts. Codes that fall between known rows,
 * zero and negatives all get the fallback form "unknown error(N)". A second test sweeps every code
 * from 9000 to 12000 and counts those that are not the fallback, so adding or removing a row
 * changes that count.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "telemetry/socket_errors.h"

namespace ronka::telemetry {
namespace {

struct TextCase {
    int code;
    const char* text;
};

// Only the code is printed, so a failing row is named by its input.
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.code; }

class SocketErrorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(SocketErrorTextTest, GivesTheTextOfTheCode) {
    EXPECT_EQ(SocketErrorText(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SocketErrorTextTest,
    ::testing::Values(TextCase{10004, "interrupted function call"},
                      TextCase{10035, "function call would block"},
                      TextCase{10036, "blocking call already in progress"},
                      TextCase{10040, "message is too long"},
                      TextCase{10047, "address family not supported by protocol"},
                      TextCase{10048, "address in use"},
                      TextCase{10061, "connection refused"},
                      TextCase{10063, "name is too long"},
                      TextCase{10093, "winsock is not loaded - call WSAStartup"},
                      TextCase{10109, "class type not found"},
                      TextCase{11001, "host not found"},
                      TextCase{11004, "valid name - no data record of requested type"},
                      // Codes between the table's rows have no text of their own.
                      TextCase{12345, "unknown error(12345)"},
                      TextCase{10062, "unknown error(10062)"},
                      TextCase{0, "unknown error(0)"},
                      TextCase{-7, "unknown error(-7)"}));

// No code in the range may give an empty text. A code counts as known exactly when its text
// differs from the fallback built from that same code.
TEST(SocketErrorText, KnowsExactlyFortyFiveCodes) {
    int known = 0;
    for (int code = 9000; code <= 12000; ++code) {
        const std::string text = SocketErrorText(code);
        ASSERT_FALSE(text.empty());
        if (text != "unknown error(" + std::to_string(code) + ")") ++known;
    }
    EXPECT_EQ(known, 45);
}

}  // namespace
}  // namespace ronka::telemetry
