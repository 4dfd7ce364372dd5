#include "formats/pdf/TDW_PdfContentContext.h"

#include <podofo/podofo.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "base/CDW_FilePath.h"
#include "formats/pdf/CDW_PDFParser_Gradient.h"
#include "formats/pdf/PdfContentLexer.h"
#include "formats/pdf/PdfObjectAccess.h"
#include "formats/pdf/TDW_PdfImage.h"
#include "formats/pdf/TDW_PdfShadingPattern.h"
#include "formats/pdf/TDW_PdfXObject.h"

namespace {

// An operator needs an entry in PdfOperatorOf, one in PdfOperandCount if it takes a fixed number
// of operands, a case in RunPdfOperators, and a place in PdfPaintsShape if it makes an object.
// kNone means the loop passes the keyword over.
enum class PdfOp {
  kNone,
  kLineTo,
  kMoveTo,
  kCurveTo,
  kCurveV,
  kCurveY,
  kRect,
  kStroke,
  kCloseStroke,
  kFill,
  kFillEvenOdd,
  kFillStroke,
  kFillStrokeEvenOdd,
  kCloseFillStroke,
  kCloseFillStrokeEvenOdd,
  kEndPath,
  kClosePath,
  kLineWidth,
  kStrokeRgb,
  kFillRgb,
  kStrokeGray,
  kFillGray,
  kStrokeCmyk,
  kFillCmyk,
  kStrokeSpace,
  kFillSpace,
  kStrokeColor,
  kFillColor,
  kStrokeColorN,
  kFillColorN,
  kConcat,
  kSave,
  kRestore,
  kShading,
  kDraw,
  kClip,
  kShowText,
  kInlineImage,
  kExtGState,
};

PdfOp PdfOperatorOf(std::string_view k) {
  // Operators are one to three characters; a switch on them beats a chain of comparisons.
  if (k.size() == 1) {
    switch (k[0]) {
      case 'l':
        return PdfOp::kLineTo;
      case 'm':
        return PdfOp::kMoveTo;
      case 'c':
        return PdfOp::kCurveTo;
      case 'v':
        return PdfOp::kCurveV;
      case 'y':
        return PdfOp::kCurveY;
      case 'S':
        return PdfOp::kStroke;
      case 's':
        return PdfOp::kCloseStroke;
      case 'f':
      case 'F':
        return PdfOp::kFill;
      case 'B':
        return PdfOp::kFillStroke;
      case 'b':
        return PdfOp::kCloseFillStroke;
      case 'n':
        return PdfOp::kEndPath;
      case 'h':
        return PdfOp::kClosePath;
      case 'w':
        return PdfOp::kLineWidth;
      case 'G':
        return PdfOp::kStrokeGray;
      case 'g':
        return PdfOp::kFillGray;
      case 'K':
        return PdfOp::kStrokeCmyk;
      case 'k':
        return PdfOp::kFillCmyk;
      case 'q':
        return PdfOp::kSave;
      case 'Q':
        return PdfOp::kRestore;
      case 'W':
        return PdfOp::kClip;
      case '\'':
      case '"':
        return PdfOp::kShowText;
      default:
        return PdfOp::kNone;
    }
  }
  if (k == "re") return PdfOp::kRect;
  // Even-odd and nonzero clips keep the same path; the rule is not kept.
  if (k == "W*") return PdfOp::kClip;
  if (k == "Tj" || k == "TJ") return PdfOp::kShowText;
  if (k == "f*") return PdfOp::kFillEvenOdd;
  if (k == "B*") return PdfOp::kFillStrokeEvenOdd;
  if (k == "b*") return PdfOp::kCloseFillStrokeEvenOdd;
  if (k == "RG") return PdfOp::kStrokeRgb;
  if (k == "rg") return PdfOp::kFillRgb;
  if (k == "CS") return PdfOp::kStrokeSpace;
  if (k == "cs") return PdfOp::kFillSpace;
  if (k == "SC") return PdfOp::kStrokeColor;
  if (k == "sc") return PdfOp::kFillColor;
  if (k == "SCN") return PdfOp::kStrokeColorN;
  if (k == "scn") return PdfOp::kFillColorN;
  if (k == "cm") return PdfOp::kConcat;
  if (k == "sh") return PdfOp::kShading;
  if (k == "Do") return PdfOp::kDraw;
  if (k == "gs") return PdfOp::kExtGState;
  if (k == "BI") return PdfOp::kInlineImage;
  // Operators without an entry, such as J or Tf, are passed over and their operands stay on the
  // stack; later operators read from the top, so these do not disturb them.
  return PdfOp::kNone;
}

// The operands an operator takes; it is skipped when the stack holds fewer.
int PdfOperandCount(PdfOp op) {
  switch (op) {
    case PdfOp::kLineTo:
    case PdfOp::kMoveTo:
      return 2;
    case PdfOp::kCurveTo:
    case PdfOp::kConcat:
      return 6;
    case PdfOp::kCurveV:
    case PdfOp::kCurveY:
    case PdfOp::kRect:
    case PdfOp::kStrokeCmyk:
    case PdfOp::kFillCmyk:
      return 4;
    case PdfOp::kStrokeRgb:
    case PdfOp::kFillRgb:
      return 3;
    case PdfOp::kLineWidth:
    case PdfOp::kStrokeGray:
    case PdfOp::kFillGray:
    case PdfOp::kStrokeSpace:
    case PdfOp::kFillSpace:
    case PdfOp::kShading:
    case PdfOp::kDraw:
    case PdfOp::kExtGState:
      return 1;
    // SC, sc, SCN and scn are here too: their operand count depends on the current colour space,
    // which checks the stack itself.
    default:
      return 0;
  }
}

void PdfCmykToRgb(const double* v, double rgb[3]) {
  const double k = v[3];
  // Black above 1 would make the formula negative.
  if (k >= 1) {
    rgb[0] = rgb[1] = rgb[2] = 0;
    return;
  }
  for (int i = 0; i < 3; ++i) rgb[i] = 1 - (v[i] * (1 - k) + k);
}

// A PdfError for an operand of the wrong type, as the library raises it.
const char* PdfNameOperand(const PoDoFo::PdfVariant& v) {
  // The error leaves the operator loop; at page level RenderPdfPage catches it and returns false.
  // The pointer returned belongs to the operand, so callers copy the text before popping the
  // stack.
  if (!v.IsName()) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_InvalidDataType);
  return v.GetName().GetName().c_str();
}

