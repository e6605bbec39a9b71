#pragma once

namespace droplet {

// A shared library of the system (GL, the window toolkit, sound) opened
// when first needed rather than at program start, so that runs without a
// window or sound never load it. The build's stand-ins for those libraries'
// functions (cmake/lazy-library.py) call these; natively only.
class SystemLibrary {
public:
    // Opens the library of that file name, once per call site. A library
    // that cannot be opened ends the program with a message on stderr, as a
    // missing library would have before the first line of main.
    static void* Open(const char* soname);
    // The address of a function of an open library; ends the program with a
    // message when the library lacks it.
    static void* Find(void* library, const char* soname, const char* name);
};

}  // namespace droplet
