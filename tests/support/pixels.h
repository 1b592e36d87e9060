// Reading colours off rendered widgets the way a reader's eye does: how well one colour stands
// out from another, and the text drawn over a known background. Also a dark theme's palette.
#pragma once

#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>

#include <cmath>

namespace kestravo::test {

// The contrast ratio of two colours as the web's accessibility guidelines define it: 1 for the
// same colour, 21 for black on white; 4.5 is enough for body text.
inline double ContrastRatio(const QColor& a, const QColor& b) {
  auto luminance = [](const QColor& c) {
    auto linear = [](double v) {
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
  };
  const double la = luminance(a) + 0.05;
  const double lb = luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

// The colour inside `area` that stands out most from `background`: the core of any text drawn
// there, or the background itself when nothing is.
inline QColor StrongestInk(const QImage& image, const QRect& area, const QColor& background) {
  QColor strongest = background;
  double best = 1.0;
  const QRect inside = area.intersected(image.rect());
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const double contrast = ContrastRatio(pixel, background);
      if (contrast > best) {
        best = contrast;
        strongest = pixel;
      }
    }
  }
  return strongest;
}

// The palettes of a light and a dark desktop theme.
inline QPalette LightPalette() {
  QPalette palette(QColor(0xEF, 0xEF, 0xEF));
  palette.setColor(QPalette::WindowText, Qt::black);
  palette.setColor(QPalette::ButtonText, Qt::black);
  palette.setColor(QPalette::Text, Qt::black);
  return palette;
}

inline QPalette DarkPalette() {
  QPalette palette(QColor(0x35, 0x35, 0x35), QColor(0x2B, 0x2B, 0x2B));
  palette.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
  palette.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
  palette.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
  palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
  return palette;
}

} // namespace kestravo::test