void PdfLoadSpace(TDW_PdfContentContext& c, const char* name, bool fill) {
  auto space = std::make_unique<TDW_PdfColorSpace>(
      &c, fill ? TDW_PdfColorSpace::kModeFill : TDW_PdfColorSpace::kModeStroke);
  // Installed whether it loaded or not: later colour operators then do nothing.
  space->LoadByName(name, c.document);
  TDW_PdfColorState& state = c.colorStates.GetCurrent();
  if (fill) {
    state.SetFillSpace(std::move(space));
  } else {
    state.SetStrokeSpace(std::move(space));
  }
}

void PdfPaintShading(TDW_PdfContentContext& c, const char* name) {
  PoDoFo::PdfObject* found = c.resources.FindShading(name);
  if (found == nullptr || !found->IsDictionary()) return;
  // The gradient lives only for the duration of the callback, so the receiver must not keep the
  // pointer, unlike the pattern objects handed over by TDW_PdfColorSpace.
  CDW_PDFParser_Gradient gradient(&c);
  if (gradient.Load(found, c.document) && c.Shading != nullptr) c.Shading(&gradient, c.userData);
}

// The soft mask of a graphics state parameter dictionary, when it names one.
void PdfSetExtGState(TDW_PdfContentContext& c, const char* name) {
  if (c.SetSoftMask == nullptr) return;
  const PoDoFo::PdfObject* found = c.resources.Find("ExtGState", name);
  if (found == nullptr || !found->IsDictionary()) return;
  PoDoFo::PdfObject* mask = GetPdfEntry(found, "SMask", c.document);
  // A dictionary without SMask leaves the current mask as it is.
  if (mask == nullptr) return;
  std::unique_ptr<TDW_PdfSoftMask> read;
  // A name, which PDF uses for None, reaches the callback as null. A mask that was read is
  // released to the callback, so the receiver owns it.
  if (!mask->IsName()) read = ReadPdfSoftMask(c, mask);
  c.SetSoftMask(read.release(), c.userData);
}

void PdfDrawXObject(TDW_PdfContentContext& c, const char* name) {
  PoDoFo::PdfObject* found = c.resources.FindXObject(name);
  if (found == nullptr || !found->IsDictionary()) return;
  TDW_PdfXObject xobject(&c);
  xobject.Draw(found, c.document, true);
}

void PdfDrawInlineImage(TDW_PdfContentContext& c, const PdfInlineImage& inlineImage) {
  TDW_PdfImage image(&c);
  try {
    image.LoadInline(inlineImage.entries, inlineImage.data, c.document);
  } catch (const PoDoFo::PdfError&) {
    // Data the library cannot decode costs this picture, not the page.
  }
}

// The library's debug output writes every loaded file's trailer on standard output.
void PdfQuietLibrary() {
  static const bool quiet = [] {
    PoDoFo::PdfError::EnableDebug(false);
    return true;
  }();
  (void)quiet;
}

}  // namespace

