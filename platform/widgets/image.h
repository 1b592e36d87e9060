// TImage: an image read from bytes in memory, in any format that the installed Qt image plugins
// read (PNG, JPEG, GIF, BMP, SVG, WebP, ...), kept at the size it is to be shown at. Reading may
// run on any thread, so that a large image never holds up a window; a TImage is a value that
// may be handed from one thread to another. TPicture (picture.h) shows one.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

struct TImageData;

class TImage {
public:
  // No image.
  TImage() = default;

  // Reads `bytes` as an image scaled to fit within `fitWidth` by `fitHeight` pixels, its shape
  // kept: one larger is made smaller, one smaller grows by whole times (each pixel a square of
  // pixels, so that a small icon stays sharp), a drawing (SVG) is drawn at the size that fits.
  // No image when the bytes are none that a plugin reads, or when it is larger than the readers
  // allow (an image that would take hundreds of megabytes to hold).
  static TImage Read(std::span<const std::uint8_t> bytes, int fitWidth, int fitHeight);

  bool IsNull() const { return !Data; }
  // The image's own size in pixels, before scaling.
  int Width() const;
  int Height() const;
  // The format as its reader names it, in capitals: "PNG", "JPEG", "SVG".
  std::string Format() const;

private:
  friend class TPicture;
  std::shared_ptr<const TImageData> Data;
};
