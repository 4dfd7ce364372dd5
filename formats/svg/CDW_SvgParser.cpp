/*
 * Turns SVG text, read from a gzip or plain stream or from memory, into a tree of elements and
 * hands that tree to RenderElement. Reading runs in three passes whose order matters: expat
 * callbacks build the tree with raw attribute strings, a walk over the finished tree turns those
 * strings into values, and `use` elements then receive copies of what they point at. The callbacks
 * share one SvgReaderState, whose stack says where new elements attach. Passing the byte or
 * element limit while parsing drops the whole document, while the limits on copying only leave a
 * `use` empty.
 */
#include "formats/svg/CDW_SvgParser.h"

#include <expat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>
#include <string_view>
#include <utility>
#include <vector>

namespace dwsvgparser {

// ---- Elements and document --------------------------------------------------------------------

TDW_SvgElement::~TDW_SvgElement() = default;

// The list is flat: name, value, name, value; the first match wins. The pointer belongs to the
// element's own string, and SvgReaderReadAll empties the list, so it must not be kept past that
// pass.
const char* TDW_SvgElement::Attribute(const char* name) const {
  for (std::size_t i = 0; i + 1 < attributes.size(); i += 2) {
    if (attributes[i] == name) return attributes[i + 1].c_str();
  }
  return nullptr;
}

// Only root is owned here; the other elements hang below it through their parents' children. The
// pointers in ids own nothing.
TDW_SvgDocument::~TDW_SvgDocument() { delete root; }

// Elements whose attributes failed to read are taken out of ids by SvgReaderReadAll, so after that
// pass they are not found here.
TDW_SvgElement* TDW_SvgDocument::FindId(const char* id) const {
  if (id == nullptr) return nullptr;
  auto found = ids.find(id);
  return found == ids.end() ? nullptr : found->second;
}

// emplace leaves an existing entry alone, so of two elements with the same id the earlier one in
// the text keeps it.
void TDW_SvgDocument::Register(TDW_SvgElement* element) {
  if (element != nullptr && element->hasId) ids.emplace(element->id, element);
}

namespace {

constexpr const char* kSvgReaderSvgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* kSvgReaderXlinkNamespace = "http://www.w3.org/1999/xlink";
constexpr const char* kSvgReaderXmlNamespace = "http://www.w3.org/XML/1998/namespace";
// XML 1.0 does not allow this control character in a document, so it cannot occur inside a
// namespace or a name and the split is unambiguous.
constexpr char kSvgReaderNamespaceSeparator = '\x1f';
constexpr std::size_t kSvgReaderChunk = 8192;
// Upper end of the doubling in SvgReaderRead: 8192 doubled twelve times is 33554432, exactly 32
// MiB.
constexpr std::size_t kSvgReaderLargestChunk = std::size_t{32} << 20;
// Combined depth of the tree once `use` copies are in (each level is one recursion of the walk).
constexpr int kSvgReaderMaxTreeDepth = 2 * kMaxNesting;

// What a start tag makes.
enum SvgReaderRow : int {
  kSvgRowTransparent,  // a, switch, mask, marker, stop: children go to the enclosing element
  // Gets a node in the tree; whether its children go below it is decided by container.
  kSvgRowElement,
};

// With container false, child elements attach to the enclosing element instead: a g written inside
// a path becomes the path's sibling. The flag is not read for transparent rows.
struct SvgReaderTag {
  const char* name;
  SvgReaderRow row;
  SvgElementKind kind;
  bool container;
};

// Names are matched exactly, case included. Elements keep pointers to these name strings as their
// tagName, and polygon, polyline and the two gradients are later told apart by that name, since
// they share a kind.
constexpr SvgReaderTag kSvgReaderTags[] = {
    {"a", kSvgRowTransparent, kSvgKindGroup, false},
    {"svg", kSvgRowElement, kSvgKindSvg, true},
    {"g", kSvgRowElement, kSvgKindGroup, true},
    {"path", kSvgRowElement, kSvgKindPath, false},
    {"line", kSvgRowElement, kSvgKindLine, false},
    {"rect", kSvgRowElement, kSvgKindRect, false},
    {"circle", kSvgRowElement, kSvgKindCircle, false},
    {"ellipse", kSvgRowElement, kSvgKindEllipse, false},
    {"defs", kSvgRowElement, kSvgKindDefs, true},
    {"use", kSvgRowElement, kSvgKindUse, false},
    {"symbol", kSvgRowElement, kSvgKindSymbol, true},
    {"polygon", kSvgRowElement, kSvgKindPath, false},
    {"polyline", kSvgRowElement, kSvgKindPath, false},
    {"text", kSvgRowElement, kSvgKindText, false},
    {"image", kSvgRowElement, kSvgKindImage, false},
    {"linearGradient", kSvgRowElement, kSvgKindGradient, true},
    {"radialGradient", kSvgRowElement, kSvgKindGradient, true},
    {"stop", kSvgRowTransparent, kSvgKindGradientStop, false},
    {"pattern", kSvgRowElement, kSvgKindPattern, true},
    {"switch", kSvgRowTransparent, kSvgKindGroup, false},
    {"clipPath", kSvgRowElement, kSvgKindClipPath, true},
    {"mask", kSvgRowTransparent, kSvgKindMask, false},
    {"marker", kSvgRowTransparent, kSvgKindMarker, false},
    {"style", kSvgRowElement, kSvgKindStyle, true},
};

// Null means the tag is unknown, which makes SvgReaderStart skip the element with its whole
// subtree.
const SvgReaderTag* SvgReaderFindTag(std::string_view name) {
  for (const SvgReaderTag& tag : kSvgReaderTags) {
    if (name == tag.name) return &tag;
  }
  return nullptr;
}

// One open recognised element.
struct SvgReaderNode {
  TDW_SvgElement* parent;  // where new elements attach (null before the root)
  TDW_SvgElement* text;    // the text element characters go to
  const SvgReaderTag* tag;
};

// A plain sheet is read when an end tag arrives, a CDATA sheet when its section closes. Only one
// mode holds at a time, so both can gather into the same sheetText.
enum SvgReaderTextMode { kSvgTextNone = 0, kSvgTextCdataSheet = 1, kSvgTextPlainSheet = 2 };

struct SvgReaderState {
  XML_Parser xml = nullptr;
  TDW_SvgDocument* document = nullptr;
  // Number of open elements inside a skipped subtree, its top included; these are not on the
  // stack. An unknown tag with one child takes it through 1, 2, 1, 0.
  unsigned skipDepth = 0;
  std::vector<SvgReaderNode> stack;
  int textMode = kSvgTextNone;
  std::string elementName;  // local name of the most recent start tag
  std::string sheetText;
  // Checked against kMaxElements while parsing, then handed to the use expander as its starting
  // count.
  std::size_t elementCount = 0;
  // XML_Parse fails alike for a syntax error and for a stop requested here; this flag tells the
  // two apart.
  bool overLimit = false;
  // Counts every event expat reports; reading grows its chunks while a long token holds them back.
  std::size_t events = 0;
};

// Splits an expat name "uri<sep>local[<sep>prefix]" into its parts (views into name).
void SvgReaderSplitName(const char* name, std::string_view& uri, std::string_view& local, std::string_view& prefix) {
  // The results are views into name, so they last no longer than the string expat passed in.
  uri = prefix = std::string_view();
  const char* first = std::strchr(name, kSvgReaderNamespaceSeparator);
  if (first == nullptr) {
    local = name;
    return;
  }
  uri = std::string_view(name, static_cast<std::size_t>(first - name));
  // The third part is there only for a name written with a prefix: "uri<sep>svg" leaves prefix
  // empty, "uri<sep>svg<sep>s" sets it to "s".
  const char* second = std::strchr(first + 1, kSvgReaderNamespaceSeparator);
  if (second == nullptr) {
    local = first + 1;
  } else {
    local = std::string_view(first + 1, static_cast<std::size_t>(second - first - 1));
    prefix = second + 1;
  }
}

// The attribute list as the value readers take it: local names for unqualified and SVG
// attributes, "xlink:" and "xml:" names by namespace (whatever the prefix), "kolt:dpi"; a plain
// href stands for xlink:href. Attributes of other namespaces are dropped.
std::vector<std::string> SvgReaderAttributes(const XML_Char** atts) {
  std::vector<std::string> out;
  std::string_view uri, local, prefix;
  const char* plainHref = nullptr;
  for (int i = 0; atts != nullptr && atts[i] != nullptr && atts[i + 1] != nullptr; i += 2) {
    SvgReaderSplitName(atts[i], uri, local, prefix);
    std::string name;
    if (uri.empty() || uri == kSvgReaderSvgNamespace) {
      // Held back rather than added at once, because an xlink:href may come before or after it in
      // the list.
      if (local == "href") {
        plainHref = atts[i + 1];
        continue;
      }
      name = local;
    } else if (uri == kSvgReaderXlinkNamespace) {
      name = "xlink:";
      name += local;
    } else if (uri == kSvgReaderXmlNamespace) {
      name = "xml:";
      // Either sign is enough: the exact prefix, or a namespace that merely contains the word.
      name += local;
    } else if (local == "dpi" && (prefix == "kolt" || uri.find("kolt") != std::string_view::npos)) {
      name = "kolt:dpi";
    } else {
      continue;
    }
    out.push_back(std::move(name));
    out.emplace_back(atts[i + 1]);
  }
  // Only one reference may remain, since lookups take the first match. For xlink:href="#b"
  // href="#a" the list ends up with the single pair xlink:href, "#a".
  if (plainHref != nullptr) {
    // SVG 2: href wins over xlink:href.
    for (std::size_t i = 0; i + 1 < out.size(); i += 2) {
      if (out[i] == "xlink:href") {
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i), out.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        break;
      }
    }
    out.emplace_back("xlink:href");
    out.emplace_back(plainHref);
  }
  return out;
}

// Creates the element and gives it to its owner, the parent's children or the document. The
// returned pointer does not own it, and it stays valid when children grows because the vector
// holds pointers, not elements.
TDW_SvgElement* SvgReaderNewElement(SvgReaderState& state, const SvgReaderTag& tag, TDW_SvgElement* parent) {
  auto element = std::make_unique<TDW_SvgElement>();
  element->document = state.document;
  element->kind = tag.kind;
  element->tagName = tag.name;
  // Data that references point at exist from the start tag on, filled when attributes are read.
  switch (tag.kind) {
    case kSvgKindPath:
      element->path = std::make_unique<TDW_SvgPathData>();
      break;
    case kSvgKindGradient:
      // Both gradient tags have the same kind, so the name picks the type.
      element->gradient = std::make_unique<TDW_SvgGradient>(
          std::strcmp(tag.name, "radialGradient") == 0 ? kSvgGradientRadial : kSvgGradientLinear);
      break;
    case kSvgKindPattern:
      element->pattern = std::make_unique<TDW_SvgPattern>();
      break;
    case kSvgKindImage:
      element->image = std::make_unique<TDW_SvgImage>();
      break;
    default:
      break;
  }
  element->parent = parent;
  element->depth = parent == nullptr ? 0 : parent->depth + 1;
  TDW_SvgElement* raw = element.get();
  if (parent != nullptr) {
    parent->children.push_back(std::move(element));
  } else {
    // The previous root is not deleted here, so a null parent may be passed only while the
    // document has no root; SvgReaderStart checks that before calling.
    state.document->root = element.release();
  }
  ++state.elementCount;
  return raw;
}

// The flag is set before the parser is stopped so that SvgReaderFeed reports a limit and not a
// syntax error. XML_FALSE makes the stop final; the parse cannot be resumed.
void SvgReaderStop(SvgReaderState& state) {
  state.overLimit = true;
  XML_StopParser(state.xml, XML_FALSE);
}

// Sorts each start tag into skipped, transparent or element. A tag that is not skipped pushes
// exactly one node, even when it makes no element, because SvgReaderEnd pops one for each end tag
// outside skipped content.
void XMLCALL SvgReaderStart(void* data, const XML_Char* name, const XML_Char** atts) {
  auto& state = *static_cast<SvgReaderState*>(data);
  ++state.events;
  std::string_view uri, local, prefix;
  SvgReaderSplitName(name != nullptr ? name : "", uri, local, prefix);
  // Set before the skip test, so it also follows tags inside skipped content; SvgReaderCdataStart
  // relies on it.
  state.elementName = local;
  if (state.skipDepth != 0) {
    ++state.skipDepth;
    return;
  }
  // Names without a namespace count as SVG, so a file that declares no xmlns is still read.
  const bool svgNamespace = uri.empty() || uri == kSvgReaderSvgNamespace;
  const SvgReaderTag* tag = svgNamespace ? SvgReaderFindTag(local) : nullptr;
  const SvgReaderNode* top = state.stack.empty() ? nullptr : &state.stack.back();
  TDW_SvgElement* parent = top != nullptr ? top->parent : nullptr;
  // Nothing attaches before the root svg; deep content is skipped whole.
  const bool beforeRoot = parent == nullptr && (tag == nullptr || tag->kind != kSvgKindSvg ||
                                                state.document->root != nullptr);
  // If the outermost tag is not svg, the whole document is skipped and root stays null, so nothing
  // is rendered. The stack size also counts transparent tags, so they use up nesting depth as
  // well.
  if (tag == nullptr || beforeRoot || static_cast<int>(state.stack.size()) >= kMaxNesting) {
    state.skipDepth = 1;
    return;
  }
  if (state.elementCount >= kMaxElements) {
    SvgReaderStop(state);
    return;
  }
  // Starts as a copy of the enclosing targets; only a container or a text element replaces one of
  // them below.
  SvgReaderNode node{parent, top != nullptr ? top->text : nullptr, tag};
  std::vector<std::string> attributes = SvgReaderAttributes(atts);

  if (tag->row == kSvgRowTransparent) {
    // A stop leaves just its attribute list with the gradient, in document order. They are read
    // later, when the style sheets are complete. Outside a gradient the list is discarded.
    if (tag->kind == kSvgKindGradientStop && parent != nullptr && parent->kind == kSvgKindGradient) {
      parent->stopAttributes.push_back(std::move(attributes));
    }
    state.stack.push_back(node);
    return;
  }

  TDW_SvgElement* element = SvgReaderNewElement(state, *tag, parent);
  element->attributes = std::move(attributes);
  // Registered already at the start tag, so when the attributes are read, every id in the file can
  // be found, including those further down.
  if (const char* id = element->Attribute("id")) {
    element->hasId = true;
    element->id = id;
    state.document->Register(element);
  }
  if (const char* cls = element->Attribute("class")) {
    element->hasClass = true;
    element->className = cls;
  }
  if (tag->container) node.parent = element;
  if (tag->kind == kSvgKindText) node.text = element;
  // A missing type counts as CSS; with another type the text of the element is not collected as a
  // plain sheet.
  if (tag->kind == kSvgKindStyle) {
    const char* type = element->Attribute("type");
    if (type == nullptr || std::strcmp(type, "text/css") == 0) {
      state.textMode = kSvgTextPlainSheet;
      state.sheetText.clear();
    }
  }
  state.stack.push_back(node);
}

void XMLCALL SvgReaderEnd(void* data, const XML_Char* /*name*/) {
  auto& state = *static_cast<SvgReaderState*>(data);
  ++state.events;
  if (state.skipDepth != 0) {
    --state.skipDepth;
    return;
  }
  // The sheet can be read only now, because expat may deliver its text in several calls. If a
  // CDATA section was read in between, the mode is already off and nothing is read twice.
  if (state.textMode == kSvgTextPlainSheet) {
    state.document->styleSheets.ReadPlainSheet(state.sheetText);
    state.textMode = kSvgTextNone;
  }
  if (!state.stack.empty()) state.stack.pop_back();
}

// Line breaks are dropped and runs of spaces and tabs become one space: "a", space, tab, space,
// "b", line break, "c" gives "a bc". Runs are joined only within one call, since copy starts empty
// each time.
void XMLCALL SvgReaderCharacters(void* data, const XML_Char* text, int length) {
  auto& state = *static_cast<SvgReaderState*>(data);
  ++state.events;
  if (length <= 0) return;
  const bool sheet = state.textMode == kSvgTextPlainSheet || state.textMode == kSvgTextCdataSheet;
  // Skipped elements are not on the stack, so their characters still reach an enclosing text:
  // tspan is not in the tag table, and <text>a<tspan>b</tspan></text> collects "ab". Inside a
  // transparent tag such as a, the text is no longer on top and the characters are ignored.
  const bool forText = !state.stack.empty() && state.stack.back().tag->kind == kSvgKindText &&
                       state.stack.back().text != nullptr;
  if (!sheet && !forText) return;  // white space between elements, mostly
  std::string copy;
  copy.reserve(static_cast<std::size_t>(length));
  for (int i = 0; i < length; ++i) {
    const char c = text[i];
    if (c == '\n') continue;
    if (c == ' ' || c == '\t') {
      if (!copy.empty() && copy.back() == ' ') continue;
      copy.push_back(' ');
      continue;
    }
    copy.push_back(c);
  }
  if (state.textMode == kSvgTextPlainSheet || state.textMode == kSvgTextCdataSheet) {
    state.sheetText += copy;
  }
  if (state.stack.empty()) return;
  const SvgReaderNode& top = state.stack.back();
  if (top.tag->kind == kSvgKindText && top.text != nullptr) top.text->text += copy;
}

// Takes over from the plain mode that the style start tag may have set. What was gathered before
// the section is cleared, and text after it is not collected, so each CDATA section is read as a
// sheet of its own.
void XMLCALL SvgReaderCdataStart(void* data) {
  auto& state = *static_cast<SvgReaderState*>(data);
  ++state.events;
  if (strcasecmp(state.elementName.c_str(), "style") == 0) {
    state.textMode = kSvgTextCdataSheet;
    state.sheetText.clear();
  }
}

void XMLCALL SvgReaderCdataEnd(void* data) {
  auto& state = *static_cast<SvgReaderState*>(data);
  ++state.events;
  if (state.textMode == kSvgTextCdataSheet) {
    state.document->styleSheets.ReadCdataSheet(state.sheetText);
    state.textMode = kSvgTextNone;
  }
}

// Returns null when expat cannot allocate a parser. The parser keeps a pointer to state, so state
// must stay in place until the caller frees the parser.
XML_Parser SvgReaderCreateXml(SvgReaderState& state) {
  XML_Parser xml = XML_ParserCreateNS(nullptr, kSvgReaderNamespaceSeparator);
  if (xml == nullptr) return nullptr;
  // Makes expat append the prefix as a third part of the name; without it SvgReaderSplitName would
  // find no prefix and the kolt test could only go by namespace.
  XML_SetReturnNSTriplet(xml, 1);
  XML_SetUserData(xml, &state);
  XML_SetElementHandler(xml, SvgReaderStart, SvgReaderEnd);
  XML_SetCharacterDataHandler(xml, SvgReaderCharacters);
  XML_SetCdataSectionHandler(xml, SvgReaderCdataStart, SvgReaderCdataEnd);
  // Comments and processing instructions have no other effect than being counted, which tells
  // SvgReaderRead that the parser is moving forward.
  XML_SetCommentHandler(xml, [](void* data, const XML_Char*) { ++static_cast<SvgReaderState*>(data)->events; });
  XML_SetProcessingInstructionHandler(
      xml, [](void* data, const XML_Char*, const XML_Char*) { ++static_cast<SvgReaderState*>(data)->events; });
  // No external entity or DTD is ever loaded; the amplification limits stay at expat's defaults.
  XML_SetParamEntityParsing(xml, XML_PARAM_ENTITY_PARSING_NEVER);
  return xml;
}


// ---- Reading the attributes once the whole file is in -----------------------------------------

// The default read first, then the attribute when present; a malformed or non-finite value keeps
// the default.
TDW_SvgLength SvgReaderLength(const TDW_SvgElement& element, const char* name, const char* defaultText,
                              SvgOrientation orientation) {
  TDW_SvgLength length;
  TDW_SvgAttributes attributes(element.attributes);
  GetAttributeLength(attributes, name, defaultText, orientation, length);
  // ReadLength is not given an orientation, so it is set again after the default has been read.
  if (!std::isfinite(length.value)) {
    ReadLength(length, defaultText);
    length.orientation = orientation;
  }
  return length;
}

constexpr SvgOrientation kSvgH = SvgOrientation::Horizontal;
constexpr SvgOrientation kSvgV = SvgOrientation::Vertical;

// line, rect, circle and ellipse read their geometry before anything else.
SvgStatus SvgReaderShapeGeometry(TDW_SvgElement& e) {
  // An error here ends the reading of the element before its transform and style, and takes its id
  // out of the references. The element itself stays in the tree.
  switch (e.kind) {
    case kSvgKindLine:
      e.x1 = SvgReaderLength(e, "x1", "0", kSvgH);
      e.y1 = SvgReaderLength(e, "y1", "0", kSvgV);
      e.x2 = SvgReaderLength(e, "x2", "0", kSvgH);
      e.y2 = SvgReaderLength(e, "y2", "0", kSvgV);
      return Success;
    case kSvgKindRect: {
      e.x = SvgReaderLength(e, "x", "0", kSvgH);
      e.y = SvgReaderLength(e, "y", "0", kSvgV);
      e.width = SvgReaderLength(e, "width", "0", kSvgH);
      e.height = SvgReaderLength(e, "height", "0", kSvgV);
      e.rx = SvgReaderLength(e, "rx", "0", kSvgH);
      e.ry = SvgReaderLength(e, "ry", "0", kSvgV);
      // Presence has to be asked for separately, because a missing radius and an explicit "0" read
      // the same. With only rx="4", ry takes the value 4 and its unit but keeps its vertical
      // orientation.
      const bool hasRx = e.Attribute("rx") != nullptr;
      const bool hasRy = e.Attribute("ry") != nullptr;
      if (hasRx && !hasRy) e.ry.value = e.rx.value, e.ry.unit = e.rx.unit;
      if (hasRy && !hasRx) e.rx.value = e.ry.value, e.rx.unit = e.ry.unit;
      return Success;
    }
    case kSvgKindCircle:
      e.cx = SvgReaderLength(e, "cx", "0", kSvgH);
      e.cy = SvgReaderLength(e, "cy", "0", kSvgV);
      // A circle is stored as an ellipse with equal radii, so r goes into both rx and ry.
      e.rx = SvgReaderLength(e, "r", "100%", SvgOrientation::Other);
      e.ry = e.rx;
      if (e.rx.value < 0) {
        e.rx.value = e.ry.value = 0;  // an invalid radius draws nothing
        return ParseError;
      }
      return Success;
    case kSvgKindEllipse:
      e.cx = SvgReaderLength(e, "cx", "0", kSvgH);
      e.cy = SvgReaderLength(e, "cy", "0", kSvgV);
      e.rx = SvgReaderLength(e, "rx", "100%", kSvgH);
      e.ry = SvgReaderLength(e, "ry", "100%", kSvgV);
      // One negative radius clears both: rx="10" ry="-1" gives 0 and 0.
      if (e.rx.value < 0 || e.ry.value < 0) {
        e.rx.value = e.ry.value = 0;
        return ParseError;
      }
      return Success;
    default:
      return Success;
  }
}

SvgStatus SvgReaderViewport(TDW_SvgElement& e) {
  e.x = SvgReaderLength(e, "x", "0", kSvgH);
  e.y = SvgReaderLength(e, "y", "0", kSvgV);
  e.width = SvgReaderLength(e, "width", "100%", kSvgH);
  e.height = SvgReaderLength(e, "height", "100%", kSvgV);
  if (const char* box = e.Attribute("viewBox")) {
    TDW_SvgViewBox viewBox;
    ReadViewBox(viewBox, box);
    // The default must stand before ReadAspect, which may replace it.
    viewBox.aspect = 1;
    if (const char* aspect = e.Attribute("preserveAspectRatio")) {
      ReadAspect(viewBox, aspect);
      const char* word = SkipSvgSpace(aspect);
      // Only the outermost svg records this, and only when it has a viewBox. Comparing four
      // characters lets "none" be followed by further words.
      if (e.parent == nullptr && std::strncmp(word, "none", 4) == 0) e.document->rootAspectNone = true;
    }
    // The values were read into a local copy, so a box with a non-finite number leaves the
    // element's own viewBox as it was.
    if (!std::isfinite(viewBox.x) || !std::isfinite(viewBox.y) || !std::isfinite(viewBox.width) ||
        !std::isfinite(viewBox.height)) {
      return ParseError;
    }
    e.viewBox = viewBox;
  }
  return Success;
}

// Expects e.path to exist, which SvgReaderNewElement ensures for this kind. polygon and polyline
// differ only in the last argument of ParsePointList, true for polygon.
SvgStatus SvgReaderPath(TDW_SvgElement& e) {
  if (std::strcmp(e.tagName, "path") != 0) {
    const char* points = e.Attribute("points");
    if (points == nullptr) return ParseError;
    return ParsePointList(*e.path, points, std::strcmp(e.tagName, "polygon") == 0);
  }
  const char* d = e.Attribute("d");
  if (d == nullptr) return ParseError;
  return ParsePathData(*e.path, d);
}

// Reads one element's attributes: geometry of the basic shapes, transform, style, then what the
// kind reads itself. The result decides whether the element answers references.
SvgStatus SvgReaderElementAttributes(TDW_SvgElement& e, TDW_SvgDocument& document) {
  TDW_SvgAttributes attributes(e.attributes);
  if (e.kind == kSvgKindSvg && e.parent == nullptr) {
    // Set before ReadStyle runs, so that what the element states itself comes on top of the
    // defaults.
    ApplyRootDefaults(e.style);
    if (const char* dpi = e.Attribute("kolt:dpi")) {
      double value = 0;
      const char* end = nullptr;
      // Both bounds are exclusive: 96 is taken, while 0 or 100000 leave rootDpi unchanged.
      if (ReadNumber(dpi, value, &end) && value > 0 && value < 100000) document.rootDpi = value;
    }
  }
  SvgStatus status = SvgReaderShapeGeometry(e);
  if (status != Success) return status;
  if (const char* transform = e.Attribute("transform")) {
    status = ReadTransform(e.transform, transform);
    if (status != Success) return status;
  }
  // The status is kept aside because only the kinds that read nothing further return it; for the
  // others, a failed style does not stop them from answering references.
  const SvgStatus styleStatus = ReadStyle(e.style, attributes, &document.styleSheets, &document);
  switch (e.kind) {
    case kSvgKindGroup:
    case kSvgKindDefs:
    case kSvgKindCircle:
    case kSvgKindEllipse:
    case kSvgKindLine:
    case kSvgKindRect:
      return styleStatus;
    case kSvgKindSvg:
    case kSvgKindSymbol:
      return SvgReaderViewport(e);
    case kSvgKindUse: {
      e.width = SvgReaderLength(e, "width", "100%", kSvgH);
      e.height = SvgReaderLength(e, "height", "100%", kSvgV);
      e.x = SvgReaderLength(e, "x", "0", kSvgH);
      e.y = SvgReaderLength(e, "y", "0", kSvgV);
      const char* href = attributes.FindHref();
      // Drops the leading character so that "#wheel" becomes the id "wheel". Without a reference
      // e.href is not set, and the expander passes over a use whose href is empty.
      if (href != nullptr && href[0] != '\0') e.href = href + 1;
      return Success;
    }
    case kSvgKindPath:
      return SvgReaderPath(e);
    case kSvgKindText:
      e.x = SvgReaderLength(e, "x", "0", kSvgH);
      e.y = SvgReaderLength(e, "y", "0", kSvgV);
      return Success;
    case kSvgKindGradient: {
      // The reference is taken up once every gradient has its own stops.
      status = ReadGradient(*e.gradient, attributes, nullptr);
      // Runs after ReadStyle because each stop is read together with the gradient's own style.
      for (const std::vector<std::string>& stop : e.stopAttributes) {
        ReadStop(*e.gradient, e.style, TDW_SvgAttributes(stop), &document.styleSheets);
      }
      e.stopAttributes.clear();
      return status;
    }
    case kSvgKindPattern:
      return ReadPattern(*e.pattern, attributes);
    case kSvgKindImage:
      return ReadImage(*e.image, attributes);
    case kSvgKindStyle:
      // Not a success, so the id of a style element is removed and cannot be referenced.
      return UnknownElement;
    default:
      return Success;
  }
}

// Pre-order over a tree without recursion (trees may be kMaxNesting deep and more with copies).
template <typename Visit>
void SvgReaderPreOrder(TDW_SvgElement* root, Visit visit) {
  // The root must not be null. visit runs before the children are queued, and returning false
  // leaves out that element's whole subtree.
  std::vector<TDW_SvgElement*> pending{root};
  while (!pending.empty()) {
    TDW_SvgElement* element = pending.back();
    pending.pop_back();
    if (!visit(*element)) continue;
    // Pushed in reverse so that the first child is on top of the stack: children A, B, C are
    // pushed C, B, A and visited A, B, C.
    for (auto it = element->children.rbegin(); it != element->children.rend(); ++it) pending.push_back(it->get());
  }
}

// Turns the attribute strings of the whole tree into values, then empties them, so Attribute finds
// nothing afterwards. It needs a root, and it has to run after parsing, when all ids and style
// sheets are known, and before copies are made.
void SvgReaderReadAll(TDW_SvgDocument& document) {
  std::vector<TDW_SvgElement*> gradients;
  SvgReaderPreOrder(document.root, [&](TDW_SvgElement& e) {
    if (SvgReaderElementAttributes(e, document) != Success) {
      // An element whose attributes failed answers no reference.
      auto found = document.ids.find(e.id);
      // The entry is removed only if it is this element's own; otherwise a faulty element with a
      // duplicate id would remove the valid first one.
      if (e.hasId && found != document.ids.end() && found->second == &e) document.ids.erase(found);
    }
    if (e.kind == kSvgKindGradient) gradients.push_back(&e);
    // Read once: the texts (path data above all) go at once, not after the whole tree.
    std::vector<std::string>().swap(e.attributes);
    // Nothing is pruned: the children of an element that failed are still read.
    return true;
  });
  // The pointers collected during the walk are still good, since the walk neither moves nor
  // deletes elements.
  for (TDW_SvgElement* gradient : gradients) ResolveGradientReference(*gradient->gradient, document);
}

// ---- use: copies of the referenced elements ---------------------------------------------------

class SvgReaderUseExpander {
 public:
  // The count starts with the parsed elements, so originals and copies together stay within
  // kMaxElements.
  SvgReaderUseExpander(TDW_SvgDocument& document, std::size_t elementCount)
      : document_(document), count_(elementCount) {}

