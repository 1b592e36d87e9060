#include "platform/widgets/progress_list.h"

#include "platform/widgets/post_message.h"
#include "platform/widgets/text.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleFactory>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const QString kArrow = QStringLiteral(" \u2192 ");

// The input and the output with the arrow between them. When the whole does not fit, each name
// gives up its middle, so that both ends of both names and the arrow stay in sight.
class NamesLabel : public QWidget {
public:
  explicit NamesLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  }

  void SetNames(const QString& input, const QString& output) {
    if (input == Input && output == Output) return;
    Input = input;
    Output = output;
    update();
  }

  QString Text() const { return Input + kArrow + Output; }

  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(Text()), fontMetrics().height()};
  }
  QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    QString shown = Text();
    if (metrics.horizontalAdvance(shown) > width()) {
      const int each = std::max(0, (width() - metrics.horizontalAdvance(kArrow)) / 2);
      shown = metrics.elidedText(Input, Qt::ElideMiddle, each) + kArrow +
              metrics.elidedText(Output, Qt::ElideMiddle, each);
    }
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
  }

private:
  QString Input;
  QString Output;
};

// A tip that shows `text` as it is written. Qt takes a tip for markup when it holds something
// like a tag before its first line end, as a path may ("<b>notes.txt"); such a tip goes as
// markup that holds the text escaped, on one line as plain text would be.
QString PlainTip(const QString& text) {
  if (!Qt::mightBeRichText(text)) return text;
  return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() +
         QStringLiteral("</p>");
}

// One task: its names, its bar and its Stop button.
class RowWidget : public QWidget {
public:
  RowWidget(QWidget* parent, const QString& stopText, const std::function<void()>& onStop)
      : QWidget(parent), Names(new NamesLabel(this)), Bar(new QProgressBar(this)),
        Stop(new QPushButton(stopText, this)) {
    // The names take what the bar and the button, each as narrow as its text, leave.
    Bar->setRange(0, 100);
    Bar->setFixedWidth(Bar->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 16);
    Bar->setAlignment(Qt::AlignCenter);
    Stop->setFixedWidth(Stop->fontMetrics().horizontalAdvance(Stop->text()) + 24);
    Stop->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    // The margins follow the font, as the bar and the button do.
    const QFontMetrics metrics = fontMetrics();
    const int across = std::max(6, metrics.averageCharWidth());
    const int down = std::max(2, metrics.height() / 8);
    layout->setContentsMargins(across, down, across, down);
    layout->addWidget(Names, 1);
    layout->addWidget(Bar);
    layout->addWidget(Stop);
    // Once asked, the task is on its way out: a second press would ask again for nothing.
    QObject::connect(Stop, &QPushButton::clicked, this, [this, onStop] {
      Stop->setEnabled(false);
      onStop();
    });
  }

  void Show(const TProgressList::TRow& row) {
    const QString input = FromText(row.Input.c_str());
    Names->SetNames(input, FromText(row.Output.c_str()));
    Bar->setValue(std::clamp(row.Percent, 0, 100));
    const QString detail = PlainTip(FromText(row.Detail.c_str()));
    if (toolTip() != detail) setToolTip(detail);
    const QString name = Names->Text();
    if (accessibleName() != name) {
      setAccessibleName(name);
      Bar->setAccessibleName(name);
      Stop->setAccessibleName(Stop->text() + " " + input);
    }
  }

  NamesLabel* const Names;
  QProgressBar* const Bar;
  QPushButton* const Stop;
};

// The line shown when nothing runs, or a note for a while. It is plain text: a file's name in a
// note may hold anything, "<b>" too. Lines break between words; a word wider than the label, such
// as a long file name, gives up its middle, so that both its ends stay in sight.
class LineLabel : public QLabel {
public:
  LineLabel(const QString& line, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    SetLine(line);
  }

  void SetLine(const QString& line) {
    Line = line;
    Fit();
  }

  QString GetLine() const { return Line; }

protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Fit();
  }

private:
  void Fit() {
    const int room = contentsRect().width() - 2 * margin();
    QStringList words = Line.split(u' ');
    if (room > 0) {
      const QFontMetrics metrics = fontMetrics();
      for (QString& word : words)
        if (metrics.horizontalAdvance(word) > room)
          word = metrics.elidedText(word, Qt::ElideMiddle, room);
    }
    const QString shown = words.join(u' ');
    if (text() != shown) setText(shown);
  }

  QString Line;
};

// The rows' container: a list to screen readers, each row an item of it.
class RowsWidget : public QWidget {
public:
  using QWidget::QWidget;
};

class ListWidget : public QStackedWidget {
public:
  ListWidget(QWidget* parent, const QString& title, const QString& emptyText,
             const QString& stopText)
      : QStackedWidget(parent), StopText(stopText) {
    Empty = new LineLabel(emptyText, this);
    Empty->setAlignment(Qt::AlignCenter);
    Empty->setWordWrap(true);
    Empty->setMargin(6);
    Empty->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    addWidget(Empty);
    NoteTimer.setSingleShot(true);
    QObject::connect(&NoteTimer, &QTimer::timeout, this,
                     [this, emptyText] { Empty->SetLine(emptyText); });

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // The rows' buttons take the keyboard, not the area around them; the area still scrolls to
    // the button that has it.
    scroll->setFocusPolicy(Qt::NoFocus);
    // The scroll bar is drawn plainly: the default style fills its gradient on threads of Qt's
    // own, costly for a bar this small, and which ThreadSanitizer cannot follow.
    if (QStyle* plain = QStyleFactory::create(QStringLiteral("Windows"))) {
      plain->setParent(scroll);
      scroll->verticalScrollBar()->setStyle(plain);
    }
    Rows = new RowsWidget(scroll);
    Rows->setAccessibleName(title);
    Column = new QVBoxLayout(Rows);
    Column->setContentsMargins(0, 2, 0, 2);
    Column->setSpacing(0);
    Column->addStretch(1);
    scroll->setWidget(Rows);
    addWidget(scroll);

    Timer.setInterval(TProgressList::kRefreshInterval);
  }

