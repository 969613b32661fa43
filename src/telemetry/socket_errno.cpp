#include "telemetry/socket_errno.h"

#include <netdb.h>

#include <cerrno>

namespace ronka::telemetry {

namespace {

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

}  // namespace

int socketErrorFromErrno(int err) {
    if (err == 0) return 0;
    for (const auto& e : kErrnoCodes)
        if (e.err == err) return e.code;
    return err;
}

int socketErrorFromResolver(int eaiCode) {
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
}

}  // namespace ronka::telemetry
