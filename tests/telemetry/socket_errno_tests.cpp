// errno values and name-service failures as Windows Sockets codes (POSIX).

#include <gtest/gtest.h>

#include <netdb.h>

#include <cerrno>
#include <ostream>

#include "telemetry/socket_errno.h"
#include "telemetry/socket_errors.h"

namespace ronka::telemetry {
namespace {

// One row of the errno table: the POSIX value handed to socketErrorFromErrno and the Windows
// Sockets code it must come back as.
struct ErrnoCase {
    int err;
    int code;
};

// Gives gtest a readable name for a failing parameter, so a failure shows which errno went in
// rather than the struct's raw bytes.
void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << "errno " << c.err; }

class SocketErrorFromErrnoTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(SocketErrorFromErrnoTest, MapsOntoWindowsSocketsCodes) {
    EXPECT_EQ(socketErrorFromErrno(GetParam().err), GetParam().code);
}

// Several errno values fold into one code: EWOULDBLOCK and EAGAIN both give 10035, and ENOTSOCK
// and EBADF both give 10038. Zero stays zero, meaning no error.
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

// Name-service failures from getaddrinfo have their own numbering: the EAI_ values land in the
// 11001..11003 range, and 0 still means success.
TEST(SocketErrorFromResolver, MapsLookupFailuresOntoHostCodes) {
    EXPECT_EQ(socketErrorFromResolver(0), 0);
    EXPECT_EQ(socketErrorFromResolver(EAI_NONAME), 11001);
    EXPECT_EQ(socketErrorFromResolver(EAI_AGAIN), 11002);
    EXPECT_EQ(socketErrorFromResolver(EAI_FAIL), 11003);
    // Ties the two modules together: the code given for an unknown name must be one whose text
    // SocketErrorText knows.
    EXPECT_EQ(SocketErrorText(socketErrorFromResolver(EAI_NONAME)), "host not found");
}

}  // namespace
}  // namespace ronka::telemetry