void InitPdfContentContext(TDW_PdfContentContext& context) {
  // Every field goes back to its default, callbacks and userData included, so callers set them
  // afterwards. Bind follows because the fresh colour stack has no context yet, and since it
  // stores this address, the context must not be moved to another place later.
  context = TDW_PdfContentContext();
  context.colorStates.Bind(&context);
}

void FreePdfContentContext(TDW_PdfContentContext& context) {
  context.colorStates.Clear();
  context.resources.Clear();
  context.activeContent.clear();
}

int CountPdfPages(TDW_PdfContentContext& context, const CDW_FilePath& path) {
  PdfQuietLibrary();
  try {
    PoDoFo::PdfMemDocument document;
    context.document = &document;
    document.Load(path.GetPathText(0).c_str());
    const int count = document.GetPageCount();
    // The document is local to this function, so the context must not keep pointing to it after
    // the return.
    context.document = nullptr;
    return std::max(count, 0);
  } catch (const PoDoFo::PdfError&) {
  } catch (const std::exception&) {
  }
  context.document = nullptr;
  return 0;
}

bool RenderPdfPage(TDW_PdfContentContext& context, const CDW_FilePath& path, int pageIndex) {
  bool ok = false;
  PdfQuietLibrary();
  try {
    PoDoFo::PdfMemDocument document;
    context.sourcePath = path.GetPathText(0);
    document.Load(context.sourcePath.c_str());
    context.document = &document;
    context.resources.SetDocument(&document);
    context.nestedRunBudget = kPdfNestedRunBudget;
    context.shapeBudget = kPdfMaxShapes;
    context.shapesSpent = false;
    if (pageIndex >= 0 && pageIndex < document.GetPageCount()) {
      PoDoFo::PdfPage* page = document.GetPage(pageIndex);
      if (page != nullptr) {
        const PoDoFo::PdfRect size = page->GetPageSize();
        const double box[4] = {size.GetLeft(), size.GetBottom() + size.GetHeight(),
                               size.GetLeft() + size.GetWidth(), size.GetBottom()};
        std::copy(box, box + 4, context.pageBox);
        if (context.SetPageBox != nullptr) context.SetPageBox(box, context.userData);
        context.resources.Push(page->GetResources());
        // The page's content streams, read one after the other as one.
        std::vector<const PoDoFo::PdfObject*> streams;
        PoDoFo::PdfObject* contents = ResolvePdfObject(page->GetContents(), &document);
        if (contents != nullptr && contents->IsArray()) {
          for (PoDoFo::PdfObject& item : contents->GetArray()) {
            if (const PoDoFo::PdfObject* stream = ResolvePdfObject(&item, &document)) streams.push_back(stream);
          }
        } else if (contents != nullptr) {
          streams.push_back(contents);
        }
        ok = RunPdfContentStreams(context, streams, 0, 0);
      }
    }
  } catch (const PoDoFo::PdfError&) {
    ok = false;
  } catch (const std::exception&) {
    ok = false;
  }
  context.document = nullptr;
  context.sourcePath.clear();
  context.resources.SetDocument(nullptr);
  context.resources.Clear();
  context.activeContent.clear();
  return ok;
}

namespace {

// The decoded bytes of content streams in order, handed out piece by piece (a newline between two
// streams): a stream deflated without a predictor inflates as it is read, so the content of a
// large page never sits decoded whole beside the objects made from it; other filters decode the
// whole stream through the library. Deflate data the library would refuse raises its error. The
// deflated bytes of a stream the library has not read yet are read from the file piece by piece
// too, so that they do not sit whole in memory beside the objects either.
class PdfContentPieces {
 public:
  PdfContentPieces(std::vector<const PoDoFo::PdfObject*> streams, const PoDoFo::PdfMemDocument* document,
                   const char* path)
      : streams_(std::move(streams)), document_(document), path_(path) {}
  ~PdfContentPieces() { EndInflate(); }
  PdfContentPieces(const PdfContentPieces&) = delete;
  PdfContentPieces& operator=(const PdfContentPieces&) = delete;

