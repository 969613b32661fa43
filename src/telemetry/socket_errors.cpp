/*
 * Turns a Windows Sockets error code into a short lowercase English text for the control's
 * messages. SocketErrorText scans a fixed table of code and text pairs and copies out the first
 * match. A code the table lacks, including 0, comes out as "unknown error(N)".
 */
#include "telemetry/socket_errors.h"

#include <array>
#include <string_view>

namespace ronka::telemetry {

namespace {

// One code and its text. The text views a string literal, so the table owns no strings and can be
// constexpr.
struct ErrorText {
    int code;
    std::string_view text;
};

// The entries are in code order only for reading: the lookup is linear and does not depend on
// order. With fewer than 45 entries, the remainder would be code 0 with empty text; with more, it
// would not compile.
constexpr std::array<ErrorText, 45> kErrorTexts{{
    {10004, "interrupted function call"},
    {10013, "permission denied"},
    {10014, "invalid address"},
    {10022, "invalid argument"},
    {10024, "too many files open"},
    {10035, "function call would block"},
    {10036, "blocking call already in progress"},
    {10037, "operation already in progress"},
    {10038, "not a valid socket descriptor"},
    {10039, "destination address required"},
    {10040, "message is too long"},
    {10041, "protocol wrong type for socket"},
    {10042, "bad protocol option"},
    {10043, "protocol not supported"},
    {10044, "socket type not supported"},
    {10045, "operation not supported"},
    {10046, "protocol family not supported"},
    {10047, "address family not supported by protocol"},
    {10048, "address in use"},
    {10049, "address is not available"},
    {10050, "network is down"},
    {10051, "network is unreachable"},
    {10052, "network dropped connection on reset"},
    {10053, "software caused connection abort"},
    {10054, "connection reset by peer"},
    {10055, "no buffer space available"},
    {10056, "socket is already connected"},
    {10057, "socket is not connected"},
    {10058, "cannot send after shutdown"},
    {10059, "too many socket references"},
    {10060, "request timed out"},
    {10061, "connection refused"},
    {10063, "name is too long"},
    {10064, "host is down"},
    {10065, "host is unreachable"},
    {10067, "too many processes"},
    {10091, "network sub-system is unavailable"},
    {10092, "requested version not supported"},
    {10093, "winsock is not loaded - call WSAStartup"},
    {10101, "graceful shutdown in progress"},
    {10109, "class type not found"},
    {11001, "host not found"},
    {11002, "non-authoritative host not found"},
    {11003, "non-recoverable error"},
    {11004, "valid name - no data record of requested type"},
}};

}  // namespace

std::string SocketErrorText(int code) {
    for (const auto& e : kErrorTexts)
        if (e.code == code) return std::string(e.text);
    // Example: 10062 is not listed, so the result is "unknown error(10062)".
    return "unknown error(" + std::to_string(code) + ")";
}

}  // namespace ronka::telemetry
