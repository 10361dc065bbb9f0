#!/bin/sh
# Builds with sanitizers, each kind in a build directory of its own, and runs
# tests there. Any report fails the run.
#   sh scripts/sanitize.sh address   every test under AddressSanitizer and
#                                    UndefinedBehaviorSanitizer, leaks checked (build-asan/)
#   sh scripts/sanitize.sh thread    the update-check and live-source tests under
#                                    ThreadSanitizer (build-tsan/)
set -e
cd "$(dirname "$0")/.."
root=$(pwd)
supp="$root/tests/sanitizers"
launcher=""
command -v ccache >/dev/null && launcher="-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache"

configure() { # build-dir flags
    # -O1 and line tables only: fast enough to build and run, still readable
    # stacks. The test programs' own code at -O0: instrumented GoogleTest
    # templates build in 60 % of the time, and their tests wait on the kernel.
    cmake -S . -B "$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo $launcher -DTRELLITH_TEST_FLAGS="-O0;-g1" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -fno-omit-frame-pointer $2" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -fno-omit-frame-pointer $2" \
        -DCMAKE_EXE_LINKER_FLAGS="$2" -DCMAKE_SHARED_LINKER_FLAGS="$2" >/dev/null
}

case "$1" in
address)
    configure build-asan "-fsanitize=address,undefined -fno-sanitize-recover=undefined"
    cmake --build build-asan -j2
    export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1:check_initialization_order=1"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$supp/ubsan.supp"
    cd build-asan
    # Tests that run none of the sanitized code (they read sources, build the
    # package, check translation files) run in the plain stage only.
    ctest --output-on-failure -j2 -E '^(include_direction|packaging_deb|translations_complete)$'
    ;;
thread)
    configure build-tsan "-fsanitize=thread"
    cmake --build build-tsan -j2 --target test_update update_close_child test_live
    # die_after_fork=0: QProcess forks this multi-threaded test and the child execs at once.
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:die_after_fork=0:suppressions=$supp/tsan.supp"
    # The address churn test has no threads of its own and TSan's slowdown
    # lets the churn outrun every dump retry; it runs in the other stages.
    export GTEST_FILTER="-LiveSourceTest.RedumpsDuringChangesStayWhole"
    cd build-tsan
    ctest --output-on-failure -R '^(update|test_live)$'
    ;;
*)
    echo "usage: sh scripts/sanitize.sh address|thread" >&2
    exit 2
    ;;
esac
