// Worker threads that degrade to fewer, down to the calling thread alone.
#include "typo/worker_threads.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <system_error>
#include <utility>

namespace typo {
namespace {

WorkerThreads& Setting() {
  static WorkerThreads setting;
  return setting;
}

}  // namespace

WorkerThreads SetWorkerThreads(WorkerThreads threads) {
  return std::exchange(Setting(), std::move(threads));
}

std::size_t Cores() {
  if (Setting().count) return Setting().count;
#ifdef __linux__
  // The cores this process may run on, fewer than the machine's in a container or under taskset.
  cpu_set_t set;
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return static_cast<std::size_t>(n);
  }
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

void RunOnThreads(std::size_t threads, const std::function<void(std::size_t)>& work) {
  std::vector<std::exception_ptr> errors(threads);
  const auto guarded = [&](std::size_t t) {
    try {
      work(t);
    } catch (...) {
      errors[t] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  std::size_t started = 1;
  try {
    pool.reserve(threads);
    for (; started < threads; ++started) {
      std::function<void()> body = [&guarded, started] { guarded(started); };
      pool.push_back(Setting().start ? Setting().start(std::move(body)) : std::thread(body));
    }
  } catch (const std::system_error&) {
    // Out of threads (EAGAIN): the shares not started run here below.
  }
  guarded(0);
  for (std::size_t t = started; t < threads; ++t) guarded(t);
  for (auto& th : pool) th.join();
  for (const auto& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace typo