  // Collects the uses first and expands them afterwards, so the walk never runs into copies made
  // meanwhile. use is not a container, so children below one mean it is already expanded; that
  // happens when a copied subtree brought its finished copies along.
  void ExpandTree(TDW_SvgElement* root, int useNesting) {
    std::vector<TDW_SvgElement*> uses;
    SvgReaderPreOrder(root, [&](TDW_SvgElement& e) {
      if (e.kind == kSvgKindUse && e.children.empty()) uses.push_back(&e);
      return e.kind != kSvgKindUse;
    });
    for (TDW_SvgElement* use : uses) Expand(*use, useNesting);
  }

 private:
  // Fills one use with a copy of its target, or leaves it without children when the target is
  // missing, the reference would loop or a limit is reached.
  void Expand(TDW_SvgElement& use, int useNesting) {
    if (exhausted_ || use.href.empty() || useNesting > kMaxUseNesting) return;
    TDW_SvgElement* target = document_.FindId(use.href.c_str());
    if (target == nullptr) return;
    // A use inside what it copies would copy itself forever.
    for (const TDW_SvgElement* up = &use; up != nullptr; up = up->parent) {
      // Starts at the use itself and follows parent links through copies up to the originals. If a
      // uses b and b uses a, the copy of b placed inside a holds a use of a, finds a above it and
      // stops.
      if (up == target) return;
    }
    std::size_t size = 0, ops = 0;
    int height = 0;
    // Measured before anything is copied, so a rejected target costs no allocation. The copy's top
    // sits at use.depth + 1: a use at depth 3 with a target of height 2 reaches depth 6. The
    // subtraction cannot wrap, because count_ never exceeds kMaxElements.
    if (!Measure(*target, kMaxElements - count_, size, ops, height) ||
        use.depth + 1 + height > kSvgReaderMaxTreeDepth) {
      // Running out of elements ends all further expansion, whereas being too deep only leaves
      // this use empty.
      exhausted_ = size > kMaxElements - count_ ? true : exhausted_;
      return;
    }
    // Copied path data costs like elements do: a long path used many times is a large drawing.
    if (ops > kMaxCopiedPathOps - copiedOps_) {
      exhausted_ = true;
      return;
    }
    count_ += size;
    copiedOps_ += ops;
    std::unique_ptr<TDW_SvgElement> copy = Copy(*target, &use);
    if (copy->kind == kSvgKindSymbol) {
      // The use's size is the symbol's viewport; a symbol drawn through a use is a group.
      copy->width = use.width;
      copy->height = use.height;
      copy->kind = kSvgKindGroup;
    }
    // Taken before the move, which leaves copy null.
    TDW_SvgElement* placed = copy.get();
    use.children.push_back(std::move(copy));
    // The copy may hold uses not yet expanded; the recursion ends at the latest when useNesting
    // passes kMaxUseNesting.
    ExpandTree(placed, useNesting + 1);
  }

