/*
 * Wraps one movie handle of the media framework and answers size, time, track and frame queries
 * from it. Open replaces the handle, and most queries pass it straight on, so a movie must be open
 * before they are used. Times and durations are in movie ticks, whose length is set by the movie's
 * time scale. RenderToImage draws a frame into a temporary offscreen world and copies the wanted
 * part out in the program's byte order. It also changes the movie's box and current time, which
 * later calls will see.
 */
#include "raster/importers/CDW_MediaImporterQuickTime.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "base/image/ImageLimits.h"

namespace {

// Handed to NewMovieFromFile as a callback, so the framework can apply the program's own image
// limits while opening.
bool QuickTimeSizeAllowed(std::int64_t width, std::int64_t height, int bitsPerPixel) {
  return IsImageSizeAllowed(width, height, bitsPerPixel);
}

}  // namespace

CDW_MediaImporterQuickTime::CDW_MediaImporterQuickTime() : CDW_MediaImporter(kKindQuickTime) { EnterMovies(); }

// The exporter and the movie must be released before ExitMovies, which balances the EnterMovies of
// the constructor.
CDW_MediaImporterQuickTime::~CDW_MediaImporterQuickTime() {
  if (movie_.soundExporter) CloseComponent(movie_.soundExporter);
  if (movie_.movie) {
    DisposeMovie(movie_.movie);
    GetMoviesError();
  }
  ExitMovies();
}

bool CDW_MediaImporterQuickTime::OpenMovie(const CDW_FilePath& path, TDW_QuickTimeMovie& record) {
  short refNum = 0;
  if (OpenMovieFile(path.GetPathText(kPathStylePOSIX).c_str(), &refNum, fsRdPerm) != noErr) return false;
  Movie movie = nullptr;
  const OSErr error = NewMovieFromFile(&movie, refNum, nullptr, nullptr, newMovieActive, QuickTimeSizeAllowed);
  // Closed before the result is tested, so the file does not stay open on failure either. The
  // record is written only on success.
  CloseMovieFile(refNum);
  if (error != noErr || !movie) return false;
  SetMovieProgressProc(movie, nullptr, 0);
  record.movie = movie;
  return true;
}

bool CDW_MediaImporterQuickTime::Open(const CDW_FilePath& path) {
  if (movie_.movie) DisposeMovie(movie_.movie);
  // Cleared at once because OpenMovie leaves the record alone on failure; otherwise the disposed
  // handle would stay in use.
  movie_.movie = nullptr;
  movie_.audioPosition = 0;
  if (!OpenMovie(path, movie_)) {
    status_ = 2;
    return false;
  }
  sourcePath_ = path;
  status_ = 0;
  return true;
}

bool CDW_MediaImporterQuickTime::CanOpen(const CDW_FilePath& path) {
  // A record of its own, so probing a path does not disturb the movie that is open.
  TDW_QuickTimeMovie probe;
  if (!OpenMovie(path, probe)) return false;
  DisposeMovie(probe.movie);
  return true;
}

void CDW_MediaImporterQuickTime::GetSize(std::int32_t& width, std::int32_t& height) const {
  MovieRect box;
  GetMovieBox(movie_.movie, &box);
  width = box.right - box.left;
  height = box.bottom - box.top;
}

void CDW_MediaImporterQuickTime::SetSize(std::int32_t width, std::int32_t height) {
  MovieRect box;
  GetMovieBox(movie_.movie, &box);
  // With left at 10, a width of 200 puts right at 210.
  box.right = box.left + width;
  box.bottom = box.top + height;
  SetMovieBox(movie_.movie, &box);
}

