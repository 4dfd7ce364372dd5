// File dialogs on QFileDialog without the desktop's native dialog. The format popup lists the
// caller's names; which files are listed is decided by the caller's filter callback alone.
#include "windowing/NavServices.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPointer>
#include <QSortFilterProxyModel>
#include <QTimer>
#include <deque>

#include "windowing/QtApplication.h"
#include "windowing/QtWindowWidget.h"

namespace {
// Oldest first: NavDialogRun takes from the front, so a nested dialog gets the answer after the
// one its outer dialog used. Main thread use, hence no lock.
std::deque<TestNavAnswer> gAnswers;

enum Kind { kPut, kGet, kChooseFile, kChooseFolder };

// Sits between the dialog's file model and its view and passes the question for a row on to
// FilterAccepts. The raw dialog_ pointer holds because the proxy is a child of the QFileDialog,
// which NavDialogDispose deletes before the record.
class FilterProxy : public QSortFilterProxyModel {
 public:
  FilterProxy(NavDialogRef dialog, QObject* parent) : QSortFilterProxyModel(parent), dialog_(dialog) {}
  // Qt cannot know that the callback's answer has changed, so the rows have to be asked about
  // again explicitly.
  void Refilter() { invalidateFilter(); }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

 private:
  NavDialogRef dialog_;
};
}  // namespace

// The state behind a NavDialogRef, owned by the caller until NavDialogDispose. The QFileDialog is
// held by a QPointer because its parent widget may destroy it first; the functions below therefore
// test dialog for null as well as the record.
struct OpaqueNavDialogRef {
  Kind kind = kGet;
  NavDialogCreationOptions options;
  QString title, message, action, cancel, saveName;
  NavEventProcPtr eventProc = nullptr;
  NavObjectFilterProcPtr filterProc = nullptr;
  void* userData = nullptr;
  QPointer<QFileDialog> dialog;
  FilterProxy* proxy = nullptr;
  // Set by NavDialogRun and not reset, so a record can run once; another dialog needs another
  // record.
  bool ran = false;
  bool accepted = false;
  bool answered = false;  // a test answer chose the items
  std::vector<std::string> answerItems;
};

namespace {
// The one place where the callback is asked, shared by the proxy and TestNavIsListed so that a
// test gets the same decision as the listing. Without a callback everything is accepted. The path
// is a local UTF-8 buffer, so the callback must copy it if it needs it after returning.
bool FilterAccepts(NavDialogRef d, const QString& path, bool isFolder) {
  if (!d->filterProc) return true;
  const QByteArray bytes = path.toUtf8();
  return d->filterProc(bytes.constData(), isFolder, d->userData);
}
}  // namespace

// The row belongs to the source model, so the index is taken from there and not from the proxy.
// Folders go through the callback too: if it refuses a folder, the user cannot see or enter it in
// the listing.
bool FilterProxy::filterAcceptsRow(int row, const QModelIndex& parent) const {
  auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
  if (!files) return true;
  const QModelIndex index = files->index(row, 0, parent);
  return FilterAccepts(dialog_, files->filePath(index), files->isDir(index));
}

