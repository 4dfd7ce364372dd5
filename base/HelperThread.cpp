#include "base/HelperThread.h"

#include <pthread.h>

#include <memory>
#include <system_error>
#include <utility>

namespace {
#if defined(__SANITIZE_ADDRESS__)
#define KOLT_HELPER_DEFAULT_STACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KOLT_HELPER_DEFAULT_STACK 1
#endif
#endif

// The address sanitizer's frames are several times larger: its builds keep the default size.
#ifndef KOLT_HELPER_DEFAULT_STACK
constexpr std::size_t kHelperStackBytes = std::size_t{2} << 20;
#endif

void* RunHelperWork(void* argument) {
  std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
  (*work)();
  return nullptr;
}
}  // namespace

HelperThread::HelperThread(std::function<void()> work) {
  auto owned = std::make_unique<std::function<void()>>(std::move(work));
  pthread_attr_t attributes;
  int status = pthread_attr_init(&attributes);
  if (status != 0) throw std::system_error(status, std::generic_category(), "pthread_attr_init");
#ifndef KOLT_HELPER_DEFAULT_STACK
  pthread_attr_setstacksize(&attributes, kHelperStackBytes);
#endif
  pthread_t thread;
  status = pthread_create(&thread, &attributes, RunHelperWork, owned.get());
  pthread_attr_destroy(&attributes);
  if (status != 0) throw std::system_error(status, std::generic_category(), "pthread_create");
  owned.release();  // the thread owns it now
  thread_ = static_cast<unsigned long>(thread);
  started_ = true;
}

HelperThread::HelperThread(HelperThread&& other) noexcept
    : thread_(std::exchange(other.thread_, 0)), started_(std::exchange(other.started_, false)) {}

HelperThread& HelperThread::operator=(HelperThread&& other) noexcept {
  if (this != &other) {
    join();
    thread_ = std::exchange(other.thread_, 0);
    started_ = std::exchange(other.started_, false);
  }
  return *this;
}

void HelperThread::join() {
  if (!started_) return;
  pthread_join(static_cast<pthread_t>(thread_), nullptr);
  started_ = false;
}
