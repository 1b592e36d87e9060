// A colour as the layer's controls and templates take it: red, green and blue, 0 to 255 each.
#pragma once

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
