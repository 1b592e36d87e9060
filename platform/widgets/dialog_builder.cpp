#include "platform/widgets/dialog_builder.h"

#include "platform/widgets/color.h"
#include "platform/widgets/text.h"
#include "platform/widgets/text_field.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

constexpr const char* kItemIdProperty = "kestravoItemId";

// Dialogs use the system font, but no smaller than this: the templates were laid out for it,
// and the progress dialog's gauge, placed in pixels, fits its dialog only from this size on.
constexpr double kMinimumPointSize = 10.0;
constexpr int kMinCharWidth = 8;
constexpr int kMinCharHeight = 16;

// Rounds like a multiply-then-divide by hand: half a pixel and more goes up.
int Scale(int units, int base, int divisor) {
  long long scaled = static_cast<long long>(units) * base;
  return static_cast<int>((scaled + divisor / 2) / divisor);
}

QColor ToQColor(std::uint32_t rgb) {
  return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

Qt::WindowFlags FrameFlags(const DialogItem& frame, Qt::WindowFlags type) {
  Qt::WindowFlags flags = type | Qt::CustomizeWindowHint;
  if (frame.Style & kFrameTitleBar) flags |= Qt::WindowTitleHint;
  if (frame.Style & kFrameSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  if (frame.Style & (kFrameThinBorder | kFrameDialogBorder))
    flags |= Qt::MSWindowsFixedSizeDialogHint;
  return flags;
}

QWidget* MakeItem(const DialogItem& item, const char* context, QWidget& frame,
                  const std::function<void(int)>& onCommand) {
  switch (item.Class) {
  case DialogClass::Static: {
    // A "~" marks the mnemonic that takes the user to the field the text names.
    const bool mnemonic = item.Text != nullptr && std::strchr(item.Text, '~') != nullptr;
    auto* label = new QLabel(
        mnemonic ? MnemonicText(item.Text, context) : TemplateText(item.Text, context), &frame);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(((item.Style & kTextCentred) ? Qt::AlignHCenter : Qt::AlignLeft) |
                        Qt::AlignVCenter);
    if (item.Style & kTextSelectable) label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
  }
  case DialogClass::Button: {
    auto* button = new QPushButton(MnemonicText(item.Text, context), &frame);
    if (item.Style & kButtonDefault) button->setDefault(true);
    const int id = item.Id;
    QObject::connect(button, &QPushButton::clicked, button, [onCommand, id] { onCommand(id); });
    if (item.Style & kButtonHelp) {
      auto* f1 = new QShortcut(QKeySequence::HelpContents, &frame);
      QObject::connect(f1, &QShortcut::activated, button, [button] { button->click(); });
    }
    if (item.Shortcut) {
      auto* key = new QShortcut(QKeySequence(FromText(item.Shortcut), QKeySequence::PortableText),
                                &frame);
      // A disabled button is not pressed by its key either.
      QObject::connect(key, &QShortcut::activated, button, [button] {
        if (button->isEnabled()) button->click();
      });
    }
    return button;
  }
  case DialogClass::EntryField:
    return new QLineEdit(FromText(item.Text), &frame);
  case DialogClass::TextField: {
    auto* field = static_cast<QPlainTextEdit*>(MakeTextFieldWidget(&frame));
    field->setPlainText(FromText(item.Text));
    field->setReadOnly((item.Style & kFieldReadOnly) != 0);
    // Tab goes on to the next item, as in every other field of a dialog.
    field->setTabChangesFocus(true);
    if (item.Style & kFieldFixedFont) {
      QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
      fixed.setPointSizeF(frame.font().pointSizeF());
      field->setFont(fixed);
    }
    return field;
  }
  case DialogClass::ComboBox:
    return new QComboBox(&frame);
  case DialogClass::Picture: {
    auto* picture = new QLabel(&frame);
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameShape(QFrame::StyledPanel);
    return picture;
  }
  case DialogClass::Frame:
    break;
  }
  throw std::logic_error("A dialog template holds a frame among its items");
}

} // namespace

DialogUnits::DialogUnits(const QFont& font) {
  QFontMetrics metrics(font);
  // The layouts were drawn for a system font of 8 by 16 pixels: a dialog unit is never smaller
  // than the 2 pixels it was there, so that items placed in pixels (the gauge) still fit.
  CharWidth = std::max(kMinCharWidth, metrics.averageCharWidth());
  CharHeight = std::max(kMinCharHeight, metrics.height());
}

int DialogUnits::ToPixelsX(int units) const {
  return Scale(units, CharWidth, 4);
}

int DialogUnits::ToPixelsY(int units) const {
  return Scale(units, CharHeight, 8);
}

QPoint DialogUnits::Offset(const DialogItem& frame) const {
  return {ToPixelsX(frame.X), ToPixelsY(frame.Y)};
}

QRect DialogUnits::Place(int x, int y, int cx, int cy, int parentHeight) const {
  int left = ToPixelsX(x);
  int right = ToPixelsX(x + cx);
  int top = parentHeight - ToPixelsY(y + cy);
  int bottom = parentHeight - ToPixelsY(y);
  return QRect(left, top, right - left, bottom - top);
}

void BuildDialog(const DialogTemplate& dialogTemplate, QWidget& frame,
                 const std::function<void(int id)>& onCommand) {
  const DialogItem& frameItem = dialogTemplate.Frame();
  frame.setWindowFlags(FrameFlags(frameItem, frame.windowFlags() & Qt::WindowType_Mask));
  frame.setWindowTitle(TemplateText(frameItem.Text, dialogTemplate.Context));
  if (frameItem.Background != kNoColour) {
    QPalette palette = frame.palette();
    palette.setColor(QPalette::Window, ToQColor(frameItem.Background));
    // The text on a colour of the dialog's own does not take the system's text colour, which
    // goes with the system's background (light text on a dark theme would vanish on white).
    palette.setColor(QPalette::WindowText,
                     ToQColor(InkOn(TColor::FromRgb(frameItem.Background)).Rgb()));
    frame.setPalette(palette);
    frame.setAutoFillBackground(true);
  }

  QFont font = frame.font();
  if (font.pointSizeF() > 0 && font.pointSizeF() < kMinimumPointSize) {
    font.setPointSizeF(kMinimumPointSize);
    frame.setFont(font);
  }
  DialogUnits units(frame.font());
  // The frame's size comes straight from its own units, so that its items, placed from its
  // lower-left corner, use the same height.
  const QSize size(units.ToPixelsX(frameItem.Cx), units.ToPixelsY(frameItem.Cy));
  frame.setFixedSize(size);

  for (const DialogItem& item : dialogTemplate.Items.subspan(1)) {
    QWidget* widget = MakeItem(item, dialogTemplate.Context, frame, onCommand);
    widget->setProperty(kItemIdProperty, item.Id);
    widget->setGeometry(units.Place(item.X, item.Y, item.Cx, item.Cy, size.height()));
    if (item.Foreground != kNoColour) {
      QPalette palette = widget->palette();
      palette.setColor(QPalette::WindowText, ToQColor(item.Foreground));
      palette.setColor(QPalette::Text, ToQColor(item.Foreground));
      widget->setPalette(palette);
    }
  }
}

QWidget* FindDialogItem(const QWidget& dialog, int id) {
  for (QWidget* child : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QVariant itemId = child->property(kItemIdProperty);
    if (itemId.isValid() && itemId.toInt() == id) return child;
  }
  return nullptr;
}
