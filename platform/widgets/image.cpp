#include "platform/widgets/image.h"

#include "platform/widgets/image_data.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>

TImage TImage::Read(std::span<const std::uint8_t> bytes, int fitWidth, int fitHeight) {
  QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  if (!reader.canRead()) return {};
  const QByteArray format = reader.format();
  const bool drawing = format == "svg" || format == "svgz";
  const QSize fit(std::max(1, fitWidth), std::max(1, fitHeight));
  QSize own = reader.size();
  if (own.isValid() && !own.isEmpty()) {
    if (drawing || own.width() > fit.width() || own.height() > fit.height())
      reader.setScaledSize(own.scaled(fit, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
  }
  QImage shown = reader.read();
  if (shown.isNull()) return {};
  if (!own.isValid() || own.isEmpty()) own = shown.size();
  // A small image grows by whole times with no smoothing, so that its pixels stay sharp.
  const int times = std::min(fit.width() / shown.width(), fit.height() / shown.height());
  if (!drawing && times > 1)
    shown = shown.scaled(shown.size() * times, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  auto read = std::make_shared<TImageData>();
  read->Shown = std::move(shown);
  read->OwnSize = own;
  read->Format = format.toUpper().toStdString();
  TImage image;
  image.Data = std::move(read);
  return image;
}

int TImage::Width() const {
  return Data ? Data->OwnSize.width() : 0;
}

int TImage::Height() const {
  return Data ? Data->OwnSize.height() : 0;
}

std::string TImage::Format() const {
  return Data ? Data->Format : std::string();
}
