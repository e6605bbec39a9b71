/*
 * Wraps dlopen and dlsym so that failure prints a message and aborts, which means callers never
 * receive null.
 */
#include "platform/core/SystemLibrary.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace droplet {

void* SystemLibrary::Open(const char* soname) {
    // RTLD_GLOBAL lets libraries loaded later resolve their symbols against this one.
    void* library = dlopen(soname, RTLD_LAZY | RTLD_GLOBAL);
    if (library) return library;
    std::fprintf(stderr, "droplet: cannot load %s (%s); install it (scripts/setup)\n", soname, dlerror());
    std::abort();
}

void* SystemLibrary::Find(void* library, const char* soname, const char* name) {
    void* function = dlsym(library, name);
    if (function) return function;
    std::fprintf(stderr, "droplet: %s has no function %s\n", soname, name);
    std::abort();
}

}  // namespace droplet
#endif
