#include "platform/widgets/clipboard.h"

#include "platform/widgets/text.h"
#include "platform/widgets/x_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace {

const QString kUtf8Text = QStringLiteral("text/plain;charset=utf-8");

// Another program's text on X, which the program reads itself.
bool ReadsForItself(QClipboard* clipboard) {
  return QGuiApplication::platformName() == QLatin1String("xcb") && !clipboard->ownsClipboard();
}

} // namespace

TTransferData ReadClipboard(std::uint64_t textLimit) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
  TTransferData taken;
  if (!data) return taken;
  for (const QString& format : data->formats())
    taken.Formats.push_back(format.toStdString());
  TakeLinks(data, taken);
  taken.HasText = data->hasText();
  // Files and links go first and alone: their text, the links again, is not read.
  if (!taken.Files.empty() || !taken.OtherLinks.empty() || !taken.HasText) return taken;
  if (ReadsForItself(clipboard)) {
    const XClipboardResult read = ReadXClipboardText(
        textLimit,
        // Room reserved for a text whose owner names no size (xclip names none) is taken from
        // the system only as the text fills it, and the text is never moved as it grows.
        [&taken, textLimit](std::uint64_t size) {
          taken.Text.reserve(
              static_cast<std::size_t>(size > 0 ? std::min(size, textLimit) : textLimit));
        },
        [&taken](std::string_view piece) {
          taken.Text.append(piece);
          return true;
        });
    if (read == XClipboardResult::Whole) return taken;
    std::string().swap(taken.Text);
    if (read == XClipboardResult::TooLarge) {
      taken.TextTooLarge = true;
      return taken;
    }
    if (read == XClipboardResult::NoText) {
      taken.HasText = false;
      return taken;
    }
  }
  // Qt reads the text whole; offered as UTF-8 bytes (as Wayland's programs offer it), it is
  // taken as it came, not converted on the way, and given up at once when it is too large.
  const QByteArray text =
      data->hasFormat(kUtf8Text) ? data->data(kUtf8Text) : ToText(data->text());
  if (static_cast<std::uint64_t>(text.size()) > textLimit) {
    taken.TextTooLarge = true;
    return taken;
  }
  taken.Text.assign(text.constData(), static_cast<std::size_t>(text.size()));
  return taken;
}

bool CopyClipboardText(const std::function<bool(std::string_view piece)>& write) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return false;
  if (ReadsForItself(clipboard)) {
    const XClipboardResult read = ReadXClipboardText(
        ~std::uint64_t{0}, [](std::uint64_t) {}, write);
    if (read != XClipboardResult::Unavailable) return read == XClipboardResult::Whole;
  }
  const QMimeData* data = clipboard->mimeData(QClipboard::Clipboard);
  if (!data || !data->hasText()) return false;
  const QByteArray text =
      data->hasFormat(kUtf8Text) ? data->data(kUtf8Text) : ToText(data->text());
  return write({text.constData(), static_cast<std::size_t>(text.size())});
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