  // Appends up to `want` more bytes (at least one); false, nothing appended, when all are read.
  bool More(std::vector<char>& out, std::size_t want) {
    std::size_t appended = 0;
    while (appended == 0) {
      if (!open_) {
        if (next_ >= streams_.size()) return false;
        if (next_ > 0) {
          out.push_back('\n');
          ++appended;
        }
        Open(streams_[next_++]);
        continue;
      }
      if (inflating_) {
        if (z_.avail_in == 0 && fileLeft_ > 0) ReadFilePiece();
        const std::size_t before = out.size();
        const std::size_t room = std::min<std::size_t>(want, 1u << 30);
        out.resize(before + room);
        z_.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        z_.avail_out = static_cast<uInt>(room);
        const int result = inflate(&z_, Z_NO_FLUSH);
        const std::size_t got = room - z_.avail_out;
        out.resize(before + got);
        appended += got;
        if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR) {
          EndInflate();
          PODOFO_RAISE_ERROR(PoDoFo::ePdfError_Flate);
        }
        // The end of the data, or of what there is of it: a cut stream gives what it holds.
        if (result == Z_STREAM_END || (fileLeft_ == 0 && (result == Z_BUF_ERROR || (got == 0 && z_.avail_in == 0)))) {
          EndInflate();
          open_ = false;
        }
        continue;
      }
      const std::size_t take = std::min(want, whole_.size() - wholeAt_);
      out.insert(out.end(), whole_.begin() + static_cast<std::ptrdiff_t>(wholeAt_),
                 whole_.begin() + static_cast<std::ptrdiff_t>(wholeAt_ + take));
      wholeAt_ += take;
      appended += take;
      if (wholeAt_ >= whole_.size()) {
        std::vector<unsigned char>().swap(whole_);
        wholeAt_ = 0;
        open_ = false;
      }
    }
    return true;
  }

 private:
  // Deflate alone, without parameters that change the data after inflating.
  bool InflatesAlone(const PoDoFo::PdfObject* stream) const {
    const PoDoFo::PdfObject* filter = GetPdfEntry(stream, "Filter", document_);
    // A one-element array is unwrapped, as it means the same as a bare name. Longer chains of
    // filters are left to the library.
    if (filter != nullptr && filter->IsArray() && filter->GetArray().GetSize() == 1) {
      filter = ResolvePdfObject(const_cast<PoDoFo::PdfObject*>(&filter->GetArray()[0]), document_);
    }
    if (filter == nullptr || !filter->IsName() || filter->GetName() != PoDoFo::PdfName("FlateDecode")) return false;
    const PoDoFo::PdfObject* parms = GetPdfEntry(stream, "DecodeParms", document_);
    if (parms != nullptr && parms->IsArray() && parms->GetArray().GetSize() == 1) {
      parms = ResolvePdfObject(const_cast<PoDoFo::PdfObject*>(&parms->GetArray()[0]), document_);
    }
    if (parms != nullptr && !parms->IsNull()) {
      if (!parms->IsDictionary()) return false;
      double predictor = 1;
      const PoDoFo::PdfObject* given = GetPdfEntry(parms, "Predictor", document_);
      // Predictor 1 means none; 2 and above transform the rows after inflating, which plain zlib
      // does not undo. An unreadable value also goes to the library.
      if (given != nullptr && (!ReadPdfNumber(given, predictor) || predictor > 1)) return false;
    }
    return true;
  }

  void Open(const PoDoFo::PdfObject* stream) {
    if (stream == nullptr || !PdfHasStream(stream)) return;
    long long offset = 0, length = 0;
    if (InflatesAlone(stream) && LocatePdfStreamInFile(stream, document_, path_, offset, length)) {
      try {
        file_ = std::make_unique<PoDoFo::PdfRefCountedInputDevice>(path_, "rb");
        file_->Device()->Seek(static_cast<std::streamoff>(offset));
      } catch (const PoDoFo::PdfError&) {
        file_.reset();
      }
      if (file_ != nullptr) {
        z_ = z_stream{};
        if (inflateInit(&z_) != Z_OK) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_Flate);
        fileLeft_ = length;
        inflating_ = true;
        open_ = true;
        return;
      }
    }
    const auto* memory = dynamic_cast<const PoDoFo::PdfMemStream*>(stream->GetStream());
    if (memory != nullptr && memory->Get() != nullptr && memory->GetLength() > 0 && InflatesAlone(stream) &&
        static_cast<unsigned long long>(memory->GetLength()) < (1ull << 31)) {
      z_ = z_stream{};
      if (inflateInit(&z_) != Z_OK) PODOFO_RAISE_ERROR(PoDoFo::ePdfError_Flate);
      z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(memory->Get()));
      z_.avail_in = static_cast<uInt>(memory->GetLength());
      inflating_ = true;
      open_ = true;
      return;
    }
    DecodePdfStream(stream, whole_);
    wholeAt_ = 0;
    open_ = !whole_.empty();
  }

  void EndInflate() {
    if (!inflating_) return;
    inflateEnd(&z_);
    inflating_ = false;
    file_.reset();
    fileLeft_ = 0;
    std::vector<char>().swap(input_);
  }

  // The next deflated bytes from the file; a file that ends early ends the stream there, as the
  // library's reading gives what the file holds.
  void ReadFilePiece() {
    input_.resize(kFilePiece);
    const std::streamsize want = static_cast<std::streamsize>(std::min<long long>(fileLeft_, kFilePiece));
    const std::streamoff got = file_->Device()->Read(input_.data(), want);
    fileLeft_ = got > 0 ? fileLeft_ - got : 0;
    z_.next_in = reinterpret_cast<Bytef*>(input_.data());
    z_.avail_in = static_cast<uInt>(std::max<std::streamoff>(got, 0));
  }

  static constexpr long long kFilePiece = 64 * 1024;

  std::vector<const PoDoFo::PdfObject*> streams_;
  const PoDoFo::PdfMemDocument* document_;
  const char* path_;  // the file the document was loaded from, or null
  std::unique_ptr<PoDoFo::PdfRefCountedInputDevice> file_;
  long long fileLeft_ = 0;
  std::vector<char> input_;
  std::size_t next_ = 0;
  // True while the current stream may still give bytes, from zlib when inflating_ is set, else
  // from whole_.
  bool open_ = false;
  bool inflating_ = false;
  z_stream z_{};
  std::vector<unsigned char> whole_;
  std::size_t wholeAt_ = 0;
};

