/*
 * Decodes picture files whole into RGBA images and shows them as one-track movies drawn into
 * 32-bit pixel buffers. OpenMovieFile keeps a file's bytes under a ref number; NewMovieFromFile
 * identifies their kind and has gdk-pixbuf decode them, after which the movie no longer needs the
 * file. Time moves only when the caller sets it: MoviesTask picks the frame for that time and
 * scales it into the world given to SetMovieGWorld. The open files, the last error and the current
 * world are process-wide and have no lock, so calls must not overlap across threads.
 */
#include "platform/QuickTime.h"

#include <dlfcn.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "platform/LateLibrary.h"

namespace {

using kolt::platform::MovieKind;

constexpr std::size_t kMovieFileLimit = std::size_t{256} << 20;
// Units per second of a new movie's time values: a frame time of 100 ms reads as 60.
constexpr TimeScale kMovieDefaultScale = 600;
constexpr TimeScale kMovieMediaScale = 1000;  // frame times are kept in milliseconds
// Upper bound on the frames taken from one animation, whatever step count its header declares.
constexpr long kMovieMaxSteps = 4096;

// Result of the last call that sets it. Plain getters leave it alone, and reading it does not
// clear it.
OSErr movieLastError = noErr;
int movieEnterCount = 0;
GWorldPtr movieCurrentWorld = nullptr;
GDHandle movieCurrentDevice = nullptr;

// The whole contents of each open file by ref number, held in memory until CloseMovieFile.
std::map<short, std::vector<unsigned char>>& MovieOpenFiles() {
  static std::map<short, std::vector<unsigned char>> files;
  return files;
}

// One decoded picture: four bytes per pixel in the order R, G, B, A, with no padding between rows,
// so pixel (x, y) starts at (y * width + x) * 4.
struct MovieImage {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
};

// A step on the time line. It names its picture by index into MovieRecord::images, so several
// steps can share one picture; startMs never decreases along the list.
struct MovieFrame {
  std::size_t image = 0;
  std::int64_t startMs = 0;
};

}  // namespace

// The movie's only track, embedded in its MovieRecord. The back pointer and any Track handed out
// are valid just as long as that movie, and the record must not be copied or moved to another
// address.
struct MovieTrackRecord {
  MovieRecord* movie = nullptr;
};

struct MovieRecord {
  std::vector<MovieImage> images;
  std::vector<MovieFrame> frames;
  std::int64_t durationMs = 0;
  // Where the picture is drawn, in the coordinates of the world; it may differ in size from the
  // picture, which is then scaled.
  MovieRect box;
  TimeScale scale = kMovieDefaultScale;
  // Kept in milliseconds whatever the scale, and as a double so that fractions survive: 1 unit at
  // scale 600 is about 1.667 ms.
  double timeMs = 0;
  bool active = false;
  bool alpha = false;
  // Borrowed, not owned: DisposeMovie leaves the world alone, and DisposeGWorld does not reset
  // this pointer, so give the movie another world before drawing again once this one is disposed.
  GWorldPtr world = nullptr;
  GDHandle device = nullptr;
  OSType codecType = 0;
  char codecName[32] = {};
  MovieTrackRecord track;
};

// A drawing buffer of 32-bit pixels. bounds gives the coordinates of its edges, so the first byte
// of pixels belongs to (bounds.left, bounds.top), not necessarily to (0, 0).
struct GWorldRecord {
  MovieRect bounds;
  long rowBytes = 0;
  std::unique_ptr<char[]> pixels;
};