  QSize minimumSizeHint() const override { return {0, 0}; }
  // Room for one row of short names at the font in use, such as "photo.jpg → photo.b64": the
  // least that a window showing the list should offer.
  QSize sizeHint() const override {
    if (!Sample) {
      Sample = std::make_unique<RowWidget>(nullptr, StopText, [] {});
      Sample->setFont(font());
      Sample->Names->SetNames(QStringLiteral("photo.jpg"), QStringLiteral("photo.b64"));
    }
    const QMargins column = Column->contentsMargins();
    return Sample->sizeHint().grownBy(QMargins(0, column.top(), 0, column.bottom()));
  }

  void SetRows(const std::vector<TProgressList::TRow>& rows, const QString& stopText,
               const std::function<void(std::uint32_t)>& onStop) {
    std::map<std::uint32_t, RowWidget*> kept;
    for (const TProgressList::TRow& row : rows) {
      auto found = Shown.find(row.Number);
      RowWidget* widget = nullptr;
      if (found != Shown.end()) {
        widget = found->second;
        Shown.erase(found);
      } else {
        const std::uint32_t number = row.Number;
        widget = new RowWidget(Rows, stopText, [onStop, number] { onStop(number); });
        // New rows go below the others, above the stretch that keeps them at the top.
        Column->insertWidget(Column->count() - 1, widget);
        widget->show();
      }
      widget->Show(row);
      kept.emplace(row.Number, widget);
    }
    // The keyboard stays in the list when the row that had it goes: on the next row's button,
    // else the last one's, else on the line shown when none are left.
    QWidget* focusTo = nullptr;
    for (auto& [number, widget] : Shown) {
      if (!widget->isAncestorOf(QApplication::focusWidget())) continue;
      const auto next = kept.upper_bound(number);
      if (next != kept.end())
        focusTo = next->second->Stop;
      else if (!kept.empty())
        focusTo = kept.rbegin()->second->Stop;
      else
        focusTo = Empty;
    }
    for (auto& [number, widget] : Shown)
      delete widget;
    Shown = std::move(kept);
    setCurrentIndex(Shown.empty() ? 0 : 1);
    if (focusTo) focusTo->setFocus(Qt::OtherFocusReason);
    if (Shown.empty())
      Timer.stop();
    else if (!Timer.isActive())
      Timer.start();
  }

  std::size_t Count() const { return Shown.size(); }

  void ShowNote(const QString& note, std::chrono::milliseconds shown) {
    Empty->SetLine(note);
    NoteTimer.start(shown);
  }

  QString EmptyText() const { return Empty->GetLine(); }

  QTimer Timer;

private:
  LineLabel* Empty = nullptr;
  QTimer NoteTimer;
  RowsWidget* Rows = nullptr;
  QVBoxLayout* Column = nullptr;
  const QString StopText;
  mutable std::unique_ptr<RowWidget> Sample;
  std::map<std::uint32_t, RowWidget*> Shown;
};

QAccessibleInterface* ListAccessibleFactory(const QString&, QObject* object) {
  if (auto* rows = dynamic_cast<RowsWidget*>(object))
    return new QAccessibleWidget(rows, QAccessible::List);
  if (auto* row = dynamic_cast<RowWidget*>(object))
    return new QAccessibleWidget(row, QAccessible::ListItem);
  return nullptr;
}

} // namespace

TProgressList::TProgressList(TWindow* parent, int id, const char* title, const char* emptyText,
                             const char* stopText, std::uint32_t stopMessage, TSource source)
    : TControl(parent, id, title, 0, 0, 0, 0), EmptyText(emptyText ? emptyText : ""),
      StopText(stopText ? stopText : ""), StopMessage(stopMessage), Source(std::move(source)) {}

void TProgressList::Refresh() {
  auto* list = dynamic_cast<ListWidget*>(GetWidget());
  if (!list) return;
  list->SetRows(Source ? Source() : std::vector<TRow>(), FromText(StopText.c_str()),
                [this](std::uint32_t number) {
                  WinPostMsg(GetParent()->GetHandle(), StopMessage, number, 0);
                });
}

std::size_t TProgressList::GetCount() const {
  auto* list = dynamic_cast<ListWidget*>(GetWidget());
  return list ? list->Count() : 0;
}

void TProgressList::ShowNote(const char* note, std::chrono::milliseconds shown) {
  if (auto* list = dynamic_cast<ListWidget*>(GetWidget())) list->ShowNote(FromText(note), shown);
}

std::string TProgressList::GetEmptyText() const {
  auto* list = dynamic_cast<ListWidget*>(GetWidget());
  return list ? ToText(list->EmptyText()).toStdString() : EmptyText;
}

QWidget* TProgressList::CreateControlWidget(QWidget* parentWidget) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(ListAccessibleFactory);
    return true;
  }();
  (void)factoryInstalled;
  auto* list = new ListWidget(parentWidget, FromText(GetCaption().c_str()),
                              FromText(EmptyText.c_str()), FromText(StopText.c_str()));
  QObject::connect(&list->Timer, &QTimer::timeout, list, [this] { Refresh(); });
  // The rows of tasks that run already show as soon as the window does.
  QTimer::singleShot(0, list, [this] { Refresh(); });
  return list;
}