  // Element count, path operations and height of a subtree; false when the count passes the limit.
  static bool Measure(const TDW_SvgElement& root, std::size_t limit, std::size_t& size, std::size_t& ops,
                      int& height) {
    std::vector<const TDW_SvgElement*> pending{&root};
    size = 0;
    ops = 0;
    height = 0;
    while (!pending.empty()) {
      const TDW_SvgElement* e = pending.back();
      pending.pop_back();
      // Leaves with size one past the limit, for instance 11 for a limit of 10, which is what
      // Expand tests. ops and height are then incomplete and must not be used.
      if (++size > limit) return false;
      if (e->path) ops += e->path->ops.size();
      height = std::max(height, e->depth - root.depth);
      for (const auto& child : e->children) pending.push_back(child.get());
    }
    return true;
  }

  // Copies a subtree without recursion; every pending pair is an original and its copy whose
  // children are still to be made. All children of a node are added in one go, so their order is
  // kept although the stack works backwards.
  std::unique_ptr<TDW_SvgElement> Copy(const TDW_SvgElement& source, TDW_SvgElement* parent) {
    auto copy = CopyOne(source, parent);
    std::vector<std::pair<const TDW_SvgElement*, TDW_SvgElement*>> pending{{&source, copy.get()}};
    while (!pending.empty()) {
      auto [from, to] = pending.back();
      pending.pop_back();
      for (const auto& child : from->children) {
        to->children.push_back(CopyOne(*child, to));
        pending.emplace_back(child.get(), to->children.back().get());
      }
    }
    return copy;
  }