// The fast lexer over content read in pieces: a window of decoded bytes refilled ahead of the
// lexer, a token that reaches the window's end read again once more is decoded.
class PdfPieceLexer {
 public:
  explicit PdfPieceLexer(PdfContentPieces& pieces) : pieces_(pieces), lexer_(nullptr, 0) {}

  PdfContentLexer::Token Next(PoDoFo::PdfVariant& operand, std::string_view& keyword) {
    for (;;) {
      std::size_t at = lexer_.Position(window_.data());
      // Refilling early makes cut tokens rare: at position 200000 of a 262144 byte window, 62144
      // bytes are left, under the 65536 of kAhead, so the used part is dropped and up to 262144
      // bytes are added.
      if (more_ && window_.size() - at < kAhead) {
        Refill(at, kPiece);
        at = 0;
      }
      const PdfContentLexer::Token token = lexer_.Next(operand, keyword);
      // A token that touches the window's end may be cut, as 12 from 123, so it counts only when
      // no more bytes can come. Otherwise reading restarts at its beginning with at least as much
      // again asked for, so a token longer than the window is reached in few rounds.
      if (!more_ || lexer_.Position(window_.data()) < window_.size()) return token;
      // The token may go on in what is not decoded yet.
      Refill(at, std::max(kPiece, window_.size()));
    }
  }

  bool TakeInlineImage(PdfInlineImage& image) { return lexer_.TakeInlineImage(image); }

 private:
  // Small pieces: the window sits beside the objects made from it at the peak of a large page.
  static constexpr std::size_t kPiece = 64 * 1024;
  static constexpr std::size_t kAhead = 16 * 1024;

  // Keeps the bytes from `from` on, appends about `want` more and reads on from the first kept.
  void Refill(std::size_t from, std::size_t want) {
    window_.erase(window_.begin(), window_.begin() + static_cast<std::ptrdiff_t>(from));
    more_ = pieces_.More(window_, want);
    // Erasing and appending can move the buffer, so the lexer must be given the new address before
    // it reads again, even when More added nothing.
    lexer_.Rebase(window_.data(), window_.size(), 0);
  }

  PdfContentPieces& pieces_;
  std::vector<char> window_;
  PdfContentLexer lexer_;
  bool more_ = true;
};

// The nesting bounds of forms and pattern cells: false when they refuse another run of `owner`.
bool PdfEnterNested(TDW_PdfContentContext& context, const PoDoFo::PdfObject* owner) {
  // Whoever spent the shape budget has already set contentLeftOut, so this returns without setting
  // it.
  if (context.shapesSpent) return false;
  // The list holds the owners of the nested runs in progress. An owner already on it would be
  // drawing itself, directly or through others; a null owner skips that test but still counts
  // towards the depth.
  if (context.nestedRunBudget <= 0 || static_cast<int>(context.activeContent.size()) >= kPdfMaxContentNesting ||
      (owner != nullptr &&
       std::find(context.activeContent.begin(), context.activeContent.end(), owner) != context.activeContent.end())) {
    context.contentLeftOut = true;
    return false;
  }
  // The budget counts runs over the whole page and is not given back, while the list entry goes
  // when the run ends.
  --context.nestedRunBudget;
  context.activeContent.push_back(owner);
  return true;
}

}  // namespace

bool RunNestedPdfContent(TDW_PdfContentContext& context, const PoDoFo::PdfObject* owner,
                         const std::vector<unsigned char>& content, double ox, double oy) {
  if (content.empty() || !PdfEnterNested(context, owner)) return false;
  // Declared only after PdfEnterNested has pushed the owner, so the push gets exactly one pop,
  // also when the content raises an error.
  struct Leave {
    TDW_PdfContentContext& c;
    ~Leave() { c.activeContent.pop_back(); }
  } leave{context};
  return RunPdfContentBytes(context, reinterpret_cast<const char*>(content.data()), content.size(), ox, oy);
}

