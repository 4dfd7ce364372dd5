// Events, parameters, targets, handlers and synchronous dispatch.
#include <QDateTime>
#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "windowing/QtApplication.h"
#include "windowing/QtObjects.h"

// Keeps reference-counted events with typed parameters, and sends them synchronously through the
// handlers of a target. A send copies the target's handler list newest first and runs it until a
// handler returns something other than eventNotHandledErr; an unhandled event may then climb from
// control to window to application. Handlers can remove handlers or destroy targets while they
// run, so raw pointers are checked against registries of live targets and handlers before use. A
// target therefore has to be registered before handlers can be installed on it or events sent to
// it.
struct OpaqueEventRef {
  std::atomic<int> refs{1};
  UInt32 eventClass = 0;
  UInt32 kind = 0;
  EventTime when = 0;
  std::mutex lock;  // parameters may be set on a worker before posting
  struct Param {
    EventParamType type;
    std::vector<std::uint8_t> bytes;
  };
  std::map<EventParamName, Param> params;
};

// Lives on RunChain's stack for one handler call, so a handler may use it only until it returns.
struct OpaqueEventHandlerCallRef {
  EventTargetRef target = nullptr;
  std::uint64_t serial = 0;
  std::vector<EventHandlerRef> chain;  // newest first, snapshot at dispatch
  // Index in chain of the next older handler, where CallNextEventHandler resumes.
  std::size_t next = 0;
  bool calledNext = false;
};

namespace {
std::mutex gTargetLock;
std::unordered_map<const void*, std::uint64_t> gTargets;  // live target -> serial
// Starts at 1, which leaves 0 free to mean "not live" in LiveTargetSerial.
std::uint64_t gNextSerial = 1;
// Handlers installed and not yet removed. A chain snapshot may hold deleted ones, so membership is
// tested before a handler is dereferenced.
std::unordered_set<EventHandlerRef> gHandlers;
std::unordered_set<const void*> gLive;

// Created and registered on first use, so it has a serial like any other target.
OpaqueEventTargetRef& ApplicationTarget() {
  static OpaqueEventTargetRef* app = [] {
    auto* t = new OpaqueEventTargetRef;
    t->kind = OpaqueEventTargetRef::kApplication;
    RegisterTarget(t);
    return t;
  }();
  return *app;
}

// A control leads to its parent control, or to its window if it has no parent; windows and menus
// lead to the application, where the climb ends.
EventTargetRef ParentTarget(EventTargetRef target) {
  switch (target->kind) {
    case OpaqueEventTargetRef::kControl: {
      ControlRef c = target->control;
      if (c->parent) return &c->parent->target;
      if (c->window && IsLive(c->window)) return &c->window->target;
      return nullptr;
    }
    case OpaqueEventTargetRef::kWindow:
    case OpaqueEventTargetRef::kMenu:
      return &ApplicationTarget();
    default:
      return nullptr;
  }
}

bool TravelsToParent(EventRef event, EventTargetRef target) {
  // Drawing and geometry of a view concern that view alone.
  if (target->kind == OpaqueEventTargetRef::kControl && event->eventClass == kEventClassControl)
    return event->kind == kEventControlHit;
  return true;
}

// Takes the chain by value because handlers may change target->handlers during the loop. The start
// index applies only to the first target; each parent begins at 0 with a fresh snapshot.
OSStatus RunChain(EventRef event, EventTargetRef target, bool travel, std::vector<EventHandlerRef> chain,
                  std::size_t start) {
  while (target) {
    const std::uint64_t serial = LiveTargetSerial(target);
    if (!serial) return eventNotHandledErr;
    for (std::size_t i = start; i < chain.size(); ++i) {
      EventHandlerRef h = chain[i];
      // The registry test must come first, since the other two read the handler's memory.
      if (!gHandlers.count(h) || h->target != target || !h->Wants(event->eventClass, event->kind)) continue;
      OpaqueEventHandlerCallRef call;
      call.target = target;
      call.serial = serial;
      call.chain = chain;
      call.next = i + 1;
      const OSStatus status = h->proc(&call, event, h->userData);
      // With chain A, B, C, if A calls CallNextEventHandler, B and C have already had their turn
      // inside that call. A's status is then final, even eventNotHandledErr; going on here would
      // run B twice.
      if (call.calledNext || status != eventNotHandledErr) return status;
      if (LiveTargetSerial(target) != serial) return status;  // the target went away meanwhile
    }
    if (!travel || !TravelsToParent(event, target)) return eventNotHandledErr;
    target = ParentTarget(target);
    if (!target) break;
    // Handlers are stored oldest first, so reverse iterators put the newest in front.
    chain.assign(target->handlers.rbegin(), target->handlers.rend());
    start = 0;
  }
  return eventNotHandledErr;
}
}  // namespace