  // Copies one element without its children and needs a non-null parent for the depth. The raw
  // attributes are not copied because they have been read and emptied by now; a new field that
  // holds a read value has to be added here or copies will lack it.
  std::unique_ptr<TDW_SvgElement> CopyOne(const TDW_SvgElement& s, TDW_SvgElement* parent) {
    auto e = std::make_unique<TDW_SvgElement>();
    e->parent = parent;
    e->document = s.document;
    e->kind = s.kind;
    e->tagName = s.tagName;
    std::copy(std::begin(s.transform), std::end(s.transform), std::begin(e->transform));
    e->style = s.style;
    // The copy carries the id but is not registered, so FindId keeps returning the original.
    e->hasId = s.hasId;
    e->hasClass = s.hasClass;
    e->id = s.id;
    e->className = s.className;
    e->x = s.x, e->y = s.y, e->width = s.width, e->height = s.height;
    e->rx = s.rx, e->ry = s.ry, e->cx = s.cx, e->cy = s.cy;
    e->x1 = s.x1, e->y1 = s.y1, e->x2 = s.x2, e->y2 = s.y2;
    e->viewBox = s.viewBox;
    e->text = s.text;
    // Each copy owns its data, so deleting or changing one element does not affect another.
    if (s.path) e->path = std::make_unique<TDW_SvgPathData>(*s.path);
    if (s.gradient) e->gradient = std::make_unique<TDW_SvgGradient>(*s.gradient);
    if (s.pattern) e->pattern = std::make_unique<TDW_SvgPattern>(*s.pattern);
    if (s.image) e->image = std::make_unique<TDW_SvgImage>(*s.image);
    e->href = s.href;
    e->depth = parent->depth + 1;
    return e;
  }