namespace {

// Carries the caller's size check into the loader's signal and the verdict back out to
// MovieDecode.
struct MovieLoaderGate {
  MovieSizeCheck check = nullptr;
  bool refused = false;
};

// gdk-pixbuf and the GIO, mount and SELinux libraries under it are loaded with the first picture
// decoded instead of at every start, ahead of the first window. Null when it cannot be loaded.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS
struct PixbufCalls {
  decltype(&gdk_pixbuf_get_width) getWidth = nullptr;
  decltype(&gdk_pixbuf_get_height) getHeight = nullptr;
  decltype(&gdk_pixbuf_get_n_channels) getNChannels = nullptr;
  decltype(&gdk_pixbuf_get_bits_per_sample) getBitsPerSample = nullptr;
  decltype(&gdk_pixbuf_read_pixels) readPixels = nullptr;
  decltype(&gdk_pixbuf_get_rowstride) getRowstride = nullptr;
  decltype(&gdk_pixbuf_loader_new_with_type) loaderNewWithType = nullptr;
  decltype(&gdk_pixbuf_loader_write) loaderWrite = nullptr;
  decltype(&gdk_pixbuf_loader_close) loaderClose = nullptr;
  decltype(&gdk_pixbuf_loader_get_animation) loaderGetAnimation = nullptr;
  decltype(&gdk_pixbuf_animation_is_static_image) animationIsStaticImage = nullptr;
  decltype(&gdk_pixbuf_animation_get_static_image) animationGetStaticImage = nullptr;
  decltype(&gdk_pixbuf_animation_get_iter) animationGetIter = nullptr;
  decltype(&gdk_pixbuf_animation_iter_get_pixbuf) animationIterGetPixbuf = nullptr;
  decltype(&gdk_pixbuf_animation_iter_get_delay_time) animationIterGetDelayTime = nullptr;
  decltype(&gdk_pixbuf_animation_iter_advance) animationIterAdvance = nullptr;
  // GObject comes with gdk-pixbuf; only these two of its calls are made here.
  decltype(&g_signal_connect_data) signalConnectData = nullptr;
  decltype(&g_object_unref) objectUnref = nullptr;
};
G_GNUC_END_IGNORE_DEPRECATIONS

const PixbufCalls* Pixbuf() {
  // The static initialiser runs once, so the outcome is remembered either way: after a failed load
  // later calls get null again without another attempt. A single missing function makes the whole
  // table unusable.
  static const PixbufCalls* calls = []() -> const PixbufCalls* {
    static PixbufCalls loaded;
    const bool all = LoadLateLibrary("libgdk_pixbuf-2.0.so.0",
                                     LateCall{"gdk_pixbuf_get_width", loaded.getWidth},
                                     LateCall{"gdk_pixbuf_get_height", loaded.getHeight},
                                     LateCall{"gdk_pixbuf_get_n_channels", loaded.getNChannels},
                                     LateCall{"gdk_pixbuf_get_bits_per_sample", loaded.getBitsPerSample},
                                     LateCall{"gdk_pixbuf_read_pixels", loaded.readPixels},
                                     LateCall{"gdk_pixbuf_get_rowstride", loaded.getRowstride},
                                     LateCall{"gdk_pixbuf_loader_new_with_type", loaded.loaderNewWithType},
                                     LateCall{"gdk_pixbuf_loader_write", loaded.loaderWrite},
                                     LateCall{"gdk_pixbuf_loader_close", loaded.loaderClose},
                                     LateCall{"gdk_pixbuf_loader_get_animation", loaded.loaderGetAnimation},
                                     LateCall{"gdk_pixbuf_animation_is_static_image", loaded.animationIsStaticImage},
                                     LateCall{"gdk_pixbuf_animation_get_static_image", loaded.animationGetStaticImage},
                                     LateCall{"gdk_pixbuf_animation_get_iter", loaded.animationGetIter},
                                     LateCall{"gdk_pixbuf_animation_iter_get_pixbuf", loaded.animationIterGetPixbuf},
                                     LateCall{"gdk_pixbuf_animation_iter_get_delay_time", loaded.animationIterGetDelayTime},
                                     LateCall{"gdk_pixbuf_animation_iter_advance", loaded.animationIterAdvance},
                                     LateCall{"g_signal_connect_data", loaded.signalConnectData},
                                     LateCall{"g_object_unref", loaded.objectUnref});
    return all ? &loaded : nullptr;
  }();
  return calls;
}

// Runs inside loaderWrite or loaderClose once the loader knows the picture's size. A refusal is
// only noted here; MovieDecode reads it after the close. An empty check accepts every size.
void MovieSizePrepared(GdkPixbufLoader*, gint width, gint height, gpointer data) {
  auto* gate = static_cast<MovieLoaderGate*>(data);
  if (gate->check && !gate->check(width, height, 32)) gate->refused = true;
}

// The frame as R, G, B, A rows; false for an unexpected layout or a refused size.
bool MovieCopyPixbuf(const PixbufCalls& gdk, GdkPixbuf* pixbuf, MovieSizeCheck check, MovieImage& image) {
  const int width = gdk.getWidth(pixbuf), height = gdk.getHeight(pixbuf);
  const int channels = gdk.getNChannels(pixbuf);
  if (width <= 0 || height <= 0 || gdk.getBitsPerSample(pixbuf) != 8 || (channels != 3 && channels != 4))
    return false;
  if (check && !check(width, height, 32)) return false;
  // Widened before multiplying, because width times height can exceed the int range.
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  image.width = width;
  image.height = height;
  image.rgba.resize(count * 4);
  const guchar* base = gdk.readPixels(pixbuf);
  // Source rows may be padded, so each row is located by the stride: 5 RGB pixels fill 15 bytes,
  // yet the next row can start at byte 16.
  const std::size_t stride = static_cast<std::size_t>(gdk.getRowstride(pixbuf));
  unsigned char* out = image.rgba.data();
  for (int y = 0; y < height; ++y) {
    const guchar* in = base + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x, in += channels, out += 4) {
      out[0] = in[0];
      out[1] = in[1];
      out[2] = in[2];
      // Pictures without an alpha channel become fully opaque.
      out[3] = channels == 4 ? in[3] : 255;
    }
  }
  return true;
}

