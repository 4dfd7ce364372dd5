// Results of the SVG reader and of its value, style, path, gradient and image readers.
#pragma once

namespace dwsvgparser {

enum SvgStatus : int {
  Success = 0,
  NoMemory = 1,
  IoError = 2,
  FileNotFound = 3,
  InvalidValue = 4,    // an enumerated attribute outside its set
  InvalidCall = 5,
  ParseError = 6,      // a malformed value, path, colour, transform, image reference or XML
  NotClipPath = 7,     // a clip-path reference names nothing or something else
  ArgsExhausted = 1001,
  UnknownElement = 1002,  // makes an element transparent; also a kind the walk cannot draw
  AttributeNotFound = 1003,
  ImageNotPng = 1004,
  ImageNotJpeg = 1005,
};

}  // namespace dwsvgparser
