// Makes this process and every program it starts see a file system without unnamed files:
// open() with O_TMPFILE fails with EOPNOTSUPP, as on such a file system, so temporary files take
// the named-then-unlinked way. For a test program's main, before any test runs; it cannot be
// undone.
#pragma once

#include <fcntl.h>
#include <seccomp.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

inline void RefuseUnnamedFiles() {
  scmp_filter_ctx filter = seccomp_init(SCMP_ACT_ALLOW);
  bool ok = filter != nullptr;
  // O_TMPFILE includes O_DIRECTORY: the bit of its own is the one to match.
  for (const int call : {SCMP_SYS(open), SCMP_SYS(openat)}) {
    const unsigned flagsArg = call == SCMP_SYS(open) ? 1 : 2;
    ok = ok && seccomp_rule_add(filter, SCMP_ACT_ERRNO(EOPNOTSUPP), call, 1,
                                SCMP_CMP(flagsArg, SCMP_CMP_MASKED_EQ, __O_TMPFILE,
                                         __O_TMPFILE)) == 0;
  }
  ok = ok && seccomp_load(filter) == 0;
  if (filter != nullptr) seccomp_release(filter);
  if (!ok) {
    std::fputs("cannot refuse O_TMPFILE (seccomp)\n", stderr);
    std::exit(1);
  }
}