// Least significant byte first, as in animated cursor files: 3C 00 00 00 gives 60. Four readable
// bytes are required at p.
std::uint32_t MovieLe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Most significant byte first, as in QuickTime atoms: 00 00 00 10 gives 16.
std::uint32_t MovieBe32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// The step count of an animated cursor's header; 0 when it has none, or when its frame times
// (jiffies of 1/60 s, in the header and a "rate" chunk) do not add up to milliseconds within the
// int range: the decoder sums them in an int and aborts on a total that wrapped, so such a file
// is read as a still of its first frame.
long MovieAniSteps(const unsigned char* data, std::size_t size) {
  std::uint32_t steps = 0, jiffies = 0;
  std::uint64_t rates = 0;
  bool header = false;
  // Chunks start after the 12-byte RIFF header, each with a 4-byte tag and a 4-byte length. The
  // loop condition keeps size - at - 8 from wrapping below zero; a chunk that claims more bytes
  // than remain ends the walk.
  for (std::size_t at = 12; at + 8 <= size;) {
    const std::uint32_t length = MovieLe32(data + at + 4);
    if (length > size - at - 8) break;
    if (std::memcmp(data + at, "anih", 4) == 0 && !header) {
      // The step count lies at bytes 8 to 11 of the chunk's data and the default frame time at
      // bytes 28 to 31, hence the minimum lengths 12 and 32. Only the first such header counts.
      if (length < 12) return 0;
      header = true;
      steps = MovieLe32(data + at + 16);
      if (length >= 32) jiffies = std::max(jiffies, MovieLe32(data + at + 36));
    } else if (std::memcmp(data + at, "rate", 4) == 0) {
      for (std::size_t i = 0; i + 4 <= length; i += 4)
        jiffies = std::max(jiffies, MovieLe32(data + at + 8 + i));
      rates = std::max<std::uint64_t>(rates, length / 4);
    }
    // Chunks are padded to an even length: one of 5 data bytes moves the position by 14.
    at += 8 + length + (length & 1);
  }
  constexpr std::uint64_t kIntMax = 0x7FFFFFFF;
  const std::uint64_t frames = std::max<std::uint64_t>(steps, rates);
  // Takes the longest frame time for every frame, which can only overestimate the total: 100
  // frames of 10 jiffies count as 100 * 166 = 16600 ms and pass. The first limit also keeps
  // jiffies * 1000 within 32 bits.
  if (!header || jiffies > kIntMax / 1000 || frames * (jiffies * 1000 / 60) > kIntMax) return 0;
  return static_cast<long>(steps);
}