namespace {
// A null string becomes an empty one, which Create takes to mean that Qt's own text stays.
QString Copy(CFStringRef s) { return s ? QStringFromCF(s) : QString(); }

// Common path of the four NavCreate functions, which differ in kind and in whether there is a
// filter. The argument and application checks come before the allocation, so a failure leaves
// nothing to free and *outDialog unwritten.
OSStatus Create(Kind kind, const NavDialogCreationOptions* options, NavEventProcPtr eventProc,
                NavObjectFilterProcPtr filterProc, void* userData, NavDialogRef* outDialog) {
  if (!options || !outDialog) return paramErr;
  // Qt needs its application object before the first widget is built.
  if (!EnsureQtApplication()) return eventInternalErr;
  auto* d = new OpaqueNavDialogRef;
  d->kind = kind;
  d->options = *options;
  d->title = Copy(options->windowTitle);
  d->message = Copy(options->message);
  d->action = Copy(options->actionButtonLabel);
  d->cancel = Copy(options->cancelButtonLabel);
  d->saveName = Copy(options->saveFileName);
  d->eventProc = eventProc;
  d->filterProc = filterProc;
  d->userData = userData;
  // The window is dereferenced after IsLive has accepted it; otherwise the dialog simply has no
  // parent.
  QWidget* parent = IsLive(options->parentWindow) ? options->parentWindow->widget.data() : nullptr;
  auto* dialog = new QFileDialog(parent);
  // Required by the rest of the code: the proxy model and the lookups of "fileTypeCombo" and
  // "fileNameEdit" work on Qt's own dialog, and a native one has no such child widgets.
  dialog->setOption(QFileDialog::DontUseNativeDialog, true);
  dialog->setOption(QFileDialog::HideNameFilterDetails, true);
  if (!d->title.isEmpty()) dialog->setWindowTitle(d->title);
  if (!d->action.isEmpty()) dialog->setLabelText(QFileDialog::Accept, d->action);
  if (!d->cancel.isEmpty()) dialog->setLabelText(QFileDialog::Reject, d->cancel);
  if (!d->message.isEmpty()) dialog->setToolTip(d->message);
  switch (kind) {
    case kPut:
      dialog->setAcceptMode(QFileDialog::AcceptSave);
      dialog->setFileMode(QFileDialog::AnyFile);
      break;
    case kGet:
    case kChooseFile:
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      // Flags 0x81 contain 0x80 and give ExistingFiles; the default 0x1 gives ExistingFile, so one
      // item can be chosen.
      dialog->setFileMode((options->optionFlags & kNavAllowMultipleFiles) ? QFileDialog::ExistingFiles
                                                                          : QFileDialog::ExistingFile);
      break;
    case kChooseFolder:
      dialog->setAcceptMode(QFileDialog::AcceptOpen);
      dialog->setFileMode(QFileDialog::Directory);
      dialog->setOption(QFileDialog::ShowDirsOnly, true);
      break;
  }
  // Names only: "(*)" keeps Qt from filtering, the filter callback decides what is listed.
  QStringList names;
  for (const std::string& n : options->popupExtension) names << QString::fromStdString(n) + " (*)";
  // A save dialog shows the popup whenever there are names. An open dialog also needs
  // kNavNoTypePopup cleared, and that flag is set in the default options.
  const bool popup = !names.isEmpty() && (kind == kPut || !(options->optionFlags & kNavNoTypePopup));
  if (popup) dialog->setNameFilters(names);
  d->proxy = new FilterProxy(d, dialog);
  dialog->setProxyModel(d->proxy);
  if (!d->saveName.isEmpty()) dialog->selectFile(d->saveName);
  // The dialog is the connection's context, so the connection ends with it. The captured record
  // outlives the dialog because NavDialogDispose deletes the dialog first.
  QObject::connect(dialog, &QFileDialog::filterSelected, dialog, [d](const QString& filter) {
    // The popup shows names without their patterns: its position names the item.
    auto* combo = d->dialog ? d->dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
    // The position also tells apart two items with the same name, where the search by text below
    // would find the first of them.
    int index = combo ? combo->currentIndex() : -1;
    if (index < 0 && d->dialog) index = int(d->dialog->nameFilters().indexOf(filter));
    // Choosing the third name gives creator 'extn' and type 2; with no index both fields are 0.
    // The item and record live on the stack, so the callback must not keep the pointers.
    NavMenuItemSpec item{index >= 0 ? FourCC("extn") : 0u, OSType(index >= 0 ? index : 0)};
    NavCBRec record{d, &item};
    // The callback comes before Refilter so that it can switch its filter state first; the other
    // way round the listing would follow the previous choice.
    if (d->eventProc) d->eventProc(kNavCBPopupMenuSelect, &record, d->userData);
    if (d->proxy) d->proxy->Refilter();
  });
  d->dialog = dialog;
  *outDialog = d;
  return noErr;
}

// "fileNameEdit" is the object name Qt gives the name field in its own dialog. Null when the
// record is null, the dialog is gone or the field is not found, so callers must test the result.
QLineEdit* NameEdit(NavDialogRef d) { return d && d->dialog ? d->dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr; }
}  // namespace

OSStatus NavGetDefaultDialogCreationOptions(NavDialogCreationOptions* options) {
  if (!options) return paramErr;
  *options = NavDialogCreationOptions();
  return noErr;
}