namespace {

// The library's tokenizer as a token source of the operator loop.
class PdfTokenizerSource {
 public:
  explicit PdfTokenizerSource(PoDoFo::PdfContentsTokenizer& tokenizer) : tokenizer_(tokenizer) {}
  PdfContentLexer::Token Next(PoDoFo::PdfVariant& operand, std::string_view& keyword) {
    PoDoFo::EPdfContentsType type;
    const char* word = nullptr;
    while (tokenizer_.ReadNext(type, word, operand)) {
      if (type == PoDoFo::ePdfContentsType_Variant) return PdfContentLexer::Token::kOperand;
      if (type == PoDoFo::ePdfContentsType_Keyword && word != nullptr) {
        keyword = word;
        if (keyword == "BI") {
          ReadInlineImage();
          // ReadInlineImage reads on through the tokenizer, whose word buffer the view may point
          // to, so the keyword is set again to a literal.
          keyword = "BI";
        }
        return PdfContentLexer::Token::kKeyword;
      }
    }
    return PdfContentLexer::Token::kEnd;
  }

  // Hands the picture over once; false when BI was not followed by readable data, and the operator
  // loop then draws nothing.
  bool TakeInlineImage(PdfInlineImage& image) {
    if (!inlineRead_) return false;
    inlineRead_ = false;
    image.entries = std::move(inline_.entries);
    image.data = std::move(inline_.data);
    return true;
  }

 private:
  // The entries up to ID in pairs, then the data the library hands over after it.
  void ReadInlineImage() {
    inline_.entries.Clear();
    inline_.data.clear();
    inlineRead_ = false;
    PoDoFo::EPdfContentsType type;
    const char* word = nullptr;
    PoDoFo::PdfVariant value, key;
    bool haveKey = false;
    while (tokenizer_.ReadNext(type, word, value)) {
      if (type == PoDoFo::ePdfContentsType_Keyword) {
        if (word == nullptr || std::string_view(word) != "ID") continue;
        // After ID the library gives the picture data as its own token type; anything else leaves
        // inlineRead_ false.
        if (!tokenizer_.ReadNext(type, word, value) || type != PoDoFo::ePdfContentsType_ImageData) return;
        if (value.IsRawData()) inline_.data = value.GetRawData().data();
        inlineRead_ = true;
        return;
      }
      if (type != PoDoFo::ePdfContentsType_Variant) continue;
      if (!haveKey) {
        // Only a name can be a key; other values are skipped until one comes. /W 8 /H 4 makes two
        // entries.
        haveKey = value.IsName();
        if (haveKey) key = value;
      } else {
        inline_.entries.AddKey(key.GetName(), value);
        haveKey = false;
      }
    }
  }

