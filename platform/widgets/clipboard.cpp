#include "platform/widgets/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

TTransferData ReadClipboard() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return ReadTransferData(clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr);
}

// The text is held once, as the locale's UTF-8 bytes, which Qt offers as plain text in every
// form that programs ask for; a Base64 text of tens of megabytes is not copied again.
void PutTextOnClipboard(const std::string& text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"),
                QByteArray(text.data(), static_cast<qsizetype>(text.size())));
  clipboard->setMimeData(data, QClipboard::Clipboard);
}

void PutTextOnClipboard(TClipboardText text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  auto* data = new QMimeData;
  data->setData(QStringLiteral("text/plain"), std::move(text.Bytes));
  clipboard->setMimeData(data, QClipboard::Clipboard);
}
