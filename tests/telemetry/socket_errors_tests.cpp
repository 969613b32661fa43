#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>

#include <netdb.h>

#include "telemetry/socket_errors.h"

namespace ronka::telemetry {
namespace {

struct TextCase {
    int code;
    const char* text;
};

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

TEST(SocketErrorText, KnowsExactlyFortyFiveCodes) {
    int known = 0;
    for (int code = 9000; code <= 12000; ++code) {
        const std::string text = SocketErrorText(code);
        ASSERT_FALSE(text.empty());
        if (text != "unknown error(" + std::to_string(code) + ")") ++known;
    }
    EXPECT_EQ(known, 45);
}

struct ErrnoCase {
    int err;
    int code;
};

void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << "errno " << c.err; }

class SocketErrorFromErrnoTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(SocketErrorFromErrnoTest, MapsOntoWindowsSocketsCodes) {
    EXPECT_EQ(socketErrorFromErrno(GetParam().err), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(
    Errno, SocketErrorFromErrnoTest,
    ::testing::Values(ErrnoCase{0, 0}, ErrnoCase{EWOULDBLOCK, 10035}, ErrnoCase{EAGAIN, 10035},
                      ErrnoCase{EINPROGRESS, 10036}, ErrnoCase{EALREADY, 10037},
                      ErrnoCase{ENOTSOCK, 10038}, ErrnoCase{EBADF, 10038},
                      ErrnoCase{EDESTADDRREQ, 10039}, ErrnoCase{EMSGSIZE, 10040},
                      ErrnoCase{EADDRINUSE, 10048}, ErrnoCase{EADDRNOTAVAIL, 10049},
                      ErrnoCase{ENETUNREACH, 10051}, ErrnoCase{ECONNRESET, 10054},
                      ErrnoCase{ENOTCONN, 10057}, ErrnoCase{EPIPE, 10058},
                      ErrnoCase{ETIMEDOUT, 10060}, ErrnoCase{ECONNREFUSED, 10061},
                      ErrnoCase{EHOSTUNREACH, 10065}));

TEST(SocketErrorFromResolver, MapsLookupFailuresOntoHostCodes) {
    EXPECT_EQ(socketErrorFromResolver(0), 0);
    EXPECT_EQ(socketErrorFromResolver(EAI_NONAME), 11001);
    EXPECT_EQ(socketErrorFromResolver(EAI_AGAIN), 11002);
    EXPECT_EQ(socketErrorFromResolver(EAI_FAIL), 11003);
    EXPECT_EQ(SocketErrorText(socketErrorFromResolver(EAI_NONAME)), "host not found");
}

}  // namespace
}  // namespace ronka::telemetry
