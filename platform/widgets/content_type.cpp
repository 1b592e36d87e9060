#include "platform/widgets/content_type.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QString>

std::string ContentDescription(std::string_view type) {
  const QMimeType found = QMimeDatabase().mimeTypeForName(
      QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())));
  if (!found.isValid() || found.isDefault()) return {};
  return found.comment().toStdString();
}