// The picture inside a QuickTime image file: its data atom and the loader of that data's kind.
bool MovieQtifPayload(const unsigned char* data, std::size_t size, const unsigned char*& payload,
                      std::size_t& payloadSize, const char*& loader, const char*& name) {
  // An atom is a big-endian length, which includes its 8 header bytes, and a 4-byte type. A length
  // below 8 is rejected because it could not be a whole header, and 0 would keep the loop in place
  // forever.
  for (std::size_t at = 0; at + 8 <= size;) {
    const std::uint32_t length = MovieBe32(data + at);
    if (length < 8 || length > size - at) return false;
    if (std::memcmp(data + at + 4, "idat", 4) == 0) {
      payload = data + at + 8;
      payloadSize = length - 8;
      // Holds at most 8 bytes and fewer for a short payload, so the comparisons below never read
      // beyond it.
      const std::string_view head(reinterpret_cast<const char*>(payload), std::min<std::size_t>(payloadSize, 8));
      if (head.substr(0, 4) == "\x89PNG") {
        loader = "png", name = "PNG";
      } else if (head.substr(0, 3) == "\xFF\xD8\xFF") {
        loader = "jpeg", name = "Photo - JPEG";
      } else if (head.substr(0, 4) == "GIF8") {
        loader = "gif", name = "GIF";
      } else if (head.substr(0, 4) == "II*\0" || head.substr(0, 4) == std::string_view("MM\0*", 4)) {
        loader = "tiff", name = "TIFF";
      } else if (head.substr(0, 2) == "BM") {
        loader = "bmp", name = "BMP";
      } else {
        return false;
      }
      return true;
    }
    at += length;
  }
  return false;
}

// Fills images, frames and durationMs. A step count of 0 or less asks for a single still;
// otherwise up to that many animation steps are taken. On false the record may be partly filled
// and is to be thrown away.
bool MovieDecode(MovieRecord& movie, const char* loaderType, const unsigned char* data, std::size_t size,
                 long steps, MovieSizeCheck check) {
  const PixbufCalls* calls = Pixbuf();
  if (calls == nullptr) return false;
  const PixbufCalls& gdk = *calls;
  GError* error = nullptr;
  GdkPixbufLoader* loader = gdk.loaderNewWithType(loaderType, &error);
  if (!loader) {
    g_clear_error(&error);
    return false;
  }
  // Lives on this stack frame while the loader holds its address, so it has to outlast the write
  // and the close.
  MovieLoaderGate gate{check, false};
  gdk.signalConnectData(loader, "size-prepared", G_CALLBACK(MovieSizePrepared), &gate, nullptr, GConnectFlags{});
  bool ok = gdk.loaderWrite(loader, data, size, &error) != FALSE;
  g_clear_error(&error);
  // The close stands first so that it runs even after a failed write; the old value of ok then
  // keeps that failure from being hidden by a successful close.
  ok = gdk.loaderClose(loader, nullptr) != FALSE && ok && !gate.refused;
  // Belongs to the loader, as the still picture does, so neither is released here and the loader
  // is kept until all pixels are copied.
  GdkPixbufAnimation* animation = ok ? gdk.loaderGetAnimation(loader) : nullptr;
  if (animation && (steps <= 0 || gdk.animationIsStaticImage(animation))) {
    MovieImage image;
    GdkPixbuf* still = gdk.animationGetStaticImage(animation);
    ok = still && MovieCopyPixbuf(gdk, still, check, image);
    if (ok) {
      movie.images.push_back(std::move(image));
      movie.frames.push_back(MovieFrame{0, 0});
    }
  } else if (animation) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GTimeVal clock = {0, 0};
    // Playback runs on a made-up clock that starts at 0 and is moved by each frame's own delay, so
    // all steps are collected at once without waiting.
    GdkPixbufAnimationIter* iter = gdk.animationGetIter(animation, &clock);
    std::map<GdkPixbuf*, std::size_t> seen;
    for (long step = 0; ok && step < std::min(steps, kMovieMaxSteps); ++step) {
      GdkPixbuf* pixbuf = gdk.animationIterGetPixbuf(iter);
      auto found = seen.find(pixbuf);
      // Pictures are recognised by address and copied once: steps showing A, B, A give two images
      // and three frames with indexes 0, 1, 0.
      if (found == seen.end()) {
        MovieImage image;
        ok = pixbuf && MovieCopyPixbuf(gdk, pixbuf, check, image);
        if (!ok) break;
        found = seen.emplace(pixbuf, movie.images.size()).first;
        movie.images.push_back(std::move(image));
      }
      // The start is the total of the delays before it: delays of 100 and 50 ms give starts 0 and
      // 100 and a duration of 150.
      movie.frames.push_back(MovieFrame{found->second, movie.durationMs});
      const int delay = gdk.animationIterGetDelayTime(iter);
      // A delay that is not positive means no later step would come. The frame just added stays as
      // the last one and adds nothing to the duration.
      if (delay <= 0) break;
      movie.durationMs += delay;
      // The clock counts microseconds, the delay milliseconds.
      g_time_val_add(&clock, static_cast<glong>(delay) * 1000);
      gdk.animationIterAdvance(iter, &clock);
    }
    gdk.objectUnref(iter);
    G_GNUC_END_IGNORE_DEPRECATIONS
  } else {
    ok = false;
  }
  gdk.objectUnref(loader);
  return ok && !movie.frames.empty();
}

