#pragma once

// Runs a few writes under a small file size limit, so that every write past it fails (for root
// as well), and puts the limit back.  The signal such a write raises is ignored meanwhile; the
// write then fails with EFBIG.

#include <sys/resource.h>

#include <csignal>
#include <functional>

// False when the limit could not be set or put back; fn runs only when it was set.
inline bool underFileSizeLimit(rlim_t bytes, const std::function<void()>& fn) {
    rlimit old{};
    if (::getrlimit(RLIMIT_FSIZE, &old) != 0) return false;
    rlimit small = old;
    small.rlim_cur = bytes;
    const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
    const bool set = ::setrlimit(RLIMIT_FSIZE, &small) == 0;
    if (set) fn();
    const bool restored = !set || ::setrlimit(RLIMIT_FSIZE, &old) == 0;
    std::signal(SIGXFSZ, oldSignal);
    return set && restored;
}
