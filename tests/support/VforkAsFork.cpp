// SPDX-License-Identifier: GPL-3.0-or-later
// Built into the test programs of the ThreadSanitizer build only (`make tsan`).
//
// QProcess (Qt 6.4 on a kernel with pidfds) starts a program with clone(CLONE_VM | CLONE_VFORK): until
// it calls exec, the child runs in this process's memory and on the starting thread's thread-local
// state. ThreadSanitizer's clone interceptor treats every clone as a fork and does its child-side fork
// work in that child, so in the parent's own books: when the process has other threads, it turns on
// "ignore synchronisation" for the thread that started the program, and nothing turns it off again.
// From then on ThreadSanitizer misses every lock, condition variable and atomic of that thread (in a
// test, its main thread) and reports races between accesses our mutexes do order. Its vfork
// interceptor avoids this by making vfork a fork; this does the same for a clone with vfork's flags.
// The child gets a copy of the memory, and QProcess learns how exec went through its start-up pipe,
// as after a fork.

#include <cstdarg>
#include <dlfcn.h>
#include <sched.h>
#include <sys/types.h>

extern "C" int clone(int (*function)(void*), void* stack, int flags, void* argument, ...) {
    using Clone = int (*)(int (*)(void*), void*, int, void*, ...);
    // The next clone after this program's: ThreadSanitizer's interceptor (its library comes first).
    static const auto next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    va_list rest;
    va_start(rest, argument);
    pid_t* const parentTid = va_arg(rest, pid_t*);
    void* const tls = va_arg(rest, void*);
    pid_t* const childTid = va_arg(rest, pid_t*);
    va_end(rest);
    constexpr int vforkFlags = CLONE_VM | CLONE_VFORK;
    if ((flags & vforkFlags) == vforkFlags && (flags & CLONE_THREAD) == 0) {
        flags &= ~vforkFlags;
    }
    return next(function, stack, flags, argument, parentTid, tls, childTid);
}