// The last frame that starts at or before the current time. With starts 0 and 100, time 99 gives
// the first and 100 the second; a time before the start gives the first frame, one past the end
// the last. Null only without frames.
const MovieFrame* MovieFrameAt(const MovieRecord& movie) {
  const MovieFrame* frame = nullptr;
  for (const MovieFrame& candidate : movie.frames) {
    if (frame && candidate.startMs > movie.timeMs) break;
    frame = &candidate;
  }
  return frame;
}

// Multiplies in 64 bits before dividing, so short times keep their value: 150 ms at scale 600 is
// 90. Fractions are cut off, so 1 ms becomes 0.
TimeValue MovieToScale(std::int64_t milliseconds, TimeScale scale) {
  return static_cast<TimeValue>(milliseconds * scale / kMovieMediaScale);
}

}  // namespace

OSErr EnterMovies() {
  ++movieEnterCount;
  return noErr;
}

void ExitMovies() {
  if (movieEnterCount > 0) --movieEnterCount;
}

OSErr GetMoviesError() { return movieLastError; }

OSErr OpenMovieFile(const char* path, short* refNum, std::int8_t) {
  // Set in advance as the answer for a file that cannot be opened or fails while being read.
  movieLastError = fnfErr;
  if (!path || !refNum) return movieLastError = paramErr;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return movieLastError;
  std::vector<unsigned char> bytes;
  unsigned char chunk[65536];
  std::size_t got = 0;
  // Stops after the first chunk that passes the limit, so a huge file is not read to its end. A
  // file of exactly the limit is still accepted below.
  while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0 && bytes.size() <= kMovieFileLimit)
    bytes.insert(bytes.end(), chunk, chunk + got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return movieLastError;
  if (bytes.size() > kMovieFileLimit) return movieLastError = memFullErr;
  static short nextRef = 1;
  // Ref numbers stay positive: after 32767 the counter turns negative and starts again at 1.
  if (nextRef <= 0) nextRef = 1;
  *refNum = nextRef++;
  MovieOpenFiles()[*refNum] = std::move(bytes);
  return movieLastError = noErr;
}

// Frees the file's bytes. Movies made from them keep working, since they hold their own decoded
// pixels. An unknown ref number gives paramErr.
OSErr CloseMovieFile(short refNum) {
  return movieLastError = MovieOpenFiles().erase(refNum) ? noErr : paramErr;
}

