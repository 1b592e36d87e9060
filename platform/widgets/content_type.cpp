#include "platform/widgets/content_type.h"

#include <QByteArray>
#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>

std::string ContentSuffix(std::span<const std::uint8_t> head) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(head.data()),
                                                   static_cast<qsizetype>(head.size()));
  return QMimeDatabase().mimeTypeForData(bytes).preferredSuffix().toStdString();
}

ContentType ContentTypeOf(std::span<const std::uint8_t> bytes) {
  const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(bytes.size()));
  const QMimeType type = QMimeDatabase().mimeTypeForData(data);
  return {type.name().toStdString(), type.comment().toStdString()};
}

std::string ContentDescriptionOfFile(const std::string& path) {
  const QMimeType type = QMimeDatabase().mimeTypeForFile(QFile::decodeName(path.c_str()));
  if (type.isDefault()) return {};
  return type.comment().toStdString();
}

std::string MediaTypeOfFile(const std::string& path) {
  return QMimeDatabase().mimeTypeForFile(QFile::decodeName(path.c_str())).name().toStdString();
}

std::string MediaTypeSuffix(std::string_view type) {
  const QMimeType found = QMimeDatabase().mimeTypeForName(
      QString::fromUtf8(type.data(), static_cast<qsizetype>(type.size())).trimmed().toLower());
  return found.isValid() ? found.preferredSuffix().toStdString() : std::string();
}