Track CDW_MediaImporterQuickTime::FindTrackOfType(OSType type, OSType other) const {
  const long count = GetMovieTrackCount(movie_.movie);
  // The framework counts tracks from 1. The first track in file order that matches either type
  // wins, so the order of the two arguments expresses no preference.
  for (long index = 1; index <= count; ++index) {
    Track track = GetMovieIndTrack(movie_.movie, index);
    OSType handler = 0;
    GetMediaHandlerDescription(GetTrackMedia(track), &handler, nullptr, nullptr);
    // The test for 0 keeps a track whose handler type stayed 0 from matching when no second type
    // was asked for.
    if (track && (handler == type || (other != 0 && handler == other))) return track;
  }
  return nullptr;
}

bool CDW_MediaImporterQuickTime::HasVideo() const {
  return FindTrackOfType(MovieFourCC("vide"), MovieFourCC("MPEG")) != nullptr;
}

bool CDW_MediaImporterQuickTime::HasAudio() const { return FindTrackOfType(MovieFourCC("soun"), 0) != nullptr; }

std::int32_t CDW_MediaImporterQuickTime::GetDuration() const { return GetMovieDuration(movie_.movie); }

void CDW_MediaImporterQuickTime::SetTicksPerSecond(std::int32_t ticks) { SetMovieTimeScale(movie_.movie, ticks); }

std::int32_t CDW_MediaImporterQuickTime::GetTicksPerSecond() const { return GetMovieTimeScale(movie_.movie); }

void CDW_MediaImporterQuickTime::SetTime(std::int32_t time) { SetMovieTimeValue(movie_.movie, time); }

std::int32_t CDW_MediaImporterQuickTime::GetTime() const { return GetMovieTime(movie_.movie, nullptr); }

std::int32_t CDW_MediaImporterQuickTime::GetDurationMilliseconds() const {
  const TimeScale scale = GetMovieTimeScale(movie_.movie);
  if (scale <= 0) return 0;
  // Computed in double so that long durations do not overflow on the way: 1500 ticks at scale 600
  // are 2500 ms. The int range ends at roughly 24.8 days.
  const double milliseconds = static_cast<double>(GetMovieDuration(movie_.movie)) / scale * 1000.0;
  // A very long animation is held at the int range rather than converted out of it.
  if (!(milliseconds < static_cast<double>(INT32_MAX))) return INT32_MAX;
  return milliseconds > 0 ? static_cast<std::int32_t>(milliseconds) : 0;
}

