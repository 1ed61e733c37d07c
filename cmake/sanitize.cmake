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

if(OPDESK_SANITIZE OR OPDESK_FUZZ)
    if(OPDESK_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "OPDESK_FUZZ needs clang: -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++")
    endif()
    set(_sanitizers -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    if(OPDESK_FUZZ)
        list(APPEND _sanitizers -fsanitize=fuzzer-no-link)
    endif()
    add_compile_options(${_sanitizers})
    add_link_options(-fsanitize=address,undefined)

    # Leaks of Qt's own plugins are not ours to mend; each entry of the
    # suppression file says why it is there.
    set(OPDESK_LSAN_SUPPRESSIONS ${CMAKE_SOURCE_DIR}/cmake/lsan-qt.supp)
    set(OPDESK_TEST_SANITIZER_ENV
        "ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:strict_string_checks=1:detect_stack_use_after_return=1"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "LSAN_OPTIONS=suppressions=${OPDESK_LSAN_SUPPRESSIONS}:print_suppressions=0")
endif()
