// Running one piece of work per core; the calling thread takes a share too.
#pragma once

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace typo {

// Runs work(0) .. work(threads - 1) at once, work(0) on the calling thread; rethrows the first
// exception once all have finished.
template <class Work>
void RunOnThreads(std::size_t threads, const Work& work) {
  std::vector<std::exception_ptr> errors(threads);
  const auto guarded = [&](std::size_t t) {
    try {
      work(t);
    } catch (...) {
      errors[t] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(guarded, t);
  guarded(0);
  for (auto& th : pool) th.join();
  for (const auto& e : errors)
    if (e) std::rethrow_exception(e);
}

inline std::size_t Cores() {
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace typo
