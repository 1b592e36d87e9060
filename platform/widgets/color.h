// A colour as the layer's controls and templates take it: red, green and blue, 0 to 255 each.
#pragma once

#include <cmath>
#include <cstdint>

struct TColor {
  std::uint8_t R = 0;
  std::uint8_t G = 0;
  std::uint8_t B = 0;

  constexpr TColor() = default;
  constexpr TColor(int r, int g, int b)
      : R(static_cast<std::uint8_t>(r)), G(static_cast<std::uint8_t>(g)),
        B(static_cast<std::uint8_t>(b)) {}

  // 0x00RRGGBB, the form the dialog templates store colours in.
  constexpr std::uint32_t Rgb() const { return (std::uint32_t{R} << 16) | (G << 8) | B; }
  static constexpr TColor FromRgb(std::uint32_t rgb) {
    return TColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
  }
  friend constexpr bool operator==(TColor, TColor) = default;
};

// How well text of one colour reads on the other, as screens show them: the ratio of their
// relative luminances (each plus 0.05), from 1 for the same colour to 21 for black on white.
inline double Contrast(TColor a, TColor b) {
  auto luminance = [](TColor c) {
    auto linear = [](std::uint8_t channel) {
      const double v = channel / 255.0;
      return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.R) + 0.7152 * linear(c.G) + 0.0722 * linear(c.B);
  };
  const double la = luminance(a) + 0.05;
  const double lb = luminance(b) + 0.05;
  return la > lb ? la / lb : lb / la;
}

// Black or white, whichever reads better on `background`: black on white and on red, white on
// blue and on a dark grey.
inline TColor InkOn(TColor background) {
  const TColor black(0, 0, 0);
  const TColor white(255, 255, 255);
  return Contrast(black, background) >= Contrast(white, background) ? black : white;
}
