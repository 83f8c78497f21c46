// GoogleTest's customisation header for the mingw builds, found before the stock one (an empty
// stub). mingw's default g++ uses the win32 thread model, whose libstdc++ has no std::mutex or
// std::condition_variable, and GoogleTest builds its Notification (a one-shot start signal for the
// threads of its own tests) from them. This gives it a Notification made of an atomic flag.
#ifndef BRENNIC_GTEST_CUSTOM_PORT_H
#define BRENNIC_GTEST_CUSTOM_PORT_H

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing {
namespace internal {

class Notification {
 public:
  Notification() : notified_(false) {}
  Notification(const Notification&) = delete;
  Notification& operator=(const Notification&) = delete;

  void Notify() { notified_.store(true, std::memory_order_release); }

  void WaitForNotification() {
    while (!notified_.load(std::memory_order_acquire)) {
    }
  }

 private:
  std::atomic<bool> notified_;
};

}  // namespace internal
}  // namespace testing

#endif  // BRENNIC_GTEST_CUSTOM_PORT_H
