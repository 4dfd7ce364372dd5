// The platform's media framework: picture files opened as timed movies, frames drawn into offscreen
// worlds of 32-bit A, R, G, B pixels. Decoding stands on gdk-pixbuf. Only kinds identified by their
// content are opened (PNM, TGA, ICO, ANI, ICNS, XPM, XBM, QTIF); everything else, vector kinds
// included, is refused before a decoder sees it. Animations are timed frames; no source carries sound,
// so no sound exporter exists. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/Files.h"

using TimeValue = std::int32_t;
using TimeScale = std::int32_t;
using Fixed = std::int32_t;  // 16.16

inline constexpr OSErr invalidMovie = -2010;
inline constexpr OSErr movieTooLarge = -2041;    // refused by the caller's size check
inline constexpr OSErr cantFindHandler = -2048;  // content of no kind this layer opens

constexpr OSType MovieFourCC(const char (&code)[5]) {
  return static_cast<OSType>(static_cast<unsigned char>(code[0])) << 24 |
         static_cast<OSType>(static_cast<unsigned char>(code[1])) << 16 |
         static_cast<OSType>(static_cast<unsigned char>(code[2])) << 8 | static_cast<unsigned char>(code[3]);
}

constexpr std::int8_t fsRdPerm = 1;
constexpr short newMovieActive = 1;
constexpr long movieTrackMediaType = 1;
constexpr long movieTrackCharacteristic = 2;
constexpr short nextTimeMediaSample = 1;
constexpr short nextTimeEdgeOK = 0x4000;

struct MovieRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

// The used part of a video sample description.
struct ImageDescription {
  std::int32_t size = 0;
  OSType cType = 0;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t depth = 0;
  char name[32] = {};
};

struct ComponentDescription {
  OSType componentType = 0;
  OSType componentSubType = 0;
  OSType componentManufacturer = 0;
  std::uint32_t componentFlags = 0;
  std::uint32_t componentFlagsMask = 0;
};

struct MovieRecord;
struct MovieTrackRecord;
struct GWorldRecord;
struct ComponentRecord;
using Movie = MovieRecord*;
using Track = MovieTrackRecord*;
using Media = MovieTrackRecord*;
using GWorldPtr = GWorldRecord*;
using PixMapHandle = GWorldRecord*;
using GDHandle = void*;
using Component = ComponentRecord*;
using ComponentInstance = ComponentRecord*;

// Whether a picture of this size may be held; asked before any pixel buffer is made from a size
// the file declares.
using MovieSizeCheck = bool (*)(std::int64_t width, std::int64_t height, int bitsPerPixel);

// Counted: every EnterMovies is paired with one ExitMovies.
OSErr EnterMovies();
void ExitMovies();
OSErr GetMoviesError();

// Reads the file for one NewMovieFromFile; files above 256 MiB are refused.
OSErr OpenMovieFile(const char* path, short* refNum, std::int8_t permission);
OSErr CloseMovieFile(short refNum);
// Identifies the content, checks its declared size with sizeCheck (none: no check) and decodes every
// frame. The movie's box is the first frame's size at the origin; its time scale 600.
OSErr NewMovieFromFile(Movie* movie, short refNum, short* resId, const char* resName, short flags,
                       MovieSizeCheck sizeCheck);
void SetMovieProgressProc(Movie movie, void* proc, long refCon);
void DisposeMovie(Movie movie);

void GetMovieBox(Movie movie, MovieRect* box);
void SetMovieBox(Movie movie, const MovieRect* box);
TimeValue GetMovieDuration(Movie movie);
void SetMovieTimeScale(Movie movie, TimeScale scale);  // scales of 0 or less are ignored
TimeScale GetMovieTimeScale(Movie movie);
void SetMovieTimeValue(Movie movie, TimeValue time);
TimeValue GetMovieTime(Movie movie, void* timeRecord);
void SetMovieActive(Movie movie, bool active);

// Tracks count from 1. Every movie has one video track ('vide', characteristics 'eyes' and 'vfrr').
long GetMovieTrackCount(Movie movie);
Track GetMovieIndTrack(Movie movie, long index);
Track GetMovieIndTrackType(Movie movie, long index, OSType typeOrCharacteristic, long flags);
Media GetTrackMedia(Track track);
void GetMediaHandlerDescription(Media media, OSType* mediaType, char* creatorName, OSType* creatorManufacturer);
bool MediaHasCharacteristic(Media media, OSType characteristic);
TimeScale GetMediaTimeScale(Media media);
TimeValue GetMediaDuration(Media media);
long GetMediaSampleCount(Media media);
// Index 1 only; other indexes leave the description cleared.
void GetMediaSampleDescription(Media media, long index, ImageDescription* description);
OSErr MediaGetPublicInfo(Media media, OSType selector, void* info, long* size);
// The start of the next frame after time (at time with nextTimeEdgeOK); -1 when none follows.
void GetMovieNextInterestingTime(Movie movie, short flags, short mediaTypeCount, const OSType* mediaTypes,
                                 TimeValue time, Fixed rate, TimeValue* interestingTime,
                                 TimeValue* interestingDuration);

// Offscreen worlds of 32-bit A, R, G, B pixels, cleared to 0. Only depth 32 is made.
OSErr NewGWorld(GWorldPtr* world, short depth, const MovieRect* bounds, void* colorTable, GDHandle device,
                long flags);
void DisposeGWorld(GWorldPtr world);
void GetGWorld(GWorldPtr* world, GDHandle* device);
void SetGWorld(GWorldPtr world, GDHandle device);
GDHandle GetGWorldDevice(GWorldPtr world);
PixMapHandle GetGWorldPixMap(GWorldPtr world);
bool LockPixels(PixMapHandle pixMap);
void UnlockPixels(PixMapHandle pixMap);
long GetPixRowBytes(PixMapHandle pixMap);
char* GetPixBaseAddr(PixMapHandle pixMap);

// The world an active movie draws into; the frame at the movie time is scaled to the box and drawn
// at the box's place (clipped to the world) by UpdateMovie and MoviesTask.
void SetMovieGWorld(Movie movie, GWorldPtr world, GDHandle device);
void GetMovieGWorld(Movie movie, GWorldPtr* world, GDHandle* device);
OSErr UpdateMovie(Movie movie);
void MoviesTask(Movie movie, long milliseconds);

// No sound exporter is installed: none is found.
Component FindNextComponent(Component after, const ComponentDescription* description);
ComponentInstance OpenComponent(Component component);
OSErr CloseComponent(ComponentInstance instance);

namespace kolt::platform {

// The kinds NewMovieFromFile opens.
enum class MovieKind { kNone, kPnm, kTga, kIco, kAni, kIcns, kXpm, kXbm, kQtif };

// The kind of the content; kNone for anything else. Width and height receive the size the content
// declares where it declares one in its header (else 0).
MovieKind IdentifyMovieContent(const unsigned char* data, std::size_t size, std::int64_t* width,
                               std::int64_t* height);

// True when a PNM's data after its header are long enough for the raster the header declares (at
// least one byte per sample in the text forms); false for a cut file or one that is no PNM.
bool PnmDataCoverRaster(const unsigned char* data, std::size_t size);

}  // namespace kolt::platform
