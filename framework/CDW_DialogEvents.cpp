// The event dispatch of CDW_Dialog: window and pane events to the virtual handlers.
#include "framework/CDW_Dialog.h"
#include "windowing/HIView.h"

namespace {
// Turns a handler's yes or no into the Carbon convention: noErr ends the event here,
// eventNotHandledErr passes it on to the next handler.
OSStatus Handled(bool handled) { return handled ? noErr : eventNotHandledErr; }

void ReadBounds(EventRef event, EventParamName name, Rect& out) {
  GetEventParameter(event, name, typeQDRectangle, nullptr, sizeof out, nullptr, &out);
}
}  // namespace

// data is the dialog. PreTranslateEvent gets the address of the local event, so an override can
// also put another event in its place, and the switch then dispatches that one.
OSStatus CDW_Dialog::WindowEventHandler(EventHandlerCallRef, EventRef event, void* data) {
  auto* dialog = static_cast<CDW_Dialog*>(data);
  if (!dialog) return eventNotHandledErr;
  if (dialog->PreTranslateEvent(&event)) return noErr;
  switch (GetEventClass(event)) {
    case kEventClassCommand: return dialog->DispatchCommand(event);
    case kEventClassControl:
      return GetEventKind(event) == kEventControlHit ? dialog->DispatchControlHit(event) : eventNotHandledErr;
    // Refused here rather than in the default case, so OnOtherEvent does not see font events.
    case kEventClassFont: return eventNotHandledErr;
    case kEventClassTextInput:
    case kEventClassKeyboard: return dialog->DispatchKeyboard(event);
    case kEventClassMouse: return dialog->DispatchMouse(event);
    case kEventClassWindow: return dialog->DispatchWindow(event);
    default: return Handled(dialog->OnOtherEvent(GetEventClass(event), GetEventKind(event), &event));
  }
}

OSStatus CDW_Dialog::DispatchCommand(EventRef event) {
  if (GetEventKind(event) != kEventCommandProcess) return eventNotHandledErr;
  HICommand command;
  if (GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr, &command) !=
      noErr)
    return eventNotHandledErr;
  // There is no font panel on this platform: 'shfp' is left to other handlers.
  return Handled(OnCommand(command.commandID, &event));
}

// The answer is that of OnCommand alone; what OnFocusChange answers does not count.
OSStatus CDW_Dialog::DispatchControlHit(EventRef event) {
  ControlRef control = nullptr;
  GetEventParameter(event, kEventParamDirectObject, typeControlRef, nullptr, sizeof control, nullptr, &control);
  ControlID id;
  if (GetControlID(control, &id) != noErr) return eventNotHandledErr;
  // Only the four-character signature is passed, not the numeric part of the control ID. Controls
  // that share a signature can be told apart only through the event.
  const bool handled = OnCommand(id.signature, &event);
  // The dialog may have ended inside OnCommand; then no focus tracking.
  if (!ended_ && control != lastHitControl_) {
    // Runs when a hit lands on another control than the last hit did. The first hit of a dialog
    // reports null as the previous control, and repeated hits on one control report nothing.
    OnFocusChange(control, lastHitControl_);
    lastHitControl_ = control;
  }
  return Handled(handled);
}

// OnKeyDown is fed from text input events, out of which the raw key event is taken. A raw key-down
// that arrives directly falls to the default case, so one press does not reach OnKeyDown by two
// routes.
OSStatus CDW_Dialog::DispatchKeyboard(EventRef event) {
  const UInt32 kind = GetEventKind(event);
  if (GetEventClass(event) == kEventClassTextInput) {
    if (kind != kEventTextInputUnicodeForKeyEvent) return eventNotHandledErr;
    EventRef raw = nullptr;
    if (GetEventParameter(event, kEventParamTextInputSendKeyboardEvent, typeEventRef, nullptr, sizeof raw, nullptr,
                          &raw) != noErr || !raw)
      return eventNotHandledErr;
    return Handled(OnKeyDown(&raw));
  }
  switch (kind) {
    case kEventRawKeyRepeat:
      // The answer is dropped: even a handled repeat goes on to the other handlers.
      OnKeyRepeat(&event);
      return eventNotHandledErr;
    case kEventRawKeyUp: return Handled(OnKeyUp(&event));
    case kEventRawKeyModifiersChanged: {
      UInt32 modifiers = 0;
      GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
      return Handled(OnModifiersChanged(modifiers));
    }
    case kEventHotKeyPressed: {
      EventHotKeyID id;
      GetEventParameter(event, kEventParamDirectObject, typeEventHotKeyID, nullptr, sizeof id, nullptr, &id);
      return Handled(OnHotKey(&id));
    }
    default: return eventNotHandledErr;
  }
}