  PoDoFo::PdfContentsTokenizer& tokenizer_;
  PdfInlineImage inline_;
  bool inlineRead_ = false;
};

// The operators that paint a path, a shading or an inline picture: each makes one design object.
bool PdfPaintsShape(PdfOp op) {
  switch (op) {
    case PdfOp::kStroke:
    case PdfOp::kCloseStroke:
    case PdfOp::kFill:
    case PdfOp::kFillEvenOdd:
    case PdfOp::kFillStroke:
    case PdfOp::kFillStrokeEvenOdd:
    case PdfOp::kCloseFillStroke:
    case PdfOp::kCloseFillStrokeEvenOdd:
    case PdfOp::kShading:
    case PdfOp::kInlineImage:
      return true;
    default:
      return false;
  }
}

// Source needs Next and TakeInlineImage. A null callback is skipped while the current point,
// colour states and saves are still kept up, so a receiver can take just what it wants. ox and oy
// are added to path coordinates only. Returns false only on cancel; a spent budget ends with true.
template <typename Source>
bool RunPdfOperators(TDW_PdfContentContext& c, Source& source, double ox, double oy) {
  std::vector<PoDoFo::PdfVariant> stack;
  // The current point with the offset already added; the v operator needs it as its first control
  // point.
  double cx = 0, cy = 0;
  std::string_view keyword;
  PoDoFo::PdfVariant value;
  void* const user = c.userData;
  double v[6];
  // Saves made by this run: a Q never restores a state saved outside it, and saves left open
  // are restored at its end, so forms and pattern cells cannot unbalance their caller.
  int saves = 0;
  for (PdfContentLexer::Token token; (token = source.Next(value, keyword)) != PdfContentLexer::Token::kEnd;) {
    if (token == PdfContentLexer::Token::kOperand) {
      stack.push_back(value);
      continue;
    }
    const PdfOp op = PdfOperatorOf(keyword);
    if (op == PdfOp::kNone) continue;
    // Checked at each known operator, so a cancel set by another thread takes effect before the
    // next one is carried out.
    if (c.cancel != nullptr && c.cancel->load(std::memory_order_relaxed)) return false;
    // A nested run that spent the shape budget ends every run around it too.
    if (c.shapesSpent) break;
    // With a budget of N, N painting operators pass and the next one ends the run. It is break and
    // not return, so that the saves are still undone below.
    if (PdfPaintsShape(op) && c.shapeBudget-- <= 0) {
      c.shapesSpent = true;
      c.contentLeftOut = true;
      break;
    }
    const int count = PdfOperandCount(op);
    // Too few operands skip the operator but leave those there are on the stack.
    if (static_cast<int>(stack.size()) < count) continue;
    // Numeric operands, the last one on top; a non-number raises the library's type error.
    const bool numeric =
        count > 1 || op == PdfOp::kLineWidth || op == PdfOp::kStrokeGray || op == PdfOp::kFillGray;
    // The operators whose single operand is a name, CS, cs, sh, Do and gs, are kept out of this
    // and read the stack themselves.
    if (numeric) {
      const std::size_t first = stack.size() - count;
      for (int i = 0; i < count; ++i) v[i] = stack[first + i].GetReal();
      stack.resize(first);
    }
    switch (op) {
      case PdfOp::kLineTo:
        cx = v[0] + ox, cy = v[1] + oy;
        if (c.LineTo) c.LineTo(cx, cy, user);
        break;
      case PdfOp::kMoveTo:
        cx = v[0] + ox, cy = v[1] + oy;
        if (c.MoveTo) c.MoveTo(cx, cy, user);
        break;
      case PdfOp::kCurveTo:
        if (c.CurveTo) c.CurveTo(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, v[4] + ox, v[5] + oy, user);
        cx = v[4] + ox, cy = v[5] + oy;
        break;
      case PdfOp::kCurveV:
        // The first control point is the current point, which already includes ox and oy and must
        // not be offset again.
        if (c.CurveTo) c.CurveTo(cx, cy, v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, user);
        cx = v[2] + ox, cy = v[3] + oy;
        break;
      case PdfOp::kCurveY:
        if (c.CurveTo) c.CurveTo(v[0] + ox, v[1] + oy, v[2] + ox, v[3] + oy, v[2] + ox, v[3] + oy, user);
        cx = v[2] + ox, cy = v[3] + oy;
        break;
      case PdfOp::kRect:
        // Only the corner is offset, as width and height are lengths; the corner then becomes the
        // current point.
        if (c.Rect) c.Rect(v[0] + ox, v[1] + oy, v[2], v[3], user);
        cx = v[0] + ox, cy = v[1] + oy;
        break;
      case PdfOp::kStroke:
        if (c.Stroke) c.Stroke(user);
        break;
      case PdfOp::kCloseStroke:
        if (c.ClosePath) c.ClosePath(user);
        if (c.Stroke) c.Stroke(user);
        break;
      case PdfOp::kFill:
        if (c.Fill) c.Fill(0, user);
        break;
      case PdfOp::kFillEvenOdd:
        if (c.Fill) c.Fill(1, user);
        break;
      case PdfOp::kFillStroke:
        if (c.FillStroke) c.FillStroke(0, user);
        break;
      case PdfOp::kFillStrokeEvenOdd:
        if (c.FillStroke) c.FillStroke(1, user);
        break;
      case PdfOp::kCloseFillStroke:
        if (c.CloseFillStroke) c.CloseFillStroke(0, user);
        break;
      case PdfOp::kCloseFillStrokeEvenOdd:
        if (c.CloseFillStroke) c.CloseFillStroke(1, user);
        break;
      case PdfOp::kEndPath:
        if (c.EndPath) c.EndPath(user);
        break;
      case PdfOp::kClosePath:
        if (c.ClosePath) c.ClosePath(user);
        break;
      case PdfOp::kClip:
        if (c.Clip) c.Clip(user);
        break;
      case PdfOp::kLineWidth:
        if (c.SetLineWidth) c.SetLineWidth(v[0], user);
        break;
      case PdfOp::kStrokeRgb:
        if (c.SetStrokeRgb) c.SetStrokeRgb(v[0], v[1], v[2], user);
        break;
      case PdfOp::kFillRgb:
        if (c.SetFillRgb) c.SetFillRgb(v[0], v[1], v[2], user);
        break;
      case PdfOp::kStrokeGray:
        if (c.SetStrokeRgb) c.SetStrokeRgb(v[0], v[0], v[0], user);
        break;
      case PdfOp::kFillGray:
        if (c.SetFillRgb) c.SetFillRgb(v[0], v[0], v[0], user);
        break;
      case PdfOp::kStrokeCmyk:
      case PdfOp::kFillCmyk: {
        double rgb[3];
        PdfCmykToRgb(v, rgb);
        if (op == PdfOp::kStrokeCmyk && c.SetStrokeRgb) c.SetStrokeRgb(rgb[0], rgb[1], rgb[2], user);
        if (op == PdfOp::kFillCmyk && c.SetFillRgb) c.SetFillRgb(rgb[0], rgb[1], rgb[2], user);
        break;
      }
      case PdfOp::kStrokeSpace:
      case PdfOp::kFillSpace: {
        const std::string name = PdfNameOperand(stack.back());
        stack.pop_back();
        PdfLoadSpace(c, name.c_str(), op == PdfOp::kFillSpace);
        break;
      }
      case PdfOp::kStrokeColor:
      case PdfOp::kStrokeColorN:
      case PdfOp::kFillColor:
      case PdfOp::kFillColorN: {
        TDW_PdfColorState& state = c.colorStates.GetCurrent();
        const bool fill = op == PdfOp::kFillColor || op == PdfOp::kFillColorN;
        TDW_PdfColorSpace* space = fill ? state.fillSpace.get() : state.strokeSpace.get();
        if (space == nullptr) break;
        if (op == PdfOp::kStrokeColor || op == PdfOp::kFillColor) {
          space->SetColor(stack);
        } else {
          space->SetColorN(stack);
        }
        break;
      }
      case PdfOp::kConcat:
        if (c.ConcatMatrix) c.ConcatMatrix(v[0], v[1], v[2], v[3], v[4], v[5], user);
        break;
      case PdfOp::kSave:
        ++saves;
        // The colour spaces and the receiver's state are saved in step, and Q has to undo both.
        c.colorStates.Push();
        if (c.PushState) c.PushState(user);
        break;
      case PdfOp::kRestore:
        if (saves == 0) break;
        --saves;
        c.colorStates.Pop();
        if (c.PopState) c.PopState(user);
        break;
      case PdfOp::kShading: {
        const std::string name = PdfNameOperand(stack.back());
        PdfPaintShading(c, name.c_str());
        stack.pop_back();
        break;
      }
      case PdfOp::kExtGState: {
        // Only the soft mask is read from a parameter dictionary: an operand of another kind
        // is passed over as the rest of the parameters are.
        const bool named = stack.back().IsName();
        const std::string name = named ? stack.back().GetName().GetName() : std::string();
        stack.pop_back();
        if (named) PdfSetExtGState(c, name.c_str());
        break;
      }
      case PdfOp::kDraw: {
        // The name stays on the stack, as the operator leaves it.
        const std::string name = PdfNameOperand(stack.back());
        PdfDrawXObject(c, name.c_str());
        break;
      }
      case PdfOp::kInlineImage: {
        PdfInlineImage image;
        if (source.TakeInlineImage(image) && c.Image != nullptr) PdfDrawInlineImage(c, image);
        break;
      }
      case PdfOp::kShowText:
        // Text is not imported; the importer tells the user so. Operands stay as for any
        // operator without a receiver.
        c.textLeftOut = true;
        break;
      case PdfOp::kNone:
        break;
    }
  }
  // Also reached by the two break exits above, so a run cut short by the budget leaves the states
  // balanced.
  for (; saves > 0; --saves) {
    c.colorStates.Pop();
    if (c.PopState) c.PopState(user);
  }
  return true;
}

}  // namespace

