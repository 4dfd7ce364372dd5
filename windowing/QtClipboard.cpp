#include <QApplication>
#include <QByteArray>
#include <QClipboard>
#include <QMimeData>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/Pasteboard.h"
#include "windowing/QtApplication.h"
#include "windowing/SystemClipboard.h"

namespace {

using kolt::platform::Pasteboard;

// What this process put on the system clipboard carries this format with a token of its own, so
// that it is never read back as something another program put there.
constexpr const char* kOwnerFormat = "application/x-tarnwelde-koltbeam-owner";

struct ClipboardState {
  QPointer<QClipboard> system;
  // Changes of the system clipboard seen, and their count at the last synchronization.
  std::uint64_t systemChanges = 0;
  std::uint64_t systemSeen = 0;
  // The pasteboard's change count at the last synchronization.
  std::uint64_t boardSeen = 0;
  QByteArray ownToken;
  std::uint64_t tokens = 0;
  bool synchronizing = false;
  std::map<const void*, std::function<void()>> handlers;
};

ClipboardState& State() {
  static ClipboardState state;
  return state;
}

void NotifyHandlers() {
  // A handler may add or remove handlers: run a copy.
  const std::map<const void*, std::function<void()>> handlers = State().handlers;
  for (const auto& [key, handler] : handlers)
    if (State().handlers.count(key) != 0 && handler) handler();
}

// The system clipboard, watched from the first call on; null without the Qt application.
QClipboard* SystemClipboard() {
  ClipboardState& state = State();
  if (state.system) return state.system;
  if (QApplication::instance() == nullptr) return nullptr;
  state.system = QApplication::clipboard();
  if (!state.system) return nullptr;
  QObject::connect(state.system, &QClipboard::dataChanged, state.system, [] {
    ClipboardState& s = State();
    ++s.systemChanges;
    if (!s.synchronizing) NotifyHandlers();
  });
  // Whatever the system clipboard held before counts as news for the first synchronization.
  state.systemSeen = state.systemChanges - 1;
  return state.system;
}

// The first text flavour of the pasteboard, in item and flavour order.
bool PasteboardText(const Pasteboard& board, std::string& text) {
  const std::size_t count = board.GetItemCount();
  for (std::size_t item = 1; item <= count; ++item)
    for (const std::string& flavor : board.CopyItemFlavors(item)) {
      std::vector<std::uint8_t> data;
      if (!kolt::platform::UTTypeConformsTo(flavor, kolt::platform::kUTTypeUTF8PlainText) ||
          !board.CopyItemFlavorData(item, flavor, data))
        continue;
      text.assign(data.begin(), data.end());
      // The program reads text up to an embedded NUL; so does the outside.
      text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
      return true;
    }
  return false;
}

void PushToSystem(ClipboardState& state, QClipboard& system, const Pasteboard& board) {
  auto* data = new QMimeData;
  std::string text;
  if (PasteboardText(board, text)) data->setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
  state.ownToken = QByteArray::number(QApplication::applicationPid()) + ':' + QByteArray::number(++state.tokens);
  data->setData(kOwnerFormat, state.ownToken);
  system.setMimeData(data);
}

void PullFromSystem(ClipboardState& state, QClipboard& system, Pasteboard& board) {
  const QMimeData* data = system.mimeData();
  if (data != nullptr && !state.ownToken.isEmpty() && data->data(kOwnerFormat) == state.ownToken) return;
  board.Clear();
  if (data == nullptr || !data->hasText()) return;
  const QByteArray text = data->text().toUtf8();
  board.PutItemFlavor(1, kolt::platform::kUTTypeUTF8PlainText, reinterpret_cast<const std::uint8_t*>(text.constData()),
                      std::size_t(text.size()), kolt::platform::kPasteboardFlavorNoFlags);
}

}  // namespace

void SynchronizeClipboard() {
  ClipboardState& state = State();
  QClipboard* system = SystemClipboard();
  if (system == nullptr || state.synchronizing) return;
  Pasteboard& board = Pasteboard::Clipboard();
  state.synchronizing = true;
  // The program's own write is the newer one: it follows every change it was shown.
  if (board.GetChangeCount() != state.boardSeen)
    PushToSystem(state, *system, board);
  else if (state.systemChanges != state.systemSeen)
    PullFromSystem(state, *system, board);
  state.boardSeen = board.GetChangeCount();
  state.systemSeen = state.systemChanges;
  state.synchronizing = false;
}

void AddClipboardChangeHandler(const void* key, std::function<void()> handler) {
  SystemClipboard();
  State().handlers[key] = std::move(handler);
}

void RemoveClipboardChangeHandler(const void* key) { State().handlers.erase(key); }