bool CDW_MediaImporterQuickTime::RenderToImage(std::int32_t time, CDW_Image& image, const TDW_PixelRect* rect,
                                               int depth) {
  if (!movie_.movie) return false;
  MovieRect box;
  GetMovieBox(movie_.movie, &box);
  const std::int32_t width = box.right - box.left, height = box.bottom - box.top;
  // With the box at the origin, frame pixel 0, 0 is also the first pixel of the offscreen world,
  // so the clipped area can index its rows directly.
  box = MovieRect{0, 0, width, height};
  SetMovieBox(movie_.movie, &box);
  // Checked at 32 bits whatever depth was asked for, because the offscreen world always has that
  // depth.
  if (!IsImageSizeAllowed(width, height, 32)) return false;
  TDW_PixelRect area{0, 0, width, height};
  if (rect) {
    // Clips to the frame: left -10 and right 50 on a frame 40 wide become 0 and 40. A rectangle
    // wholly outside gives a width or height of zero or less and is refused below.
    area.left = std::max(rect->left, 0);
    area.top = std::max(rect->top, 0);
    area.right = std::min(rect->right, width);
    area.bottom = std::min(rect->bottom, height);
  }
  if (area.Width() <= 0 || area.Height() <= 0) return false;

  GWorldPtr savedWorld = nullptr, movieWorld = nullptr;
  GDHandle savedDevice = nullptr, movieDevice = nullptr;
  // The current world and the movie's own world are remembered here and put back after the copy.
  // The return on a failed NewGWorld comes before either world is switched, so it has nothing to
  // restore.
  GetGWorld(&savedWorld, &savedDevice);
  GetMovieGWorld(movie_.movie, &movieWorld, &movieDevice);
  GWorldPtr world = nullptr;
  if (NewGWorld(&world, 32, &box, nullptr, nullptr, 0) != noErr || !world) return false;
  SetMovieActive(movie_.movie, true);
  SetMovieGWorld(movie_.movie, world, GetGWorldDevice(world));
  // World and time must be set before UpdateMovie marks the frame for drawing and MoviesTask draws
  // it. The movie stays at this time afterwards, so GetTime reports it.
  SetMovieTimeValue(movie_.movie, time);
  UpdateMovie(movie_.movie);
  MoviesTask(movie_.movie, 0);

  PixMapHandle pixMap = GetGWorldPixMap(world);
  LockPixels(pixMap);
  // Rows may be padded, so the copy steps by this value and not by width * 4.
  const std::size_t rowBytes = static_cast<std::size_t>(GetPixRowBytes(pixMap));
  const auto* frame = reinterpret_cast<const unsigned char*>(GetPixBaseAddr(pixMap));
  const std::size_t step = depth == 32 ? 4 : 3;
  // A failed allocation skips the copy but still passes through the clean-up below; false is
  // returned only after that.
  auto* buffer = new (std::nothrow)
      unsigned char[static_cast<std::size_t>(area.Width()) * static_cast<std::size_t>(area.Height()) * step];
  if (buffer) {
    unsigned char* out = buffer;
    for (int row = area.top; row < area.bottom; ++row) {
      const unsigned char* in = frame + static_cast<std::size_t>(row) * rowBytes + static_cast<std::size_t>(area.left) * 4;
      for (int column = area.left; column < area.right; ++column, in += 4, out += step) {
        // The world holds A, R, G, B. The bytes 255, 10, 20, 30 come out as 10, 20, 30, 255, or
        // without the last at 24 bits.
        out[0] = in[1];
        out[1] = in[2];
        out[2] = in[3];
        if (step == 4) out[3] = in[0];
      }
    }
  }
  UnlockPixels(pixMap);
  // The movie is pointed back at its own world before the offscreen one is disposed of, so it
  // never refers to a freed world.
  SetMovieGWorld(movie_.movie, movieWorld, movieDevice);
  DisposeGWorld(world);
  SetGWorld(savedWorld, savedDevice);
  if (!buffer) return false;
  return image.Create(area.Width(), area.Height(), static_cast<int>(step * 8), buffer, false);
}

bool CDW_MediaImporterQuickTime::SetAudioFormat(const TDW_MediaAudioFormat& format) {
  // Kept whatever the result, so GetAudioFormat returns this format even after a false from here.
  audioFormat_ = format;
  if (movie_.soundExporter) CloseComponent(movie_.soundExporter);
  const ComponentDescription wanted{MovieFourCC("spit"), 0, MovieFourCC("soun"), 8, 8};
  movie_.soundExporter = OpenComponent(FindNextComponent(nullptr, &wanted));
  // The framework offers no sound exporter: the sources have no sound to export.
  return movie_.soundExporter != nullptr;
}

bool CDW_MediaImporterQuickTime::GetAudioFormat(TDW_MediaAudioFormat& format) const {
  format = audioFormat_;
  return true;
}

unsigned char* CDW_MediaImporterQuickTime::ReadAudio(std::int32_t start, std::int32_t, std::int32_t& byteCount,
                                                     std::int32_t& nextTime) {
  byteCount = 0;
  Track sound = GetMovieIndTrackType(movie_.movie, 1, MovieFourCC("ears"), movieTrackCharacteristic);
  // The position moves only when a track with sound exists; otherwise nextTime repeats the old
  // position, with no bytes returned.
  if (sound) movie_.audioPosition = start;
  nextTime = movie_.audioPosition;
  return nullptr;  // no sound track or exporter exists to export from
}

