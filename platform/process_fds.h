#pragma once

// Descriptor helpers shared by the process watchers of the platform layer.

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

inline void CloseFd(int& fd) {
    if (fd >= 0) {
        ::close(fd);
        fd = -1;
    }
}

// A descriptor that becomes readable when the process ends; -1 where the system has none.
inline int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
    (void)pid;
    return -1;
#endif
}
