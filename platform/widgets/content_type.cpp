#include "platform/widgets/content_type.h"

#include <QByteArray>
#include <QMimeDatabase>
#include <QMimeType>

std::string ContentSuffix(std::span<const std::uint8_t> head) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(head.data()),
                                                   static_cast<qsizetype>(head.size()));
  return QMimeDatabase().mimeTypeForData(bytes).preferredSuffix().toStdString();
}
