#pragma once
// Coroutine names for both compilers: g++ 12 has <coroutine>, Emscripten's
// clang 14 / libc++ 14 only <experimental/coroutine>.
#if __has_include(<coroutine>)
#include <coroutine>
namespace droplet::co {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace droplet::co
#else
#include <experimental/coroutine>
namespace droplet::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace droplet::co
#endif