// On success the caller owns the movie and frees it with DisposeMovie; on a later failure *movie
// is null. It starts without a world, so nothing is drawn before SetMovieGWorld.
OSErr NewMovieFromFile(Movie* movie, short refNum, short*, const char*, short flags, MovieSizeCheck sizeCheck) {
  if (!movie) return movieLastError = paramErr;
  *movie = nullptr;
  auto file = MovieOpenFiles().find(refNum);
  if (file == MovieOpenFiles().end()) return movieLastError = paramErr;
  const unsigned char* data = file->second.data();
  std::size_t size = file->second.size();
  std::int64_t width = 0, height = 0;
  const MovieKind kind = kolt::platform::IdentifyMovieContent(data, size, &width, &height);
  if (kind == MovieKind::kNone) return movieLastError = cantFindHandler;
  // Turns a picture away by its declared size before any decoding, with an error of its own. Sizes
  // not known here are checked during decoding, where a refusal ends as invalidMovie.
  if (width > 0 && height > 0 && sizeCheck && !sizeCheck(width, height, 32)) return movieLastError = movieTooLarge;

  auto record = std::make_unique<MovieRecord>();
  const char* loader = nullptr;
  const char* name = nullptr;
  long steps = 0;
  switch (kind) {
    case MovieKind::kPnm:
      // A cut raster would be decoded and drawn at its declared size from a few bytes.
      if (!kolt::platform::PnmDataCoverRaster(data, size)) return movieLastError = invalidMovie;
      loader = "pnm", name = "PNM";
      break;
    case MovieKind::kTga: loader = "tga", name = "TGA"; break;
    case MovieKind::kIco: loader = "ico", name = "ICO"; break;
    // The only kind that sets steps; every other one is decoded as a still, even a GIF inside a
    // QuickTime image.
    case MovieKind::kAni: loader = "ani", name = "ANI", steps = MovieAniSteps(data, size); break;
    case MovieKind::kIcns: loader = "icns", name = "ICNS"; break;
    case MovieKind::kXpm: loader = "xpm", name = "XPM"; break;
    case MovieKind::kXbm: loader = "xbm", name = "XBM"; break;
    case MovieKind::kQtif:
      // Only the picture kinds named here reach a decoder, never one picked by sniffing.
      if (!MovieQtifPayload(data, size, data, size, loader, name)) return movieLastError = cantFindHandler;
      break;
    case MovieKind::kNone: break;
  }
  if (!MovieDecode(*record, loader, data, size, steps, sizeCheck)) return movieLastError = invalidMovie;
  record->track.movie = record.get();
  // The first image exists here, because MovieDecode succeeds only with at least one frame and
  // every frame refers to a stored image.
  record->box = MovieRect{0, 0, record->images.front().width, record->images.front().height};
  record->active = (flags & newMovieActive) != 0;
  // The last byte is never written and stays zero from the initialiser, so the name is always
  // terminated.
  std::strncpy(record->codecName, name, sizeof record->codecName - 1);
  // Packs the loader name into four characters, padded with a space: "ico" gives 0x69636F20. Names
  // need at least three letters, as index 3 may reach the terminator but nothing after it.
  for (int i = 0; i < 4; ++i) record->codecType = record->codecType << 8 | static_cast<unsigned char>(loader[i] ? loader[i] : ' ');
  for (const MovieImage& image : record->images) {
    // Looks at every fourth byte, the alpha, and stops at the first one that is not fully opaque.
    for (std::size_t i = 3; i < image.rgba.size() && !record->alpha; i += 4) record->alpha = image.rgba[i] != 255;
  }
  *movie = record.release();
  return movieLastError = noErr;
}

void SetMovieProgressProc(Movie, void*, long) {}

// Also ends the life of the movie's track and media pointers, which point into the record. Null is
// accepted.
void DisposeMovie(Movie movie) {
  delete movie;
  movieLastError = noErr;
}

void GetMovieBox(Movie movie, MovieRect* box) {
  if (movie && box) *box = movie->box;
}

void SetMovieBox(Movie movie, const MovieRect* box) {
  if (movie && box) movie->box = *box;
}

TimeValue GetMovieDuration(Movie movie) { return movie ? MovieToScale(movie->durationMs, movie->scale) : 0; }

void SetMovieTimeScale(Movie movie, TimeScale scale) {
  // Refusing zero and negative scales keeps the division in SetMovieTimeValue valid. The position
  // itself does not move: 300 at scale 600 is 500 ms and reads as 500 after a change to 1000.
  if (movie && scale > 0) movie->scale = scale;
}

TimeScale GetMovieTimeScale(Movie movie) { return movie ? movie->scale : 0; }

void SetMovieTimeValue(Movie movie, TimeValue time) {
  // Not clamped to the duration; MovieFrameAt copes with times outside it.
  if (movie) movie->timeMs = static_cast<double>(time) * kMovieMediaScale / movie->scale;
}

TimeValue GetMovieTime(Movie movie, void*) {
  return movie ? static_cast<TimeValue>(movie->timeMs * movie->scale / kMovieMediaScale) : 0;
}

void SetMovieActive(Movie movie, bool active) {
  if (movie) movie->active = active;
}

