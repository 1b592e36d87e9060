#include "platform/widgets/picture.h"

#include "platform/widgets/image_data.h"
#include "platform/widgets/text.h"

#include <QLabel>
#include <QPixmap>

namespace {

QLabel* Area(const TWindow& window) {
  return qobject_cast<QLabel*>(window.GetWidget());
}

} // namespace

TPicture::TPicture(TWindow* parent, int resourceId)
    : TControl(parent, resourceId, DialogClass::Picture) {}

int TPicture::GetWidth() const {
  const QLabel* area = Area(*this);
  return area ? area->contentsRect().width() : 0;
}

int TPicture::GetHeight() const {
  const QLabel* area = Area(*this);
  return area ? area->contentsRect().height() : 0;
}

void TPicture::SetImage(const TImage& image, const char* name) {
  QLabel* area = Area(*this);
  if (!area) return;
  if (image.IsNull()) {
    area->clear();
    area->setAccessibleName(QString());
    return;
  }
  area->setPixmap(QPixmap::fromImage(image.Data->Shown));
  area->setAccessibleName(FromText(name));
}

bool TPicture::HasImage() const {
  const QLabel* area = Area(*this);
  return area && !area->pixmap().isNull();
}
