#include "platform/widgets/content_type.h"

#include "platform/mime/media_type.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

std::string ContentDescription(std::string_view type) {
  const QMimeType found = QMimeDatabase().mimeTypeForName(
      QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())));
  if (!found.isValid() || found.isDefault()) return {};
  return found.comment().toStdString();
}

ContentType ContentTypeOf(std::span<const std::uint8_t> bytes) {
  std::string type = kestravo::mime::MediaTypeOf(
      {}, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  // Even the octet stream is described here ("unknown"), as the pane shows it.
  const QMimeType found = QMimeDatabase().mimeTypeForName(QString::fromStdString(type));
  return {std::move(type), found.isValid() ? found.comment().toStdString() : std::string()};
}

std::string MediaTypeSuffix(std::string_view type) {
  return kestravo::mime::MediaTypeSuffix(type);
}
