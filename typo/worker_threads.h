// Running one piece of work per core. The calling thread takes a share too, and when the system
// refuses a thread (a process limit), its share runs on the calling thread instead: fewer
// threads, the same result.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

namespace typo {

// Starts a thread running `body`; throws std::system_error when the system refuses one.
using ThreadStarter = std::function<std::thread(std::function<void()> body)>;

// How many threads to use and how to start them: the cores and std::thread unless tests set
// otherwise. Returns the previous setting; a zero count means one per core.
struct WorkerThreads {
  std::size_t count = 0;
  ThreadStarter start;
};
WorkerThreads SetWorkerThreads(WorkerThreads threads);

// The number of threads RunOnThreads should be asked for: the cores this process may run on
// (its CPU affinity, as taskset or a container sets it).
std::size_t Cores();

// Runs work(0) .. work(threads - 1), each once: work(0) on the calling thread, the others on
// threads of their own where the system starts them, else on the calling thread after work(0).
// Rethrows the first exception once all have finished.
void RunOnThreads(std::size_t threads, const std::function<void(std::size_t)>& work);

}  // namespace typo