bool OpaqueEventHandlerRef::Wants(UInt32 eventClass, UInt32 kind) const {
  for (const EventTypeSpec& t : types)
    if (t.eventClass == eventClass && t.eventKind == kind) return true;
  return false;
}

void RegisterTarget(OpaqueEventTargetRef* target) {
  std::lock_guard<std::mutex> guard(gTargetLock);
  target->serial = gNextSerial++;
  gTargets[target] = target->serial;
}

// Handlers leave gHandlers before they are deleted, so a dispatch still holding them in its
// snapshot skips them.
void UnregisterTarget(OpaqueEventTargetRef* target) {
  {
    std::lock_guard<std::mutex> guard(gTargetLock);
    gTargets.erase(target);
  }
  for (EventHandlerRef h : target->handlers) {
    gHandlers.erase(h);
    delete h;
  }
  target->handlers.clear();
}

// Returns 0 for a target that is not registered. Comparing a saved serial with this also detects a
// new target at a reused address, which a pointer comparison would miss.
std::uint64_t LiveTargetSerial(EventTargetRef target) {
  std::lock_guard<std::mutex> guard(gTargetLock);
  auto it = gTargets.find(target);
  return it == gTargets.end() ? 0 : it->second;
}

void RegisterLive(const void* object) { gLive.insert(object); }
void UnregisterLive(const void* object) { gLive.erase(object); }
// Only looks up the address and never dereferences it, so a dangling pointer may be passed.
bool IsLive(const void* object) { return object && gLive.count(object) != 0; }

OSStatus CreateEvent(void*, UInt32 eventClass, UInt32 kind, EventTime when, UInt32, EventRef* outEvent) {
  if (!outEvent) return paramErr;
  auto* e = new OpaqueEventRef;
  e->eventClass = eventClass;
  e->kind = kind;
  // A time of zero or less means now, in seconds since the epoch.
  e->when = when > 0 ? when : GetCurrentEventTime();
  *outEvent = e;
  return noErr;
}

EventRef RetainEvent(EventRef event) {
  if (event) event->refs.fetch_add(1);
  return event;
}

void ReleaseEvent(EventRef event) {
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
  if (event && event->refs.fetch_sub(1) == 1) delete event;
}

UInt32 GetEventClass(EventRef event) { return event ? event->eventClass : 0; }
UInt32 GetEventKind(EventRef event) { return event ? event->kind : 0; }
EventTime GetEventTime(EventRef event) { return event ? event->when : 0; }
EventTime GetCurrentEventTime() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

OSStatus SetEventParameter(EventRef event, EventParamName name, EventParamType type, ByteCount size,
                           const void* data) {
  if (!event || (size && !data)) return paramErr;
  std::lock_guard<std::mutex> guard(event->lock);
  // Setting a name again replaces its type and bytes. A size of 0 stores an empty parameter, which
  // is still found later.
  auto& p = event->params[name];
  p.type = type;
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  p.bytes.assign(bytes, bytes + size);
  return noErr;
}