// Tries sample count over media duration first, and counts the movie's video samples one by one
// only if that gives nothing. The result is 0 when neither way applies.
double CDW_MediaImporterQuickTime::FrameRate(Track video) const {
  double rate = 0.0;
  if (Track timed = GetMovieIndTrackType(movie_.movie, 1, MovieFourCC("vfrr"), movieTrackCharacteristic)) {
    Media media = GetTrackMedia(timed);
    const long samples = GetMediaSampleCount(media);
    const TimeValue duration = GetMediaDuration(media);
    if (!MediaHasCharacteristic(media, MovieFourCC("mpeg")) && samples > 0 && duration > 0) {
      // 48 samples over 1200 ticks at 600 ticks per second give 24 frames per second.
      rate = static_cast<double>(GetMediaTimeScale(media)) * samples / duration;
    }
  }
  const TimeScale scale = GetMovieTimeScale(movie_.movie);
  const TimeValue duration = GetMovieDuration(movie_.movie);
  if (rate != 0.0 || !video || scale <= 0 || duration <= 0) return rate;
  const OSType types[] = {MovieFourCC("vide")};
  long count = 0;
  TimeValue time = 0;
  // The edge flag lets the first search count a sample lying exactly at time 0. It is dropped
  // afterwards, because it would find the same sample again and the loop would not end.
  short flags = nextTimeMediaSample | nextTimeEdgeOK;
  for (;;) {
    // Preset to -1, so a search that sets no time also ends the loop.
    TimeValue next = -1;
    GetMovieNextInterestingTime(movie_.movie, flags, 1, types, time, 0, &next, nullptr);
    if (next < 0) break;
    ++count;
    time = next;
    flags = nextTimeMediaSample;
  }
  // 30 samples in 1200 ticks at scale 600 last 2 seconds, which makes 15.
  return count / (static_cast<double>(duration) / scale);
}

bool CDW_MediaImporterQuickTime::GetVideoInfo(TDW_MediaVideoInfo& info) const {
  if (!movie_.movie) return false;
  ImageDescription description;
  Track video = FindTrackOfType(MovieFourCC("MPEG"), MovieFourCC("vide"));
  OSType handler = 0;
  if (video) GetMediaHandlerDescription(GetTrackMedia(video), &handler, nullptr, nullptr);
  // An MPEG track takes its size from the movie box and a fixed name; other tracks are asked for
  // their first sample description. Without a video track, one with the visual characteristic
  // serves instead.
  if (video && handler == MovieFourCC("MPEG")) {
    MovieRect box;
    GetMovieBox(movie_.movie, &box);
    description.width = box.right - box.left;
    description.height = box.bottom - box.top;
    std::strncpy(description.name, "MPEG", sizeof description.name - 1);
  } else if (Track track = video ? video
                                 : GetMovieIndTrackType(movie_.movie, 1, MovieFourCC("eyes"), movieTrackCharacteristic)) {
    GetMediaSampleDescription(GetTrackMedia(track), 1, &description);
  } else {
    return false;
  }
  // Cleared only once a track is found, so a false return leaves the caller's record unchanged.
  info = TDW_MediaVideoInfo{};
  info.duration = GetDurationMilliseconds();
  info.frameRate = FrameRate(video);
  info.width = description.width;
  info.height = description.height;
  // QuickTime writes greyscale depths as 32 plus the bits: 40 means 8-bit grey and becomes 8.
  info.depth = description.depth > 32 ? description.depth - 32 : description.depth;
  // The name as far as its terminator, cut to fit; the rest of codecName stays zero.
  const std::size_t nameLength =
      strnlen(description.name, std::min(sizeof description.name, sizeof info.codecName - 1));
  std::memcpy(info.codecName, description.name, nameLength);
  return true;
}

bool CDW_MediaImporterQuickTime::GetAudioInfo(TDW_MediaAudioInfo&) const {
  // The framework's sources carry no sound track, so there is no sound description to report.
  return false;
}
