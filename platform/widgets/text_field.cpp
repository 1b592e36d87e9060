#include "platform/widgets/text_field.h"

#include "platform/widgets/post_message.h"
#include "platform/widgets/text.h"
#include "platform/widgets/transfer_data.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace {

QPlainTextEdit* Field(const TWindow& window) {
  return qobject_cast<QPlainTextEdit*>(window.GetWidget());
}

// The character index in `text` of the byte `offset` of its UTF-8 form: the bytes that continue a
// character do not start one.
int CharacterIndex(const QString& text, std::size_t offset) {
  std::size_t bytes = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (bytes >= offset) return i;
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size()) {
      bytes += 4;
      ++i;
    } else {
      bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    }
  }
  return static_cast<int>(text.size());
}

} // namespace

// The field's widget: a text edit that hands a text too large for it to its control instead of
// taking it in.
class TextFieldWidget : public QPlainTextEdit {
public:
  explicit TextFieldWidget(QWidget* parent) : QPlainTextEdit(parent) {
    // A line without blanks (a data URI) breaks anywhere: broken at words only, a long one takes
    // Qt seconds to lay out.
    setWordWrapMode(QTextOption::WrapAnywhere);
  }

  TTextField* Control = nullptr;

protected:
  // Each question to a clipboard's data waits for its owner, and an owner that goes away
  // meanwhile (a program that served one paste and ended) takes the data with it: the data is
  // asked once for each thing, watched for its end, and its text inserted from the copy taken.
  void insertFromMimeData(const QMimeData* source) override {
    const QPointer<const QMimeData> data(source);
    if (!data) return;
    if (Control && Control->FilesMessage != 0 && Control->GetParent()) {
      std::vector<std::string> files = LocalFiles(data);
      if (!files.empty()) {
        Control->OfferedFiles = std::move(files);
        WinPostMsg(Control->GetParent()->GetHandle(), Control->FilesMessage,
                   std::uint32_t(Control->GetId()), 0);
        return;
      }
    }
    const bool hasText = data && data->hasText();
    if (!hasText || !data) return;
    const QString text = data->text();
    if (Offers(text)) return;
    insertPlainText(text);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (isReadOnly() && event->matches(QKeySequence::Paste) && Control) {
      const QPointer<const QMimeData> data(QGuiApplication::clipboard()->mimeData());
      const bool hasText = data && data->hasText();
      if (hasText && data && Control->Offer(data->text())) {
        event->accept();
        return;
      }
    }
    QPlainTextEdit::keyPressEvent(event);
  }

private:
  bool Offers(const QString& text) {
    return Control && Control->OfferLimit != 0 &&
           static_cast<std::size_t>(text.size()) > Control->OfferLimit / 3 &&
           static_cast<std::size_t>(ToText(text).size()) > Control->OfferLimit &&
           Control->Offer(text);
  }
};

QWidget* MakeTextFieldWidget(QWidget* parent) {
  return new TextFieldWidget(parent);
}

TTextField::TTextField(TWindow* parent, int resourceId)
    : TControl(parent, resourceId, DialogClass::TextField) {}

std::string TTextField::GetText() const {
  const QPlainTextEdit* field = Field(*this);
  if (!field) return {};
  const QByteArray text = ToText(field->toPlainText());
  return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

void TTextField::SetText(const std::string& text) {
  QPlainTextEdit* field = Field(*this);
  if (!field) return;
  const QSignalBlocker quiet(field);
  field->setPlainText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void TTextField::NotifyChanges(std::uint32_t message) {
  ChangeMessage = message;
}

void TTextField::Mark(std::size_t offset, std::size_t length) {
  QPlainTextEdit* field = Field(*this);
  if (!field) return;
  const QString text = field->toPlainText();
  const int start = CharacterIndex(text, offset);
  const int end = std::max(start + 1, CharacterIndex(text, offset + length));
  QTextEdit::ExtraSelection mark;
  mark.cursor = QTextCursor(field->document());
  mark.cursor.setPosition(start);
  mark.cursor.setPosition(std::min<int>(end, static_cast<int>(text.size())),
                          QTextCursor::KeepAnchor);
  mark.format.setBackground(QColor(0xFF, 0xC0, 0x40));
  mark.format.setForeground(QColor(0x80, 0x00, 0x00));
  const int before = MarkedIndex();
  field->setExtraSelections({mark});
  // A new place shows, the user's cursor and selection staying as they are; the same place
  // again leaves the view where the user has put it.
  if (before == start) return;
  const QTextCursor keep = field->textCursor();
  field->setTextCursor(mark.cursor);
  field->ensureCursorVisible();
  field->setTextCursor(keep);
}

void TTextField::ClearMark() {
  if (QPlainTextEdit* field = Field(*this)) field->setExtraSelections({});
}

int TTextField::MarkedIndex() const {
  const QPlainTextEdit* field = Field(*this);
  if (!field || field->extraSelections().isEmpty()) return -1;
  return field->extraSelections().front().cursor.selectionStart();
}

// A widget that outlives its control no longer reaches it.
TTextField::~TTextField() {
  if (auto* own = dynamic_cast<TextFieldWidget*>(GetWidget())) own->Control = nullptr;
}

void TTextField::OfferLargeText(std::size_t limit, std::uint32_t message) {
  OfferLimit = limit;
  OfferMessage = message;
}

std::string TTextField::TakeOffered() {
  return std::exchange(Offered, {});
}

void TTextField::OfferFiles(std::uint32_t message) {
  FilesMessage = message;
}

std::vector<std::string> TTextField::TakeOfferedFiles() {
  return std::exchange(OfferedFiles, {});
}

void TTextField::SetReadOnly(bool readOnly) {
  if (QPlainTextEdit* field = Field(*this)) field->setReadOnly(readOnly);
}

bool TTextField::Offer(const QString& text) {
  if (OfferMessage == 0 || !GetParent()) return false;
  const QByteArray bytes = ToText(text);
  Offered.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  WinPostMsg(GetParent()->GetHandle(), OfferMessage, std::uint32_t(GetId()), 0);
  return true;
}

QWidget* TTextField::CreateWidget(QWidget* parentWidget) {
  QWidget* widget = TControl::CreateWidget(parentWidget);
  if (auto* own = dynamic_cast<TextFieldWidget*>(widget)) own->Control = this;
  if (auto* field = qobject_cast<QPlainTextEdit*>(widget)) {
    QObject::connect(field, &QPlainTextEdit::textChanged, field, [this] {
      if (ChangeMessage != 0 && GetParent())
        WinPostMsg(GetParent()->GetHandle(), ChangeMessage, std::uint32_t(GetId()), 0);
    });
  }
  return widget;
}
