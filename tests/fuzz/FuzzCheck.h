#pragma once

#include <cstdio>
#include <cstdlib>

// An invariant of a fuzz target: a failure is reported as a crash, with the
// input that caused it saved by libFuzzer.
#define FUZZ_CHECK(condition)                                                                                          \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "%s:%d: invariant failed: %s\n", __FILE__, __LINE__, #condition);                     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)