// The file type and creator are ignored. No filter callback is passed, so a save dialog lists
// whatever Qt would show.
OSStatus NavCreatePutFileDialog(const NavDialogCreationOptions* options, OSType, OSType, NavEventProcPtr eventProc,
                                void* userData, NavDialogRef* outDialog) {
  return Create(kPut, options, eventProc, nullptr, userData, outDialog);
}
OSStatus NavCreateGetFileDialog(const NavDialogCreationOptions* options, NavEventProcPtr eventProc,
                                NavObjectFilterProcPtr filterProc, void* userData, NavDialogRef* outDialog) {
  return Create(kGet, options, eventProc, filterProc, userData, outDialog);
}
// Behaves as the get-file dialog: Create and NavDialogGetReply treat the two kinds alike.
OSStatus NavCreateChooseFileDialog(const NavDialogCreationOptions* options, NavEventProcPtr eventProc,
                                   NavObjectFilterProcPtr filterProc, void* userData, NavDialogRef* outDialog) {
  return Create(kChooseFile, options, eventProc, filterProc, userData, outDialog);
}
OSStatus NavCreateChooseFolderDialog(const NavDialogCreationOptions* options, NavEventProcPtr eventProc,
                                     NavObjectFilterProcPtr filterProc, void* userData, NavDialogRef* outDialog) {
  return Create(kChooseFolder, options, eventProc, filterProc, userData, outDialog);
}

// Sends kNavCBStart, blocks in the dialog's own event loop, then sends kNavCBTerminate. The result
// is noErr for a cancelled dialog too; the cancellation is reported by NavDialogGetReply.
OSStatus NavDialogRun(NavDialogRef d) {
  if (!d || !d->dialog || d->ran) return paramErr;
  // Set before the first callback, so a callback that calls NavDialogRun on the same record gets
  // paramErr instead of a nested run.
  d->ran = true;
  NavCBRec start{d, nullptr};
  // The dialog exists but is not yet running, so the callback can already set its folder and file
  // name through NavCustomControl.
  if (d->eventProc) d->eventProc(kNavCBStart, &start, d->userData);
  // The callback may have destroyed the dialog, for example along with its parent window.
  if (!d->dialog) return paramErr;
  if (!gAnswers.empty()) {
    TestNavAnswer answer = std::move(gAnswers.front());
    gAnswers.pop_front();
    QPointer<QFileDialog> dialog = d->dialog;
    // A zero timer fires from the event loop that exec starts below, so the answer finds the
    // dialog running. It has to end in TestNavConfirm or TestNavCancel, or exec goes on waiting
    // for a user.
    QTimer::singleShot(0, dialog, [d, dialog, answer] {
      if (dialog) answer(d);
    });
  }
  // The window that had the keyboard gets it back when the dialog has gone, as after an alert:
  // without a window manager nobody else would give it.
  const QPointer<QWidget> previous = KeyboardWindowBefore(d->dialog);
  const int code = d->dialog->exec();
  // Stored before kNavCBTerminate, so that callback can already read the reply.
  d->accepted = code == QDialog::Accepted;
  HandKeyboardBack(previous, false);
  NavCBRec end{d, nullptr};
  if (d->eventProc) d->eventProc(kNavCBTerminate, &end, d->userData);
  return noErr;
}

// The order matters: the proxy and the popup handler point to the record, so the dialog goes
// first. If the parent has already destroyed it, the QPointer is null and the first delete does
// nothing.
void NavDialogDispose(NavDialogRef d) {
  if (!d) return;
  delete d->dialog.data();
  delete d;
}

// The reply is cleared before the check, so a dialog that was cancelled or has not run leaves it
// empty with validRecord false. If a confirmed dialog has since been destroyed, the result is
// noErr with an empty selection unless a test answer supplied items.
OSStatus NavDialogGetReply(NavDialogRef d, NavReplyRecord* reply) {
  if (!d || !reply) return paramErr;
  *reply = NavReplyRecord();
  if (!d->accepted) return userCanceledErr;
  reply->validRecord = true;
  if (d->kind == kPut) {
    // Kept when a test answer supplied the folder; a user's confirmation overwrites it below with
    // the name from the chosen path.
    if (QLineEdit* edit = NameEdit(d)) reply->saveFileName = edit->text().toStdString();
    if (d->answered) {
      reply->selection = d->answerItems;
    } else if (d->dialog && !d->dialog->selectedFiles().isEmpty()) {
      // Splits the chosen path: "/tmp/plans/a.txt" gives the selection "/tmp/plans" and the file
      // name "a.txt".
      const QFileInfo chosen(d->dialog->selectedFiles().front());
      reply->selection.push_back(chosen.absolutePath().toStdString());
      reply->saveFileName = chosen.fileName().toStdString();
    }
    return noErr;
  }
  if (d->answered) {
    reply->selection = d->answerItems;
  } else if (d->dialog) {
    for (const QString& f : d->dialog->selectedFiles()) reply->selection.push_back(f.toStdString());
  }
  return noErr;
}

