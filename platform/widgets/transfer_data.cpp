#include "platform/widgets/transfer_data.h"

#include "platform/widgets/text.h"

#include <QFile>
#include <QMimeData>
#include <QUrl>

std::vector<std::string> LocalFiles(const QMimeData* data) {
  std::vector<std::string> paths;
  if (!data) return paths;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
  }
  return paths;
}

TTransferData ReadTransferData(const QMimeData* data) {
  TTransferData taken;
  if (!data) return taken;
  taken.Files = LocalFiles(data);
  for (const QUrl& url : data->urls()) {
    // A data: URI holds its data in itself: its text is what it carries.
    if (!url.isLocalFile() && url.scheme() != "data")
      taken.OtherLinks.push_back(ToText(url.toDisplayString()).toStdString());
  }
  if (data->hasText()) {
    taken.HasText = true;
    taken.Text = ToText(data->text()).toStdString();
  }
  for (const QString& format : data->formats())
    taken.Formats.push_back(format.toStdString());
  return taken;
}
