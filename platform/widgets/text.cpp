/*
 * Converts text between the locale's 8-bit encoding and QString, and reads or sets it on a widget
 * according to the widget's kind. TemplateText is the base of MnemonicText, so translation comes
 * before the marks are turned. CopyText and RemoveCarriageReturns work on raw bytes in the
 * caller's buffer.
 */
#include "platform/widgets/text.h"

#include "platform/widgets/translation.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QWidget>

#include <algorithm>
#include <cstring>

QString FromText(const char* text) {
  return text ? QString::fromLocal8Bit(text) : QString();
}

QByteArray ToText(const QString& text) {
  return text.toLocal8Bit();
}

std::string SizeText(std::uint64_t bytes) {
  return ToText(QLocale().formattedDataSize(static_cast<qint64>(bytes), 1, QLocale::DataSizeIecFormat))
      .toStdString();
}

QString TemplateText(const char* text, const char* context) {
  return context ? TranslatedText(context, text) : FromText(text);
}

QString MnemonicText(const char* text, const char* context) {
  QString result;
  for (QChar c : TemplateText(text, context)) {
    // Translators keep the "~" in their text, since it is turned only now: "~Save & Exit" becomes
    // "&Save && Exit", where Qt shows the doubled sign as one.
    if (c == u'~')
      result += u'&';
    else if (c == u'&')
      result += u"&&";
    else
      result += c;
  }
  return result;
}

int CopyText(const QByteArray& text, char* buffer, int size) {
  if (!buffer || size < 1) return 0;
  qsizetype length = std::min<qsizetype>(text.size(), size - 1);
  // A UTF-8 continuation byte (10xxxxxx) just past the cut means the cut splits a character:
  // step back to the character's first byte so that the copy stays valid text.
  if (length < text.size()) {
    // With "aé" (61 C3 A9) and size 3, length starts at 2, where A9 continues a character; it
    // drops to 1, and only "a" is copied.
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
      --length;
  }
  std::memcpy(buffer, text.constData(), static_cast<std::size_t>(length));
  buffer[length] = '\0';
  return static_cast<int>(length);
}

// Works in place: the write position never passes the read position, so no second buffer is
// needed.
int RemoveCarriageReturns(char* text) {
  char* out = text;
  for (const char* in = text; *in; ++in) {
    if (*in != '\r') *out++ = *in;
  }
  *out = '\0';
  return static_cast<int>(out - text);
}

QString WidgetText(const QWidget& widget) {
  // Comes first because a label or button can itself be a window, and then its title counts.
  if (widget.isWindow()) return widget.windowTitle();
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (auto* edit = qobject_cast<const QLineEdit*>(&widget)) return edit->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  return {};
}

void SetWidgetText(QWidget& widget, const QString& text) {
  if (widget.isWindow())
    widget.setWindowTitle(text);
  else if (auto* label = qobject_cast<QLabel*>(&widget))
    label->setText(text);
  else if (auto* edit = qobject_cast<QLineEdit*>(&widget))
    edit->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
    button->setText(text);
}