bool RunPdfContent(TDW_PdfContentContext& context, PoDoFo::PdfContentsTokenizer& tokenizer, double ox,
                   double oy) {
  PdfTokenizerSource source(tokenizer);
  return RunPdfOperators(context, source, ox, oy);
}

// data must stay in place for the whole run, as the lexer reads from it directly.
bool RunPdfContentBytes(TDW_PdfContentContext& context, const char* data, std::size_t size, double ox,
                        double oy) {
  PdfContentLexer lexer(data, size);
  return RunPdfOperators(context, lexer, ox, oy);
}

bool RunPdfContentStreams(TDW_PdfContentContext& context, const std::vector<const PoDoFo::PdfObject*>& streams,
                          double ox, double oy) {
  PdfContentPieces pieces(streams, context.document, context.sourcePath.empty() ? nullptr : context.sourcePath.c_str());
  PdfPieceLexer lexer(pieces);
  return RunPdfOperators(context, lexer, ox, oy);
}

bool RunNestedPdfStream(TDW_PdfContentContext& context, const PoDoFo::PdfObject* owner,
                        const PoDoFo::PdfObject* stream, double ox, double oy) {
  if (stream == nullptr || !PdfHasStream(stream) || !PdfEnterNested(context, owner)) return false;
  struct Leave {
    TDW_PdfContentContext& c;
    ~Leave() { c.activeContent.pop_back(); }
  } leave{context};
  return RunPdfContentStreams(context, {stream}, ox, oy);
}
