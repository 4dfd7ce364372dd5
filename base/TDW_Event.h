// A multicast delegate: owners register plain functions or their own member functions, and the
// event's holder fires it with a value. Main thread only. No Qt: engine objects (image filters)
// announce setting changes with it too.
#pragma once

#include <set>

template <typename T>
class TDW_Event;

// One registered handler: a plain function, or a member function bound to its target.
template <typename T>
struct TDW_EventHandler {
  void (*function)(T) = nullptr;
  void* target = nullptr;
  void (*invoker)(TDW_EventHandler*, T) = nullptr;
  // Storage of the member-function pointer (up to 32 bytes).
  alignas(void*) unsigned char callable[32] = {};
};

template <typename T>
class TDW_Event {
 public:
  TDW_Event() = default;
  TDW_Event(const TDW_Event&) = delete;
  TDW_Event& operator=(const TDW_Event&) = delete;
  virtual ~TDW_Event() {
    for (TDW_EventHandler<T>* h : handlers_) delete h;
    handlers_.clear();
  }

  // Registers target->member. The target must outlive the event; there is no removal.
  template <typename C, typename M>
  void Add(C* target, M member) {
    static_assert(sizeof(M) <= sizeof(TDW_EventHandler<T>{}.callable), "member pointer too large");
    auto* h = new TDW_EventHandler<T>;
    h->target = target;
    new (h->callable) M(member);
    h->invoker = [](TDW_EventHandler<T>* handler, T value) {
      C* object = static_cast<C*>(handler->target);
      M m = *reinterpret_cast<M*>(handler->callable);
      (object->*m)(value);
    };
    handlers_.insert(h);
  }
  void Add(void (*function)(T)) {
    auto* h = new TDW_EventHandler<T>;
    h->function = function;
    handlers_.insert(h);
  }

  // Calls every handler once, in the order of their records' addresses. Does nothing while
  // disabled, without handlers, or when fired again from inside one of its own handlers.
  void Fire(T value) {
    if (!enabled_ || firing_ || handlers_.empty()) return;
    firing_ = true;
    for (auto it = handlers_.begin(); it != handlers_.end();) {
      TDW_EventHandler<T>* h = *it;
      ++it;
      if (h->target)
        h->invoker(h, value);
      else if (h->function)
        h->function(value);
    }
    firing_ = false;
  }

  void Enable(bool enabled) { enabled_ = enabled; }
  bool IsEnabled() const { return enabled_; }
  bool IsFiring() const { return firing_; }
  int GetHandlerCount() const { return int(handlers_.size()); }

 private:
  bool firing_ = false;
  bool enabled_ = true;
  std::set<TDW_EventHandler<T>*> handlers_;
};
