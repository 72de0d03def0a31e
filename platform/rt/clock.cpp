/*
 * Both clocks read the steady clock in milliseconds and keep only the low 32 bits. Sleep runs any
 * hook given to SetBeforeSleep before it waits.
 */
#include "platform/rt/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace rt {

static uint32_t monotonicMs() {
  auto now = std::chrono::steady_clock::now().time_since_epoch();
  // The cast wraps the count: 4294967301 ms reads as 5.
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

uint32_t timeGetTime() { return monotonicMs(); }
uint32_t GetTickCount() { return monotonicMs(); }

namespace {
std::atomic<void (*)()> beforeSleep{nullptr};
}

void SetBeforeSleep(void (*hook)()) { beforeSleep.store(hook, std::memory_order_relaxed); }

void Sleep(uint32_t milliseconds) {
  if (auto hook = beforeSleep.load(std::memory_order_relaxed)) hook();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace rt
