// What a TImage holds, for the layer's own use: the image as it is shown, its own size and its
// format's name.
#pragma once

#include <QImage>
#include <QSize>

#include <string>

struct TImageData {
  QImage Shown;
  QSize OwnSize;
  std::string Format;
};
