// Nib references and windows built from interface-file XML.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <sys/stat.h>

#include "windowing/InterfaceBuilder.h"
#include "windowing/NibFile.h"
#include "windowing/QtApplication.h"
#include "windowing/QtWindowWidget.h"

namespace {
constexpr int kMaxControls = 2000;  // a damaged file cannot make the window unbounded
// Bounds the recursion between Controls and Control. The window's direct children have depth 0 and
// the deepest usable control has depth 15: one at 16 calls Controls with 17, which fails even when
// it has no children.
constexpr int kMaxDepth = 16;
// An offset and a size at this limit add up to 32000, which still fits the 16-bit sides of a Rect.
constexpr int kMaxCoordinate = 16000;

struct KindName {
  const char* name;
  UInt32 kind;
};
// Control uses 0 for "not found", so the kinds listed here must be non-zero.
constexpr KindName kKinds[] = {
    {"userpane", kControlKindUserPane},   {"pane", kControlKindUserPane},
    {"push", kControlKindPushButton},     {"bevel", kControlKindBevelButton},
    {"checkbox", kControlKindCheckBox},   {"radio", kControlKindRadioButton},
    {"popup", kControlKindPopupButton},   {"edittext", kControlKindEditText},
    {"statictext", kControlKindStaticText}, {"slider", kControlKindSlider},
    {"progress", kControlKindProgressBar}, {"tabs", kControlKindTabs},
    {"databrowser", kControlKindDataBrowser}, {"scrollview", kControlKindScrollView},
    {"groupbox", kControlKindGroupBox},   {"textview", kControlKindTextView},
};

struct WindowKindName {
  const char* name;
  WindowClass windowClass;
};
constexpr WindowKindName kWindowKinds[] = {
    {"document", kDocumentWindowClass}, {"modal", kMovableModalWindowClass}, {"alert", kMovableAlertWindowClass},
    {"sheet", kSheetWindowClass},       {"pane", kPlainWindowClass},         {"utility", kUtilityWindowClass},
    {"floating", kFloatingWindowClass},
};

// Reads x, y, width and height separated by spaces or commas: "10, 20 300,40" gives QRect(10, 20,
// 300, 40). Three numbers, a fifth one, a negative size or other text fail, and out is then left
// untouched.
bool ParseFrame(const std::string& text, QRect& out) {
  int v[4];
  int n = 0;
  const char* p = text.c_str();
  while (*p && n < 4) {
    char* end = nullptr;
    const long value = std::strtol(p, &end, 10);
    // end == p means that no digits were read, as for "abc". A number too large for long comes
    // back as its limit and fails the range check.
    if (end == p || value < -kMaxCoordinate || value > kMaxCoordinate) return false;
    v[n++] = int(value);
    p = end;
    while (*p == ' ' || *p == ',') ++p;
  }
  if (n != 4 || *p || v[2] < 0 || v[3] < 0) return false;
  out = QRect(v[0], v[1], v[2], v[3]);
  return true;
}

// Builds the control tree by mutual recursion: Controls walks a node's children, and Control
// builds one and calls Controls for what is nested in it. A false from any depth ends the whole
// build, and CreateWindowFromNib then disposes of the partly filled window.
struct Builder {
  WindowRef window;
  // Runs across the whole window, popup items included, so kMaxControls limits the total and not a
  // single parent.
  int count = 0;

  bool Controls(const CDW_XmlNode& parentNode, ControlRef parent, int depth) {
    if (depth > kMaxDepth) return false;
    CDW_XmlNodeList children;
    parentNode.GetChildren(children);
    for (int i = 0; i < children.GetCount(); ++i) {
      CDW_XmlNode node;
      children.GetAt(i, node);
      // Other elements are skipped without failing: items and columns are read by their own
      // functions.
      if (ElementName(node) != "control") continue;
      if (++count > kMaxControls || !Control(node, parent, depth)) return false;
    }
    return true;
  }

