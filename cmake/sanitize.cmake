# Instrumented builds, each in a build folder of its own:
#
#   -DOPDESK_SANITIZE=ON  every library, program and test with AddressSanitizer
#                         and UndefinedBehaviorSanitizer (gcc or clang); the
#                         tests run with the options below.
#   -DOPDESK_FUZZ=ON      the libFuzzer targets of fuzz/ (clang only): every
#                         library gets coverage instrumentation besides both
#                         sanitizers. `cmake --build <dir> --target fuzz`
#                         builds them; `ctest -L fuzz` runs each for a while.
#
# The normal build uses neither and needs no clang.

option(OPDESK_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(OPDESK_FUZZ "Build the libFuzzer targets in fuzz/ (clang)" OFF)

# Environment entries that every test adds to its own.
set(OPDESK_TEST_SANITIZER_ENV "")
# Compile options of the tests and the simulators (test code only).
set(OPDESK_TEST_SANITIZER_CXXFLAGS "")
# A test's time-out in seconds. The instrumented code runs several times
# slower, and most of all with the web engine: the plan frame's test took
# over 300 s under ASan on a busy machine while every one of its cases passed.
set(OPDESK_TEST_TIMEOUT 300)

if(OPDESK_SANITIZE OR OPDESK_FUZZ)
    if(OPDESK_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "OPDESK_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
    endif()
    # -g1: line tables only, so that a report's stack names files and lines
    # at little cost to the build.
    set(_sanitizers -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined -g1)
    if(OPDESK_FUZZ)
        list(APPEND _sanitizers -fsanitize=fuzzer-no-link)
    endif()
    add_compile_options(${_sanitizers})
    set(OPDESK_TEST_TIMEOUT 900)
    add_link_options(-fsanitize=address,undefined)

    # gcc 12 with the instrumentation takes the stores that the simulators'
    # and fixtures' record writers make at an offset into a QByteArray they
    # have just sized for writes into Qt's shared empty header (24 bytes), and
    # a loop counter of a QCOMPARE loop for maybe uninitialized. The normal
    # build compiles the same code without either warning.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(OPDESK_TEST_SANITIZER_CXXFLAGS -Wno-stringop-overflow -Wno-maybe-uninitialized)
    endif()

    # Leaks of Qt's own plugins are not ours to mend; each entry of the
    # suppression file says why it is there.
    set(OPDESK_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/cmake/lsan-qt.supp)
    # intercept_tls_get_addr=0: the leak check at a test's exit could crash
    # ("Tracer caught signal 11: addr=0xad0" in the Kernel simulator's
    # command, "addr=0x15f40" in a main-window test on the X server, then
    # "LeakSanitizer has encountered a fatal error") with every function
    # passed and no leak found. Modules with thread-local data (Firebird's
    # embedded engine, Mesa's drivers) get it from the loader, which allocates
    # it with malloc as a thread first touches it. gcc 12's AddressSanitizer
    # takes such a block that happens to lie 16 bytes past a 4 KiB boundary
    # for one with an old glibc's header before it, and reads the allocator's
    # own chunk header there as the block's start and size, which the leak
    # check then scans. Whether it happens depends on where the blocks land,
    # so most runs pass. With the option off the sanitizer keeps no ranges of
    # thread-local blocks of its own: the leak check finds them as the
    # ordinary heap blocks they are, reached through each thread's table of
    # them, so no leak is hidden.
    set(_asan detect_leaks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0)
    set(_others
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions=${OPDESK_LSAN_SUPPRESSIONS}:print_suppressions=0")
    # Qt's frames carry no frame pointers: the slow unwinder lets a leak's
    # stack show the plugin the suppressions name.
    set(OPDESK_TEST_SANITIZER_ENV
        "ASAN_OPTIONS=${_asan}:fast_unwind_on_malloc=0:strict_string_checks=1" ${_others})
    # Tests on a real X server (test_platform xcb) differ in two options:
    # - fast_unwind_on_malloc=1: Mesa's llvmpipe registers the unwind tables of
    #   the code it generates under libgcc's unwinder lock, and the slow
    #   unwinder, taking the same lock from inside malloc, deadlocked them;
    # - strict_string_checks=0: libxkbcommon-x11, reading the keymap as Qt's
    #   xcb plugin connects, hands the server's names to strndup without a
    #   terminating zero, which strndup allows (it stops at the count) but the
    #   strict check reports as an overflow.
    set(OPDESK_TEST_SANITIZER_ENV_XCB
        "ASAN_OPTIONS=${_asan}:fast_unwind_on_malloc=1:strict_string_checks=0" ${_others})
    # Tests on the X server that draw without OpenGL (test_slow_unwind in
    # their .cmake, the camera tiles' tests) unwind slowly all the same: glib
    # has no frame pointers, and a fast stack of what it keeps to the
    # process's end (its interned strings, what its constructors make) stops
    # at g_malloc, where no suppression can tell glib's from ours.
    set(OPDESK_TEST_SANITIZER_ENV_XCB_SLOW
        "ASAN_OPTIONS=${_asan}:fast_unwind_on_malloc=0:strict_string_checks=0" ${_others})
    # Tests on the X server that draw with OpenGL but can do without it
    # (test_sanitize_without_gl in their .cmake) draw without it here: Qt's
    # xcb plugin makes no GL context and Qt Quick paints with its software
    # adaptation, so they too can unwind slowly, with no llvmpipe to deadlock.
    set(OPDESK_TEST_SANITIZER_ENV_XCB_NOGL
        ${OPDESK_TEST_SANITIZER_ENV_XCB_SLOW} QT_XCB_GL_INTEGRATION=none QT_QUICK_BACKEND=software)
endif()