  TDW_SvgDocument& document_;
  std::size_t count_;
  std::size_t copiedOps_ = 0;
  // Once set, Expand returns at once for every later use; copies already placed remain.
  bool exhausted_ = false;
};

// ---- Reading a stream -----------------------------------------------------------------------

// Feeds bytes to expat; false once the reading must stop (syntax error or a limit).
bool SvgReaderFeed(SvgReaderState& state, const char* bytes, std::size_t length, bool final) {
  // The length must fit an int. The callers pass at most 32 MiB from a stream and 8 MiB from
  // memory.
  if (XML_Parse(state.xml, bytes, static_cast<int>(length), final ? XML_TRUE : XML_FALSE) != XML_STATUS_OK) {
    state.document->status = state.overLimit ? NoMemory : ParseError;
    return false;
  }
  return !state.overLimit;
}

}  // namespace

// The pointers in the result belong to the document. An unknown id gives a default target, and
// gradient or pattern is null when the element is of another kind.
TDW_SvgIdTarget TDW_SvgDocument::FindTarget(std::string_view id) const {
  TDW_SvgIdTarget target;
  auto found = ids.find(std::string(id));
  if (found == ids.end()) return target;
  TDW_SvgElement* element = found->second;
  target.element = element;
  target.gradient = element->gradient.get();
  target.pattern = element->pattern.get();
  target.is_clip_path = element->kind == kSvgKindClipPath;
  return target;
}

