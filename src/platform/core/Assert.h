#pragma once
#include <cstdio>
#include <cstdlib>

// A programmer's mistake: print where and why, then stop. Bad data never goes
// through here; it gets a log line and a safe result instead.
#define DROPLET_ASSERT(cond, msg)                                                        \
    do {                                                                                 \
        if (!(cond)) {                                                                   \
            std::fprintf(stderr, "%s:%d: assertion failed: %s: %s\n", __FILE__, __LINE__, \
                         #cond, msg);                                                    \
            std::abort();                                                                \
        }                                                                                \
    } while (0)
