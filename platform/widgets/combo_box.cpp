#include "platform/widgets/combo_box.h"

#include "platform/widgets/post_message.h"
#include "platform/widgets/text.h"

#include <QComboBox>

namespace {

QComboBox* Box(const TWindow& window) {
  return qobject_cast<QComboBox*>(window.GetWidget());
}

} // namespace

TComboBox::TComboBox(TWindow* parent, int resourceId)
    : TControl(parent, resourceId, DialogClass::ComboBox) {}

void TComboBox::AddString(const char* text) {
  if (QComboBox* box = Box(*this)) box->addItem(FromText(text));
}

int TComboBox::GetSelIndex() const {
  const QComboBox* box = Box(*this);
  return box ? box->currentIndex() : -1;
}

void TComboBox::SetSelIndex(int index) {
  if (QComboBox* box = Box(*this)) box->setCurrentIndex(index);
}

void TComboBox::NotifyChanges(std::uint32_t message) {
  ChangeMessage = message;
}

QWidget* TComboBox::CreateWidget(QWidget* parentWidget) {
  QWidget* widget = TControl::CreateWidget(parentWidget);
  if (auto* box = qobject_cast<QComboBox*>(widget)) {
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [this](int index) {
      if (ChangeMessage != 0 && GetParent() && index >= 0)
        WinPostMsg(GetParent()->GetHandle(), ChangeMessage, std::uint32_t(GetId()),
                   std::uint32_t(index));
    });
  }
  return widget;
}