long GetMovieTrackCount(Movie movie) { return movie ? 1 : 0; }

Track GetMovieIndTrack(Movie movie, long index) { return movie && index == 1 ? &movie->track : nullptr; }

Track GetMovieIndTrackType(Movie movie, long index, OSType type, long flags) {
  if (!movie || index != 1) return nullptr;
  // With the characteristic flag, type is matched against what the track can do, otherwise against
  // its media type. Track indexes start at 1.
  const bool matches = (flags & movieTrackCharacteristic)
                           ? type == MovieFourCC("eyes") || type == MovieFourCC("vfrr")
                           : type == MovieFourCC("vide");
  return matches ? &movie->track : nullptr;
}

// A track serves as its own media, so the media calls reach the movie through the track's back
// pointer.
Media GetTrackMedia(Track track) { return track; }

void GetMediaHandlerDescription(Media media, OSType* mediaType, char* creatorName, OSType* creatorManufacturer) {
  if (mediaType) *mediaType = media ? MovieFourCC("vide") : 0;
  if (creatorName) creatorName[0] = '\0';
  if (creatorManufacturer) *creatorManufacturer = 0;
}

bool MediaHasCharacteristic(Media media, OSType characteristic) {
  return media && (characteristic == MovieFourCC("eyes") || characteristic == MovieFourCC("vfrr"));
}

// Media times are in milliseconds whatever scale the movie has, so they must not be mixed with
// movie time values.
TimeScale GetMediaTimeScale(Media media) { return media ? kMovieMediaScale : 0; }

TimeValue GetMediaDuration(Media media) { return media ? static_cast<TimeValue>(media->movie->durationMs) : 0; }

long GetMediaSampleCount(Media media) { return media ? static_cast<long>(media->movie->frames.size()) : 0; }

void GetMediaSampleDescription(Media media, long index, ImageDescription* description) {
  if (!description) return;
  *description = ImageDescription{};
  if (!media || index != 1) return;
  const MovieRecord& movie = *media->movie;
  description->size = 86;
  description->cType = movie.codecType;
  // The size of the decoded picture, which SetMovieBox does not change.
  description->width = movie.images.front().width;
  description->height = movie.images.front().height;
  description->depth = movie.alpha ? 32 : 24;
  std::memcpy(description->name, movie.codecName, sizeof description->name);
}

OSErr MediaGetPublicInfo(Media, OSType, void*, long*) { return movieLastError = paramErr; }

void GetMovieNextInterestingTime(Movie movie, short flags, short, const OSType*, TimeValue time, Fixed,
                                 TimeValue* interestingTime, TimeValue* interestingDuration) {
  TimeValue found = -1;
  if (movie && (flags & nextTimeMediaSample)) {
    for (const MovieFrame& frame : movie->frames) {
      const TimeValue start = MovieToScale(frame.startMs, movie->scale);
      // Searches forward only. With starts 0 and 60 in movie units, time 0 gives 60, or 0 itself
      // when an edge is allowed; time 60 without that flag finds nothing and gives -1.
      if (start > time || ((flags & nextTimeEdgeOK) && start == time)) {
        found = start;
        break;
      }
    }
  }
  if (interestingTime) *interestingTime = found;
  if (interestingDuration) *interestingDuration = 0;
}

OSErr NewGWorld(GWorldPtr* world, short depth, const MovieRect* bounds, void*, GDHandle, long) {
  if (!world || !bounds || depth != 32) return movieLastError = paramErr;
  *world = nullptr;
  // Widened first so that the difference of two far-apart edges cannot overflow.
  const std::int64_t width = std::int64_t{bounds->right} - bounds->left;
  const std::int64_t height = std::int64_t{bounds->bottom} - bounds->top;
  if (width <= 0 || height <= 0) return movieLastError = paramErr;
  auto record = std::make_unique<GWorldRecord>();
  record->bounds = *bounds;
  record->rowBytes = static_cast<long>(width * 4);
  // The trailing parentheses zero the buffer, so a new world is transparent black; a failed
  // allocation gives null instead of an exception.
  record->pixels.reset(new (std::nothrow) char[static_cast<std::size_t>(width * 4 * height)]());
  if (!record->pixels) return movieLastError = memFullErr;
  *world = record.release();
  return movieLastError = noErr;
}

