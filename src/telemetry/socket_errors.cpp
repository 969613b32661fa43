#include "telemetry/socket_errors.h"

#include <array>
#include <cerrno>
#include <string_view>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#endif

namespace ronka::telemetry {

namespace {

struct ErrorText {
    int code;
    std::string_view text;
};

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

#ifndef _WIN32
struct ErrnoCode {
    int err;
    int code;
};

// Windows Sockets defines its codes as 10000 + the BSD errno of the same
// name; this is that pairing, by name, for the host's errno values.
// A non-blocking connect() in progress is EINPROGRESS here and "would block"
// on Windows; the control never examines that result, so the table keeps to
// the names (EINPROGRESS -> 10036, EALREADY -> 10037).
constexpr ErrnoCode kErrnoCodes[] = {
    {EINTR, 10004},           {EBADF, 10038},           {EACCES, 10013},
    {EPERM, 10013},           {EFAULT, 10014},          {EINVAL, 10022},
    {EMFILE, 10024},          {ENFILE, 10024},          {EAGAIN, 10035},
    {EWOULDBLOCK, 10035},     {EINPROGRESS, 10036},     {EALREADY, 10037},
    {ENOTSOCK, 10038},        {EDESTADDRREQ, 10039},    {EMSGSIZE, 10040},
    {EPROTOTYPE, 10041},      {ENOPROTOOPT, 10042},     {EPROTONOSUPPORT, 10043},
    {ESOCKTNOSUPPORT, 10044}, {EOPNOTSUPP, 10045},      {ENOTSUP, 10045},
    {EPFNOSUPPORT, 10046},    {EAFNOSUPPORT, 10047},    {EADDRINUSE, 10048},
    {EADDRNOTAVAIL, 10049},   {ENETDOWN, 10050},        {ENETUNREACH, 10051},
    {ENETRESET, 10052},       {ECONNABORTED, 10053},    {ECONNRESET, 10054},
    {ENOBUFS, 10055},         {ENOMEM, 10055},          {EISCONN, 10056},
    {ENOTCONN, 10057},        {ESHUTDOWN, 10058},       {EPIPE, 10058},
    {ETOOMANYREFS, 10059},    {ETIMEDOUT, 10060},       {ECONNREFUSED, 10061},
    {ELOOP, 10062},           {ENAMETOOLONG, 10063},    {EHOSTDOWN, 10064},
    {EHOSTUNREACH, 10065},    {ENOTEMPTY, 10066},
#ifdef EPROCLIM
    {EPROCLIM, 10067},
#endif
    {EUSERS, 10068},          {EDQUOT, 10069},          {ESTALE, 10070},
    {EREMOTE, 10071},
};
#endif

}  // namespace

std::string SocketErrorText(int code) {
    for (const auto& e : kErrorTexts)
        if (e.code == code) return std::string(e.text);
    return "unknown error(" + std::to_string(code) + ")";
}

int socketErrorFromErrno(int err) {
#ifdef _WIN32
    return err;
#else
    if (err == 0) return 0;
    for (const auto& e : kErrnoCodes)
        if (e.err == err) return e.code;
    return err;
#endif
}

int socketErrorFromResolver(int eaiCode) {
#ifdef _WIN32
    return eaiCode;  // getaddrinfo reports WSAHOST_NOT_FOUND and friends itself
#else
    switch (eaiCode) {
    case 0:
        return 0;
    case EAI_AGAIN:
        return 11002;
    case EAI_FAIL:
        return 11003;
#ifdef EAI_NODATA
    case EAI_NODATA:
        return 11004;
#endif
#ifdef EAI_ADDRFAMILY
    case EAI_ADDRFAMILY:
        return 11004;
#endif
    case EAI_SYSTEM:
        return socketErrorFromErrno(errno);
    default:
        return 11001;
    }
#endif
}

int lastSocketError() {
#ifdef _WIN32
    return WSAGetLastError();
#else
    return socketErrorFromErrno(errno);
#endif
}

}  // namespace ronka::telemetry