namespace {

// Reads text from the gzip stream (plain files pass unchanged) or memory into a new document.
// False when the input passed the bounds: the document is then dropped.
struct SvgReaderSource {
  // Decides the input: when it is set, the memory fields are ignored.
  gzFile gz = nullptr;
  const char* memory = nullptr;
  std::size_t memoryLength = 0;
};

std::unique_ptr<TDW_SvgDocument> SvgReaderRead(const SvgReaderSource& source, const std::string& folder,
                                               bool& pastBounds) {
  pastBounds = false;
  auto document = std::make_unique<TDW_SvgDocument>();
  document->folder = folder;
  SvgReaderState state;
  state.document = document.get();
  state.xml = SvgReaderCreateXml(state);
  if (state.xml == nullptr) {
    document->status = NoMemory;
    return nullptr;
  }
  if (source.gz != nullptr) {
    // 8192-byte chunks; while one token (a long comment or attribute) yields no event, expat
    // reads it again with every chunk, so the chunks then grow to keep that linear.
    std::vector<char> chunk;
    std::size_t chunkSize = kSvgReaderChunk;
    std::size_t total = 0;
    for (;;) {
      chunk.resize(chunkSize);
      std::size_t filled = 0;
      bool failed = false;
      // Fills the chunk completely where possible, so that filled stays 0 only at the end of the
      // stream.
      while (filled < chunkSize) {
        const int got = gzread(source.gz, chunk.data() + filled,
                               static_cast<unsigned>(std::min<std::size_t>(chunkSize - filled, 1u << 30)));
        if (got < 0) failed = true;
        if (got <= 0) break;
        filled += static_cast<std::size_t>(got);
      }
      // The bytes of this chunk are not parsed, but the tree built from earlier chunks is kept and
      // goes on to be read.
      if (failed) {
        document->status = IoError;
        break;
      }
      if (filled == 0) {
        // An empty final call lets expat notice a document that ends too early.
        SvgReaderFeed(state, nullptr, 0, true);
        break;
      }
      total += filled;
      // Counts bytes after decompression, so a small gzip file that unpacks to a huge text is
      // caught too, before the chunk is parsed.
      if (total > kMaxSvgBytes) {
        state.overLimit = true;
        break;
      }
      const std::size_t eventsBefore = state.events;
      if (!SvgReaderFeed(state, chunk.data(), filled, false)) break;
      // A chunk without any event doubles the next one: 8192, 16384, 32768 and so on up to the
      // largest size. The first chunk that brings an event sets the size back to 8192.
      chunkSize = state.events == eventsBefore ? std::min(chunkSize * 2, kSvgReaderLargestChunk) : kSvgReaderChunk;
    }
  } else if (source.memoryLength > kMaxSvgBytes) {
    state.overLimit = true;
  } else {
    // expat takes int lengths: feed large texts in pieces.
    std::size_t at = 0;
    bool going = true;
    // Pieces are 8192 * 1024 bytes, that is 8 MiB. A text of 20 MiB goes in as 8, 8 and a last 4,
    // which is marked final.
    while (going && source.memoryLength - at > kSvgReaderChunk * 1024) {
      going = SvgReaderFeed(state, source.memory + at, kSvgReaderChunk * 1024, false);
      at += kSvgReaderChunk * 1024;
    }
    if (going) SvgReaderFeed(state, source.memory + at, source.memoryLength - at, true);
  }
  XML_ParserFree(state.xml);
  pastBounds = state.overLimit;
  // Only a limit drops the document here. After a syntax error or a failed read, the elements
  // collected so far are still read and returned, with the reason in status.
  if (state.overLimit) return nullptr;
  if (document->root != nullptr) {
    SvgReaderReadAll(*document);
    // Must follow SvgReaderReadAll, which fills the href the expander looks up and the values that
    // are copied.
    SvgReaderUseExpander(*document, state.elementCount).ExpandTree(document->root, 0);
  }
  return document;
}

}  // namespace