void DisposeGWorld(GWorldPtr world) {
  // Keeps GetGWorld from returning a freed world.
  if (movieCurrentWorld == world) movieCurrentWorld = nullptr;
  delete world;
}

void GetGWorld(GWorldPtr* world, GDHandle* device) {
  if (world) *world = movieCurrentWorld;
  if (device) *device = movieCurrentDevice;
}

// Only remembers the pair for GetGWorld; movies draw into the world set on them, not into this
// one.
void SetGWorld(GWorldPtr world, GDHandle device) {
  movieCurrentWorld = world;
  movieCurrentDevice = device;
}

GDHandle GetGWorldDevice(GWorldPtr) { return nullptr; }
// The world is its own pixel map handle, and its pixels stay at one address for its whole life, so
// locking is no more than a null test.
PixMapHandle GetGWorldPixMap(GWorldPtr world) { return world; }
bool LockPixels(PixMapHandle pixMap) { return pixMap != nullptr; }
void UnlockPixels(PixMapHandle) {}
long GetPixRowBytes(PixMapHandle pixMap) { return pixMap ? pixMap->rowBytes : 0; }
char* GetPixBaseAddr(PixMapHandle pixMap) { return pixMap ? pixMap->pixels.get() : nullptr; }

void SetMovieGWorld(Movie movie, GWorldPtr world, GDHandle device) {
  if (!movie) return;
  movie->world = world;
  movie->device = device;
}

void GetMovieGWorld(Movie movie, GWorldPtr* world, GDHandle* device) {
  if (world) *world = movie ? movie->world : nullptr;
  if (device) *device = movie ? movie->device : nullptr;
}

// Reports success even when MoviesTask draws nothing, as for an inactive movie or one without a
// world.
OSErr UpdateMovie(Movie movie) {
  if (!movie) return movieLastError = invalidMovie;
  MoviesTask(movie, 0);
  return movieLastError = noErr;
}

void MoviesTask(Movie movie, long) {
  if (!movie || !movie->active || !movie->world) return;
  const MovieFrame* frame = MovieFrameAt(*movie);
  const GWorldRecord& world = *movie->world;
  const MovieRect& box = movie->box;
  const std::int64_t boxWidth = std::int64_t{box.right} - box.left, boxHeight = std::int64_t{box.bottom} - box.top;
  if (!frame || boxWidth <= 0 || boxHeight <= 0) return;
  const MovieImage& image = movie->images[frame->image];
  // Draws only where the box and the world overlap. Without an overlap the loops do not run.
  const std::int64_t top = std::max<std::int64_t>(box.top, world.bounds.top);
  const std::int64_t bottom = std::min<std::int64_t>(box.bottom, world.bounds.bottom);
  const std::int64_t left = std::max<std::int64_t>(box.left, world.bounds.left);
  const std::int64_t right = std::min<std::int64_t>(box.right, world.bounds.right);
  for (std::int64_t y = top; y < bottom; ++y) {
    // Nearest-neighbour scaling: a 50-row image in a 100-row box takes row 49 for offset 99. The
    // offset is below boxHeight, so the source row stays inside the image. Measuring from box.top
    // keeps the scaling right when the top is clipped.
    const std::int64_t sourceY = (y - box.top) * image.height / boxHeight;
    char* out = world.pixels.get() + (y - world.bounds.top) * world.rowBytes + (left - world.bounds.left) * 4;
    for (std::int64_t x = left; x < right; ++x, out += 4) {
      const std::int64_t sourceX = (x - box.left) * image.width / boxWidth;
      const unsigned char* in = image.rgba.data() + (sourceY * image.width + sourceX) * 4;
      // Stored as A, R, G, B, replacing what was there; alpha is copied, not blended.
      out[0] = static_cast<char>(in[3]);
      out[1] = static_cast<char>(in[0]);
      out[2] = static_cast<char>(in[1]);
      out[3] = static_cast<char>(in[2]);
    }
  }
}

// No component is ever found or opened, so callers have to handle null; closing still reports
// success.
Component FindNextComponent(Component, const ComponentDescription*) { return nullptr; }
ComponentInstance OpenComponent(Component) { return nullptr; }
OSErr CloseComponent(ComponentInstance) { return noErr; }
