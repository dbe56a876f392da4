// Picks the coroutine header the compiler has: g++ 12 ships <coroutine>, the browser
// build's libc++ 13 only <experimental/coroutine>. Game and engine code use mp::coro.
#pragma once

#if __has_include(<coroutine>) && !defined(__EMSCRIPTEN__)
#include <coroutine>
namespace mp::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace mp::coro
#else
#include <experimental/coroutine>
namespace mp::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace mp::coro
#endif