// ---- CDW_SvgParser ------------------------------------------------------------------------------

bool CDW_SvgParser::ReadStream(std::FILE* stream) {
  document_.reset();
  pastBounds_ = false;
  // fclose closes the stream's own descriptor, so zlib gets a duplicate. The stream is closed in
  // every case, and callers must not use it afterwards.
  const int fd = dup(fileno(stream));
  std::fclose(stream);
  if (fd < 0) return true;  // an empty document: nothing to render
  gzFile gz = gzdopen(fd, "r");
  if (gz == nullptr) {
    // gzdopen did not take over the descriptor, so it has to be closed here.
    close(fd);
    document_ = std::make_unique<TDW_SvgDocument>();
    document_->status = errno == ENOMEM ? NoMemory : IoError;
    return true;
  }
  // Has to come before the first read, because zlib allocates its buffers then.
  gzbuffer(gz, static_cast<unsigned>(kSvgReaderChunk));
  SvgReaderSource source;
  source.gz = gz;
  document_ = SvgReaderRead(source, baseFolder_, pastBounds_);
  // Closes the duplicated descriptor as well.
  gzclose(gz);
  return document_ != nullptr;
}

void CDW_SvgParser::Render() {
  if (document_ != nullptr && document_->root != nullptr) {
    RenderElement(engine, document_->root, document_->folder.c_str());
  }
}

