#pragma once
// Coroutine library names for both of our compilers, under droplet::co.
//
// g++ 12 ships <coroutine>. The web build's clang 14 supports C++20
// coroutines, but its libc++ (13) only ships <experimental/coroutine>, and
// clang then looks up coroutine_traits in std::experimental. Including the
// right header is all the compiler needs; engine code names the library
// types through droplet::co only.
//
// Awaiters return void or bool from await_suspend: returning a handle
// (symmetric transfer) needs WebAssembly tail calls, which the web build
// does not enable.
//
// clang warns at each coroutine body that the experimental names are
// deprecated; the web build passes -Wno-deprecated-experimental-coroutine.
#if __has_include(<coroutine>)
#include <coroutine>
namespace droplet::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace droplet::co
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace droplet::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace droplet::co
#else
#error "droplet needs C++20 coroutines: <coroutine> or <experimental/coroutine>"
#endif
