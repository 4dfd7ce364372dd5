/*
 * Turns a view of a window into a reader of local HTML pages by giving it a QTextBrowser-based
 * widget. Every operation looks that widget up again through view_, so a view that is gone or
 * holds another widget makes the call fail or do nothing. Attach has to succeed before a page can
 * be loaded. Loading and history steps then keep shown_ in line with the browser's source.
 */
#include "windowing/CDW_WebBrowserControl.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

#include "windowing/HIView.h"
#include "windowing/QtControlExtras.h"
#include "windowing/QtObjects.h"

namespace {

// Resources come from local files only; any other address loads nothing.
class WebBrowserLocalView : public QTextBrowser {
 public:
  WebBrowserLocalView() {
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
  }

  QVariant loadResource(int type, const QUrl& name) override {
    const QUrl resolved = source().resolved(name);
    if (!resolved.isLocalFile()) return QVariant();
    const QFileInfo info(resolved.toLocalFile());
    // A file of exactly 16 MiB still loads; one byte more is refused before anything is read into
    // memory.
    if (!info.isFile() || info.size() > kWebBrowserMaxResource) return QVariant();
    (void)type;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly)) return QVariant();
    return file.readAll();
  }

 private:
  static constexpr qint64 kWebBrowserMaxResource = 16 * 1024 * 1024;
};

WebBrowserLocalView* WebBrowserViewOf(ControlRef view) {
  // The liveness test has to come before the widget is reached through the handle.
  if (!view || !IsLive(view)) return nullptr;
  return dynamic_cast<WebBrowserLocalView*>(view->widget.data());
}

}  // namespace

bool CDW_WebBrowserControl::Attach(ControlRef view) {
  if (!view || !IsLive(view)) return false;
  view_ = view;
  // Attaching again to a view that already has the viewer keeps its page and history.
  if (!WebBrowserViewOf(view)) ReplaceViewWidget(view, new WebBrowserLocalView);
  return true;
}

bool CDW_WebBrowserControl::LoadFile(const CDW_FilePath& path) {
  WebBrowserLocalView* browser = WebBrowserViewOf(view_);
  if (!browser) return false;
  const std::string text = path.GetPosixText();
  struct stat st;
  // Checked before setSource, so a bad path leaves both the page and shown_ alone. stat follows
  // symbolic links, so a link to a regular file passes.
  if (text.empty() || stat(text.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  browser->setSource(QUrl::fromLocalFile(QString::fromStdString(text)), QTextDocument::HtmlResource);
  shown_.Assign(path);
  return true;
}

std::string CDW_WebBrowserControl::GetShownText() const {
  WebBrowserLocalView* browser = WebBrowserViewOf(view_);
  return browser ? browser->toPlainText().toStdString() : std::string();
}

namespace {

// The history step of a browser; false when there is nowhere to go.
bool WebBrowserStep(WebBrowserLocalView* browser, bool back) {
  // backward() and forward() return nothing, so availability is asked first.
  if (!browser || !(back ? browser->isBackwardAvailable() : browser->isForwardAvailable())) return false;
  if (back)
    browser->backward();
  else
    browser->forward();
  return true;
}

}  // namespace

bool CDW_WebBrowserControl::GoBack() {
  WebBrowserLocalView* browser = WebBrowserViewOf(view_);
  if (!WebBrowserStep(browser, true)) return false;
  // Read after the step, when source() already names the page moved to.
  shown_.SetPath(browser->source().toLocalFile().toStdString().c_str());
  return true;
}

bool CDW_WebBrowserControl::GoForward() {
  WebBrowserLocalView* browser = WebBrowserViewOf(view_);
  if (!WebBrowserStep(browser, false)) return false;
  shown_.SetPath(browser->source().toLocalFile().toStdString().c_str());
  return true;
}

void CDW_WebBrowserControl::Show(bool show) {
  if (WebBrowserViewOf(view_)) HIViewSetVisible(view_, show);
}

bool CDW_WebBrowserControl::IsShown() const { return WebBrowserViewOf(view_) && IsControlVisible(view_); }

bool CDW_WebBrowserControl::Reinsert(HIViewRef root) {
  if (!WebBrowserViewOf(view_) || !root || !IsLive(root)) return false;
  bool inside = false;
  // The walk starts at the parent, so the view itself never counts as its own root.
  for (HIViewRef walk = HIViewGetSuperview(view_); walk && !inside; walk = HIViewGetSuperview(walk))
    inside = walk == root;
  if (!inside && HIViewAddSubview(root, view_) != noErr) return false;
  HIViewSetVisible(view_, true);
  return true;
}