  // The kind, frame and codes are checked before the record is made, so a bad node adds no
  // control. After that the order matters: attach, fill, nest, then set the value and state.
  bool Control(const CDW_XmlNode& node, ControlRef parent, int depth) {
    const std::string kindName = Attr(node, "kind");
    UInt32 kind = 0;
    for (const KindName& k : kKinds)
      if (kindName == k.name) kind = k.kind;
    QRect frame;
    ControlID id;
    // A missing frame is read as four zeros and a missing sig as 0, so both are accepted; an
    // unknown kind or malformed text is not.
    if (!kind || !ParseFrame(Attr(node, "frame", "0 0 0 0"), frame) || !ParseFourCC(Attr(node, "sig"), id.signature))
      return false;
    id.id = AttrInt(node, "id", 0);
    UInt32 command = 0;
    if (!ParseFourCC(Attr(node, "command"), command)) return false;
    const int minimum = AttrInt(node, "min", 0);
    // Check boxes and radio buttons need a maximum of 1 to be able to be on; the other kinds get 0
    // when the file says nothing.
    const int maximum = AttrInt(node, "max", kind == kControlKindCheckBox || kind == kControlKindRadioButton ? 1 : 0);
    ControlRef c = NewControlRecord(window, kind, frame, Attr(node, "title"), 0, minimum, maximum, nullptr);
    c->id = id;
    c->command = command;
    AddChildView(parent, c, &frame);
    if (kind == kControlKindPopupButton && !Items(node, c)) return false;
    if (kind == kControlKindDataBrowser) Columns(node, c);
    if (!Controls(node, c, depth + 1)) return false;
    // Set after the items and nested controls exist, since a value can only select what is already
    // there. Popups and tabs start at 1 when no value is given, the other kinds at 0.
    SetControl32BitValue(c, AttrInt(node, "value", kind == kControlKindPopupButton || kind == kControlKindTabs ? 1 : 0));
    if (!AttrBool(node, "enabled", true)) DisableControl(c);
    if (!AttrBool(node, "visible", true)) HideControl(c);
    if (kind == kControlKindEditText && AttrBool(node, "password", false))
      if (auto* edit = qobject_cast<QLineEdit*>(c->widget.data())) edit->setEchoMode(QLineEdit::Password);
    const bool push = kind == kControlKindPushButton;
    // The 'ok  ' signature makes a button the default one unless the file says otherwise. If
    // several qualify, window->defaultButton ends up as the last one built.
    if (push && AttrBool(node, "default", id.signature == FourCC("ok  "))) {
      window->defaultButton = c;
      if (auto* b = qobject_cast<QPushButton*>(c->widget.data())) b->setDefault(true);
    }
    // Works the same way with the signature 'not!'.
    if (push && AttrBool(node, "cancel", id.signature == FourCC("not!"))) window->cancelButton = c;
    return true;
  }

  // Fills the popup and then derives its maximum from the number of entries, so three items give 3
  // whatever the max attribute says.
  bool Items(const CDW_XmlNode& node, ControlRef c) {
    CDW_XmlNodeList children;
    node.GetChildren(children);
    auto* combo = qobject_cast<QComboBox*>(c->widget.data());
    for (int i = 0; i < children.GetCount(); ++i) {
      CDW_XmlNode item;
      children.GetAt(i, item);
      if (ElementName(item) != "item") continue;
      if (++count > kMaxControls) return false;
      // Qt selects the first item added to an empty combo box and signals the change, so the flag
      // is up while the item is added.
      c->updating = true;
      combo->addItem(QString::fromStdString(Attr(item, "title")));
      c->updating = false;
    }
    c->maximum = combo->count();
    return true;
  }

  void Columns(const CDW_XmlNode& node, ControlRef c) {
    QStringList titles;
    CDW_XmlNodeList children;
    node.GetChildren(children);
    // The limit of 64 counts the children looked at, including those that are not columns.
    for (int i = 0; i < children.GetCount() && i < 64; ++i) {
      CDW_XmlNode column;
      children.GetAt(i, column);
      if (ElementName(column) == "column") titles << QString::fromStdString(Attr(column, "title"));
    }
    // Without titles the header stays as it was. A problem here does not fail the window, unlike
    // one in Items.
    if (auto* tree = qobject_cast<QTreeWidget*>(c->widget.data()); tree && !titles.isEmpty()) {
      tree->setColumnCount(int(titles.size()));
      tree->setHeaderLabels(titles);
      tree->setHeaderHidden(false);
    }
  }
};
}  // namespace

// Checks that the folder exists; its object files are opened later, when a window is created. On
// success the caller owns the reference and frees it with DisposeNibReference.
OSStatus CreateNibReferenceWithPath(const char* nibFolderPath, IBNibRef* outNib) {
  if (!nibFolderPath || !outNib) return paramErr;
  struct stat st;
  if (stat(nibFolderPath, &st) != 0 || !S_ISDIR(st.st_mode)) return kIBCarbonRuntimeCantFindNibFile;
  *outNib = new OpaqueIBNibRef{nibFolderPath};
  return noErr;
}

