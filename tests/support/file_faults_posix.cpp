/*
 * Puts the test process under file system faults through Linux calls: a lowered soft file size
 * limit, removed write permission bits, and changes to capabilities when running as root.
 * setOverridesEffective reads the thread's capability sets with the raw capget syscall. It writes
 * them back with the overriding capabilities cleared from, or restored to, the effective set. Each
 * destructor undoes only what its constructor managed to set.
 */
#include "file_faults.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <system_error>

namespace ronka::test {

namespace {

constexpr int kOverrides[] = {CAP_DAC_OVERRIDE, CAP_FOWNER};

// Raises or lowers the overriding capabilities in the calling thread's
// effective set (the permitted set keeps them, so they can come back).
bool setOverridesEffective(bool on) {
    // A version 3 header uses two 32-bit data words, so capability n sits at bit n % 32 of data[n
    // / 32]. For example, capability 33 would be bit 1 of data[1].
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0) return false;
    for (int cap : kOverrides) {
        const uint32_t bit = 1u << (cap % 32);
        // Raising only sets bits still present in the permitted set.
        if (on)
            data[cap / 32].effective |= data[cap / 32].permitted & bit;
        else
            data[cap / 32].effective &= ~bit;
    }
    return ::syscall(SYS_capset, &header, data) == 0;
}

}  // namespace

FileSizeLimit::FileSizeLimit(std::uintmax_t bytes) {
    // A write past the limit raises SIGXFSZ, which would end the process;
    // ignored, the write fails with EFBIG instead.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    // If getrlimit fails, set_ stays false and the destructor leaves the limit alone. Only the
    // soft limit changes; the hard limit is kept.
    if (::getrlimit(RLIMIT_FSIZE, &r) != 0) return;
    previous_ = r.rlim_cur;
    r.rlim_cur = static_cast<rlim_t>(bytes);
    set_ = ::setrlimit(RLIMIT_FSIZE, &r) == 0;
}

FileSizeLimit::~FileSizeLimit() {
    if (!set_) return;
    rlimit r{};
    ::getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = static_cast<rlim_t>(previous_);
    ::setrlimit(RLIMIT_FSIZE, &r);
}

ReadOnlyFolder::ReadOnlyFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The old permissions are saved before the write bits go, so the destructor can restore
    // exactly those. Errors are ignored here.
    perms_ = fs::status(folder_, ec).permissions();
    fs::permissions(folder_, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove, ec);
    // Only root can bypass permission bits through these capabilities, so other users need nothing
    // more.
    if (::geteuid() == 0) capsDropped_ = setOverridesEffective(false);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    if (capsDropped_) setOverridesEffective(true);
    std::error_code ec;
    std::filesystem::permissions(folder_, perms_, std::filesystem::perm_options::replace, ec);
}

bool ReadOnlyFolder::writable() const {
    const auto probe = folder_ / ".write-probe";
    // Returns true when a new file can still be created in the folder. O_EXCL makes the attempt
    // fail instead of reusing an existing file, and the probe is removed at once.
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

bool dropFileOverridesForExec() {
    // A process that is not root has nothing to drop. PR_CAPBSET_DROP takes each capability out of
    // the bounding set, which limits what an exec'd program can gain.
    if (::geteuid() != 0) return true;
    for (int cap : kOverrides)
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0) return false;
    return true;
}

}  // namespace ronka::test
