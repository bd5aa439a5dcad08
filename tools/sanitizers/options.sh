# Sanitizer options for every run of our sanitized binaries; sourced by scripts/test, scripts/soak
# and scripts/fuzz. Options already in the environment are put after ours, so they win.
#
# intercept_tls_get_addr=0: with it on, the leak checker records each block of dynamic
# thread-local storage that __tls_get_addr hands out. For a block that does not lie in static TLS
# it guesses, from the block's address alone (16 bytes past a page boundary), that glibc 2.19's
# own allocator made it, and reads that allocator's header just before the block for its bounds.
# Since glibc 2.34 those blocks come from malloc, which AddressSanitizer serves: a block that
# happens to sit 16 bytes past a page boundary gets the bounds of whatever lies before it (seen:
# "glibc >=2.19 suspected; tls={0x1085 0x1800001102}" for a library the GL driver stack loads),
# and the tracer dies scanning them at exit ("Tracer caught signal 11"). Where the block lands
# depends on the run's allocations, so some machines hit it every time. Without the interception
# the blocks are still found through the thread's TLS vector, so no real leak goes unseen.
_sanitizer_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
# Leaks inside third-party libraries only; see the file for each entry's reason.
export LSAN_OPTIONS="suppressions=$_sanitizer_root/tools/sanitizers/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
unset _sanitizer_root