OSStatus CreateNibReferenceWithCFBundle(CFBundleRef bundle, CFStringRef nibName, IBNibRef* outNib) {
  if (!bundle || !nibName || !outNib) return paramErr;
  const std::string name = QStringFromCF(nibName).toStdString();
  // Checked before the path is put together, so the name cannot lead out of the bundle; "main"
  // becomes "main.nib" inside it.
  if (!IsValidNibObjectName(name)) return kIBCarbonRuntimeCantFindNibFile;
  return CreateNibReferenceWithPath((CFBundleGetPath(bundle) + "/" + name + ".nib").c_str(), outNib);
}

OSStatus CreateNibReference(CFStringRef nibName, IBNibRef* outNib) {
  CFBundleRef english = CFBundleCreateWithPath((KoltResourcesPath() + "/English.lproj").c_str());
  if (!english) return kIBCarbonRuntimeCantFindNibFile;
  const OSStatus status = CreateNibReferenceWithCFBundle(english, nibName, outNib);
  // Can be released at once because the reference holds its own copy of the path.
  CFRelease(english);
  return status;
}

void DisposeNibReference(IBNibRef nib) { delete nib; }
// The pointer belongs to the reference and ends with it.
const char* GetNibPath(IBNibRef nib) { return nib ? nib->folder.c_str() : ""; }

// Loads and checks the root element, creates the window, then fills it with Builder. *outWindow is
// written at the very end, so a failing call leaves it unchanged.
OSStatus CreateWindowFromNib(IBNibRef nib, CFStringRef name, WindowRef* outWindow) {
  if (!nib || !name || !outWindow) return paramErr;
  if (!EnsureQtApplication()) return eventInternalErr;
  CDW_XmlReader reader;
  CDW_XmlNode root;
  if (!LoadNibObject(nib, QStringFromCF(name).toStdString(), reader, root)) return kIBCarbonRuntimeCantFindObject;
  if (ElementName(root) != "window") return kIBCarbonRuntimeObjectNotOfRequestedType;
  WindowClass windowClass = kDocumentWindowClass;
  const std::string kind = Attr(root, "kind", "document");
  // A missing kind means a document window, but an unknown one is refused and not treated as a
  // document.
  bool known = false;
  for (const WindowKindName& k : kWindowKinds)
    if (kind == k.name) {
      windowClass = k.windowClass;
      known = true;
    }
  const int width = AttrInt(root, "width", 0), height = AttrInt(root, "height", 0);
  // A missing width or height reads as 0 and is refused here, as is a malformed one.
  if (!known || width <= 0 || height <= 0 || width > kMaxCoordinate || height > kMaxCoordinate)
    return kIBCarbonRuntimeCantFindObject;
  UInt32 attributes = kWindowStandardHandlerAttribute;
  // Document windows can be resized and closed by default; other classes need the attribute in the
  // file.
  if (AttrBool(root, "resizable", windowClass == kDocumentWindowClass)) attributes |= kWindowResizableAttribute;
  if (AttrBool(root, "closebox", windowClass == kDocumentWindowClass)) attributes |= kWindowCloseBoxAttribute;
  const int x = AttrInt(root, "x", 100), y = AttrInt(root, "y", 100);
  // Rect runs top, left, bottom, right: x 100, y 50, width 300 and height 200 give {50, 100, 250,
  // 400}.
  const Rect bounds{SInt16(y), SInt16(x), SInt16(y + height), SInt16(x + width)};
  WindowRef window = nullptr;
  OSStatus status = CreateNewWindow(windowClass, attributes, &bounds, &window);
  if (status != noErr) return status;
  CFStringRef title = CFStringCreateWithCString(nullptr, Attr(root, "title").c_str(), kCFStringEncodingUTF8);
  SetWindowTitleWithCFString(window, title);
  if (title) CFRelease(title);
  Builder builder{window};
  if (!builder.Controls(root, window->root, 0)) {
    // Also gets rid of the controls built so far, so the caller receives a complete window or
    // none.
    DisposeWindow(window);
    return kIBCarbonRuntimeCantFindObject;
  }
  *outWindow = window;
  return noErr;
}