OSStatus CDW_Dialog::DispatchMouse(EventRef event) {
  HIPoint where;
  GetEventParameter(event, kEventParamMouseLocation, typeHIPoint, nullptr, sizeof where, nullptr, &where);
  UInt32 modifiers = 0;
  GetEventParameter(event, kEventParamKeyModifiers, typeUInt32, nullptr, sizeof modifiers, nullptr, &modifiers);
  // The initial values of button, modifiers and clicks are the fallback for events that lack the
  // parameter: first button, no modifier keys, single click.
  UInt16 button = 1;
  GetEventParameter(event, kEventParamMouseButton, typeMouseButton, nullptr, sizeof button, nullptr, &button);
  // A control-click counts as a right click. Button 1 with controlKey becomes 2 and ends in
  // OnRightMouseDown or OnRightMouseUp, with controlKey still set in the modifiers.
  if (button == 1 && (modifiers & controlKey)) button = 2;
  const int x = int(where.x), y = int(where.y);
  switch (GetEventKind(event)) {
    case kEventMouseDown: {
      if (button == 2) return Handled(OnRightMouseDown(x, y, modifiers));
      if (button != 1) return eventNotHandledErr;
      UInt32 clicks = 1;
      GetEventParameter(event, kEventParamClickCount, typeUInt32, nullptr, sizeof clicks, nullptr, &clicks);
      // The second click is offered to OnDoubleClick first and falls back to OnMouseDown when that
      // answers false. A third click arrives with a count of 3 and goes straight to OnMouseDown.
      if (clicks == 2 && OnDoubleClick(x, y, modifiers)) return noErr;
      return Handled(OnMouseDown(x, y, modifiers));
    }
    case kEventMouseUp:
      if (button == 2) return Handled(OnRightMouseUp(x, y, modifiers));
      if (button == 1) return Handled(OnMouseUp(x, y, modifiers));
      return eventNotHandledErr;
    // Movement with a button held is an event kind of its own in Carbon and falls to the default
    // case.
    case kEventMouseMoved: return Handled(OnMouseMove(x, y, modifiers));
    default: return eventNotHandledErr;
  }
}

OSStatus CDW_Dialog::DispatchWindow(EventRef event) {
  switch (GetEventKind(event)) {
    case kEventWindowDrawContent: {
      // A subclass that draws the content itself is asked first. OnDrawInContext is tried only
      // when it declines and the event carries a context.
      if (OnDrawContent()) return noErr;
      // Windows here draw through cairo: the event carries the context of the content's surface.
      CGContextRef context = nullptr;
      if (GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context, nullptr,
                            &context) == noErr && context)
        return Handled(OnDrawInContext(&context));
      return eventNotHandledErr;
    }
    case kEventWindowActivated:
      // Stays unhandled whatever OnActivate answers, so the standard activation still takes place.
      OnActivate(true);
      return eventNotHandledErr;
    case kEventWindowBoundsChanging: {
      Rect current;
      ReadBounds(event, kEventParamCurrentBounds, current);
      return Handled(OnSizing(&current, 0));
    }
    case kEventWindowBoundsChanged: {
      Rect previous, current;
      ReadBounds(event, kEventParamPreviousBounds, previous);
      ReadBounds(event, kEventParamCurrentBounds, current);
      const int width = current.right - current.left, height = current.bottom - current.top;
      // Any change of size is reported as OnSize alone, even when the origin moved too. Dragging
      // the left edge from 100 to 80 with the right edge at 400 changes the width from 300 to 320:
      // OnSize is called and OnMove is not.
      if (width != previous.right - previous.left || height != previous.bottom - previous.top)
        return Handled(OnSize(width, height));
      return Handled(OnMove(current.left, current.top));
    }
    // A false from OnClose leaves the close event to the next handler.
    case kEventWindowClose: return Handled(OnClose());
    case kEventWindowClosed:
      OnClosed();
      return eventNotHandledErr;
    default: return eventNotHandledErr;
  }
}

// The handler of embedded panes, attached to a view instead of a window. It does not consult
// PreTranslateEvent, and it shares only the control hit dispatch with WindowEventHandler.
OSStatus CDW_Dialog::ControlEventHandler(EventHandlerCallRef next, EventRef event, void* data) {
  auto* dialog = static_cast<CDW_Dialog*>(data);
  if (!dialog) return eventNotHandledErr;
  const UInt32 kind = GetEventKind(event);
  switch (GetEventClass(event)) {
    case kEventClassCommand: {
      HICommand command;
      if (kind == kEventCommandProcess &&
          GetEventParameter(event, kEventParamDirectObject, typeHICommand, nullptr, sizeof command, nullptr,
                            &command) == noErr)
        dialog->OnCommand(command.commandID, &event);
      return eventNotHandledErr;  // the window and the application still see the command
    }
    case kEventClassControl:
      switch (kind) {
        case kEventControlHit: return dialog->DispatchControlHit(event);
        case kEventControlDraw: {
          CGContextRef context = nullptr;
          GetEventParameter(event, kEventParamCGContextRef, typeCGContextRef, nullptr, sizeof context, nullptr,
                            &context);
          dialog->OnDraw(&context);
          // The draw event goes on after OnDraw, so later handlers of the view can still draw.
          return eventNotHandledErr;
        }
        case kEventControlBoundsChanged: {
          Rect previous, current;
          ReadBounds(event, kEventParamPreviousBounds, previous);
          ReadBounds(event, kEventParamCurrentBounds, current);
          const int width = current.right - current.left, height = current.bottom - current.top;
          // Same rule as for windows: a changed size wins over a changed position.
          if (width != previous.right - previous.left || height != previous.bottom - previous.top)
            return Handled(dialog->OnSize(width, height));
          return Handled(dialog->OnMove(current.left, current.top));
        }
        case kEventControlInitialize: {
          // The next handler runs first so that the features it sets are kept; the embedding bit
          // is then added to them. eventNotHandledErr only means that nobody else had anything to
          // set up, so it does not stop the step.
          const OSStatus status = CallNextEventHandler(next, event);
          if (status != noErr && status != eventNotHandledErr) return status;
          UInt32 features = 0;
          GetEventParameter(event, kEventParamControlFeatures, typeUInt32, nullptr, sizeof features, nullptr,
                            &features);
          // Without this bit the view could not hold the controls of the pane.
          features |= kControlSupportsEmbedding;
          SetEventParameter(event, kEventParamControlFeatures, typeUInt32, sizeof features, &features);
          return noErr;
        }
        default: return eventNotHandledErr;
      }
    // Object life cycle events are accepted as they are, since the dialog keeps its own state
    // outside the view.
    case kEventClassHIObject: return noErr;
    default: return eventNotHandledErr;
  }
}
