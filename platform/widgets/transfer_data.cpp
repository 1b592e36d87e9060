#include "platform/widgets/transfer_data.h"

#include "platform/widgets/text.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  // Asked for only when offered: an owner that answers every request with its text would send
  // all of it again.
  if (!data || !data->hasUrls()) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

void TakeLinks(const QMimeData* data, TTransferData& taken) {
  if (!data || !data->hasUrls()) return;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile())
      taken.Files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    // A data: URI holds its data in itself: its text is what it carries.
    else if (url.scheme() != "data")
      taken.OtherLinks.push_back(ToText(url.toDisplayString()).toStdString());
  }
}

TTransferData ReadTransferData(const QMimeData* data) {
  TTransferData taken;
  if (!data) return taken;
  TakeLinks(data, taken);
  if (data->hasText()) {
    taken.HasText = true;
    taken.Text = ToText(data->text()).toStdString();
  }
  for (const QString& format : data->formats())
    taken.Formats.push_back(format.toStdString());
  return taken;
}