OSStatus GetEventParameter(EventRef event, EventParamName name, EventParamType desiredType,
                           EventParamType* outActualType, ByteCount bufferSize, ByteCount* outActualSize,
                           void* outData) {
  if (!event) return paramErr;
  std::lock_guard<std::mutex> guard(event->lock);
  auto it = event->params.find(name);
  if (it == event->params.end()) return eventParameterNotFoundErr;
  const auto& p = it->second;
  if (desiredType != typeWildCard && desiredType != p.type) return paramErr;
  if (outActualType) *outActualType = p.type;
  // Set before the buffer check, so a caller can learn the size by passing no buffer or one that
  // is too small.
  if (outActualSize) *outActualSize = p.bytes.size();
  if (outData) {
    if (p.bytes.size() > bufferSize) return paramErr;
    if (!p.bytes.empty()) std::memcpy(outData, p.bytes.data(), p.bytes.size());
  }
  return noErr;
}

EventTargetRef GetApplicationEventTarget() { return &ApplicationTarget(); }
EventTargetRef GetWindowEventTarget(WindowRef window) { return IsLive(window) ? &window->target : nullptr; }
EventTargetRef GetControlEventTarget(ControlRef control) { return IsLive(control) ? &control->target : nullptr; }

EventTargetRef GetUserFocusEventTarget() {
  if (WindowRef modal = GetFrontModalWindow()) return &modal->target;
  if (WindowRef front = FrontDocumentWindow()) return &front->target;
  return GetApplicationEventTarget();
}

OSStatus InstallEventHandler(EventTargetRef target, EventHandlerUPP handler, UInt32 numTypes,
                             const EventTypeSpec* list, void* userData, EventHandlerRef* outRef) {
  if (!target || !handler || (numTypes && !list) || !LiveTargetSerial(target)) return paramErr;
  auto* h = new OpaqueEventHandlerRef;
  h->target = target;
  h->proc = handler;
  // With numTypes 0 the list stays empty, and Wants then matches no event.
  h->types.assign(list, list + numTypes);
  h->userData = userData;
  target->handlers.push_back(h);
  gHandlers.insert(h);
  if (outRef) *outRef = h;
  return noErr;
}

OSStatus RemoveEventHandler(EventHandlerRef handler) {
  // Looked up by address first, so removing a handler twice returns paramErr instead of reading
  // freed memory.
  if (!gHandlers.count(handler)) return paramErr;
  gHandlers.erase(handler);
  if (EventTargetRef t = handler->target) {
    auto& hs = t->handlers;
    for (auto it = hs.begin(); it != hs.end(); ++it)
      if (*it == handler) {
        hs.erase(it);
        break;
      }
  }
  delete handler;
  return noErr;
}

OSStatus CallNextEventHandler(EventHandlerCallRef next, EventRef event) {
  if (!next || !event) return paramErr;
  // Set even if the target has gone, so RunChain takes the calling handler's status as the result.
  next->calledNext = true;
  if (LiveTargetSerial(next->target) != next->serial) return eventNotHandledErr;
  return RunChain(event, next->target, true, next->chain, next->next);
}

OSStatus SendEventToEventTarget(EventRef event, EventTargetRef target) {
  if (!event || !target || !LiveTargetSerial(target)) return paramErr;
  // Holds the event through the dispatch in case a handler releases it.
  RetainEvent(event);
  std::vector<EventHandlerRef> chain(target->handlers.rbegin(), target->handlers.rend());
  const OSStatus status = RunChain(event, target, true, std::move(chain), 0);
  ReleaseEvent(event);
  return status;
}

// Unlike SendEventToEventTarget, passes travel as false, so an event this target's handlers leave
// unhandled isn't offered to its parents.
OSStatus SendEventOnly(EventRef event, EventTargetRef target) {
  if (!event || !target || !LiveTargetSerial(target)) return paramErr;
  RetainEvent(event);
  std::vector<EventHandlerRef> chain(target->handlers.rbegin(), target->handlers.rend());
  const OSStatus status = RunChain(event, target, false, std::move(chain), 0);
  ReleaseEvent(event);
  return status;
}
