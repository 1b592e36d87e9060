// The layer's texts: the program holds zero-terminated 8-bit strings in the locale's encoding
// (UTF-8 here), Qt holds QString. These helpers convert between the two, turn the "~" mnemonic
// marks of menu and button texts into Qt's "&", and read and write the text a widget shows.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>

class QWidget;

// A null pointer gives the empty string.
QString FromText(const char* text);
QByteArray ToText(const QString& text);

// "~" marks the next character as the mnemonic; a literal "&" is kept as one. With a context,
// the text is translated first.
QString MnemonicText(const char* text, const char* context = nullptr);

// The text translated in the context, or as it is without one.
QString TemplateText(const char* text, const char* context);

// Copies at most size - 1 bytes of `text` and a terminator into `buffer`, never splitting a
// multi-byte character, and returns the number of bytes copied. Nothing is written when size < 1.
int CopyText(const QByteArray& text, char* buffer, int size);

// A size as the user reads it, in the session's language: "512 bytes", "1.2 MiB".
std::string SizeText(std::uint64_t bytes);

// Removes every carriage return from a zero-terminated string; returns its new length.
int RemoveCarriageReturns(char* text);

// The text a widget shows: a window's title, a label's or an entry field's text, a button's
// label. Other widgets have none.
QString WidgetText(const QWidget& widget);
void SetWidgetText(QWidget& widget, const QString& text);