// Returns 0 only for a null stream or when ReadStream reports that no document was kept. A syntax
// error still gives 1, with what could be read drawn.
int CDW_SvgParser::ParseFile(std::FILE* stream) {
  if (stream == nullptr) return 0;
  if (!ReadStream(stream)) return 0;
  Render();
  return 1;
}

// The old document is dropped before the null test, so a failed call does not leave the previous
// drawing behind. The length is given, so the text needs no terminating zero.
int CDW_SvgParser::ParseMemory(const char* text, std::size_t length) {
  document_.reset();
  pastBounds_ = false;
  if (text == nullptr) return 0;
  SvgReaderSource source;
  source.memory = text;
  source.memoryLength = length;
  document_ = SvgReaderRead(source, baseFolder_, pastBounds_);
  if (document_ == nullptr) return 0;
  Render();
  return 1;
}

// Builds a tree of svg, g and path directly, without expat, so state.xml stays null.
int CDW_SvgParser::ParseTracedPage(TDW_SvgTracedPage page) {
  document_ = std::make_unique<TDW_SvgDocument>();
  document_->folder = baseFolder_;
  // The elements the start tags would make, with the attributes they carry.
  SvgReaderState state;
  state.document = document_.get();
  // The lookup result is used without a null test, so "svg", "g" and "path" must stay in the tag
  // table.
  TDW_SvgElement* svg = SvgReaderNewElement(state, *SvgReaderFindTag("svg"), nullptr);
  svg->attributes = std::move(page.svgAttributes);
  TDW_SvgElement* group = SvgReaderNewElement(state, *SvgReaderFindTag("g"), svg);
  group->attributes = std::move(page.groupAttributes);
  TDW_SvgElement* path = SvgReaderNewElement(state, *SvgReaderFindTag("path"), group);
  SvgReaderReadAll(*document_);
  // Read without a d, the path is still empty: its operations come as they are, unless they do not
  // hold together (arguments missing or left over, or not finite), which draws nothing.
  std::size_t arguments = 0;
  // Adds up the arguments the operations need: two operations taking 2 each require exactly 4
  // values in args.
  for (const SvgPathOp op : page.path.ops) arguments += static_cast<std::size_t>(SvgPathOpArgumentCount(op));
  bool usable = arguments == page.path.args.size();
  for (std::size_t i = 0; usable && i < page.path.args.size(); ++i) usable = std::isfinite(page.path.args[i]);
  // Put in only after SvgReaderReadAll has run over the tree. If the data is unusable, the page is
  // still rendered with an empty path and the result is still 1.
  if (usable) *path->path = std::move(page.path);
  Render();
  return 1;
}

// Reads the stream in full, copies for use included, but draws nothing and keeps no document. What
// remains is pastBounds_, and the stream is closed.
int CDW_SvgParser::ProbeFile(std::FILE* stream) {
  if (stream == nullptr) return 0;
  ReadStream(stream);
  document_.reset();
  return 1;
}

// Without a document or root, as after ProbeFile, both lengths are reset to their defaults.
void CDW_SvgParser::GetRootSize(TDW_SvgLength& width, TDW_SvgLength& height) const {
  if (document_ == nullptr || document_->root == nullptr) {
    width = TDW_SvgLength();
    height = TDW_SvgLength();
    return;
  }
  width = document_->root->width;
  height = document_->root->height;
}

// When false is returned, out is left as it was. True only says that there is a root; if it has no
// usable viewBox, out receives the element's default one.
bool CDW_SvgParser::GetRootViewBox(TDW_SvgViewBox& out) const {
  if (document_ == nullptr || document_->root == nullptr) return false;
  out = document_->root->viewBox;
  return true;
}

bool CDW_SvgParser::GetRootAspectNone() const {
  return document_ != nullptr && document_->root != nullptr && document_->rootAspectNone;
}

// Gives 0 when there is no root to ask.
double CDW_SvgParser::GetRootDpi() const {
  return document_ != nullptr && document_->root != nullptr ? document_->rootDpi : 0.0;
}

}  // namespace dwsvgparser
