// TGauge: a horizontal progress bar painted by the layer. The filled part runs from the left in
// the bar colour, the rest shows the button-face colour, and the label (the title with the value
// put in for "%d", so "%d%" reads "7%") stands centred over both, in black or white over the bar
// (whichever reads better on its colour) and in the button-text colour over the rest, so that
// it reads in light and dark themes alike. SetValue may be called from any thread and never
// waits: it stores the clamped value and, only when that changed, asks the window thread for a
// repaint. Everything else runs on the window thread.
#pragma once

#include "platform/widgets/color.h"
#include "platform/widgets/control.h"

#include <atomic>
#include <cstdint>
#include <string>

class QPainter;

class TGauge : public TControl {
public:
  // x and y in pixels from the parent's top-left corner; h grows where the label needs more.
  // Range 0 to 100, value 0, blue bar.
  TGauge(TWindow* parent, const char* title, int id, int x, int y, int w, int h);

  // A maximum not above the minimum becomes minimum + 1.
  void SetRange(int minimum, int maximum);
  void GetRange(int& minimum, int& maximum) const;
  // Any thread. Clamps to the range; repaints only when the clamped value differs.
  void SetValue(int value);
  int GetValue() const { return Value.load(std::memory_order_relaxed); }
  void SetColor(TColor color);
  TColor GetColor() const { return BarColor; }

  // The label for the current value.
  std::string GetLabel() const;
  // Paints done so far, so that a caller can see what a change cost.
  int GetPaintCount() const { return PaintCount.load(std::memory_order_relaxed); }

  // Paints the gauge over width by height pixels; the widget's paint event calls it.
  void Paint(QPainter& painter, int width, int height);

protected:
  QWidget* CreateControlWidget(QWidget* parentWidget) override;
  // A gauge is never lower than its label at the font in use, with its border: it grows down.
  void SetupWindow() override;
  bool HandleEvent(QEvent* event) override;

private:
  void RequestRepaint();

  std::atomic<std::uint64_t> Range; // minimum in the high half, maximum in the low half
  std::atomic<int> Value{0};
  std::atomic<bool> RepaintPending{false};
  std::atomic<int> PaintCount{0};
  TColor BarColor{0, 0, 255};
};

// The label of a gauge: "%d" in `title` becomes the value in decimal, "%%" a percent sign, and
// any other "%" stands for itself.
std::string FormatGaugeLabel(const std::string& title, int value);