OSStatus NavDisposeReply(NavReplyRecord* reply) {
  if (!reply) return paramErr;
  *reply = NavReplyRecord();
  return noErr;
}

// The selector alone decides how parms is cast, with no check possible here, so a wrong pointer
// type is undefined behaviour. An unknown selector gives paramErr.
OSStatus NavCustomControl(NavDialogRef d, NavCustomControlMessage selector, void* parms) {
  if (!d || !d->dialog || !parms) return paramErr;
  switch (selector) {
    case kNavCtlSetLocation:
      d->dialog->setDirectory(QString::fromUtf8(static_cast<const char*>(parms)));
      return noErr;
    case kNavCtlGetEditFileName: {
      QLineEdit* edit = NameEdit(d);
      if (!edit) return paramErr;
      *static_cast<std::string*>(parms) = edit->text().toStdString();
      return noErr;
    }
    case kNavCtlSetEditFileName: {
      QLineEdit* edit = NameEdit(d);
      if (!edit) return paramErr;
      edit->setText(QString::fromStdString(*static_cast<std::string*>(parms)));
      return noErr;
    }
  }
  return paramErr;
}

void TestQueueNavAnswer(TestNavAnswer answer) { gAnswers.push_back(std::move(answer)); }
int TestPendingNavAnswers() { return int(gAnswers.size()); }
void TestClearNavAnswers() { gAnswers.clear(); }

bool TestNavChooseFilter(NavDialogRef d, int index) {
  if (!d || !d->dialog) return false;
  auto* combo = d->dialog->findChild<QComboBox*>("fileTypeCombo");
  if (!combo || index < 0 || index >= combo->count()) return false;
  // Done before the signals because the filterSelected handler reads the combo's current index.
  // Setting the index alone is not enough: Qt does not emit the activated signals for a change
  // made by the program.
  combo->setCurrentIndex(index);
  // As the user's choice in the popup: the dialog listens to both signals.
  emit combo->activated(index);
  emit combo->textActivated(combo->itemText(index));
  return true;
}

bool TestNavSetFileName(NavDialogRef d, const std::string& name) {
  QLineEdit* edit = NameEdit(d);
  if (!edit) return false;
  edit->setText(QString::fromStdString(name));
  return true;
}

std::string TestNavGetFileName(NavDialogRef d) {
  QLineEdit* edit = NameEdit(d);
  return edit ? edit->text().toStdString() : std::string();
}

// Asks the callback and not the view, so the path need not be in the folder shown, nor exist; a
// missing path counts as a file. A choose-folder dialog refuses files first, matching
// ShowDirsOnly.
bool TestNavIsListed(NavDialogRef d, const std::string& path) {
  if (!d) return false;
  const QFileInfo info(QString::fromStdString(path));
  if (d->kind == kChooseFolder && !info.isDir()) return false;
  return FilterAccepts(d, info.absoluteFilePath(), info.isDir());
}

std::string TestNavCurrentFolder(NavDialogRef d) {
  return d && d->dialog ? d->dialog->directory().absolutePath().toStdString() : std::string();
}

std::vector<std::string> TestNavPopupItems(NavDialogRef d) {
  std::vector<std::string> out;
  auto* combo = d && d->dialog ? d->dialog->findChild<QComboBox*>("fileTypeCombo") : nullptr;
  // isVisibleTo tells whether the popup would show once the dialog does, so this also works before
  // the dialog is up.
  if (combo && combo->isVisibleTo(d->dialog) && !d->dialog->nameFilters().isEmpty())
    for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
  return out;
}

std::string TestNavWindowTitle(NavDialogRef d) {
  return d && d->dialog ? d->dialog->windowTitle().toStdString() : std::string();
}

bool TestNavConfirm(NavDialogRef d, const std::vector<std::string>& items) {
  if (!d || !d->dialog) return false;
  // Stored before done, which ends the exec loop; NavDialogGetReply then returns these items
  // instead of Qt's selection.
  d->answered = true;
  d->answerItems = items;
  // Goes through done and not accept, because QFileDialog::accept would first check the typed name
  // and might ask about overwriting a file. The cast is needed as QFileDialog makes done
  // protected.
  static_cast<QDialog*>(d->dialog.data())->done(QDialog::Accepted);
  return true;
}

bool TestNavCancel(NavDialogRef d) {
  if (!d || !d->dialog) return false;
  static_cast<QDialog*>(d->dialog.data())->done(QDialog::Rejected);
  return true;
}
