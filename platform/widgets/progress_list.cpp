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
#include <QToolButton>
#include <QResizeEvent>
#include <QIcon>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const QString kArrow = QStringLiteral(" \u2192 ");

// The input and the output with the arrow between them, as wide as they are and no wider, so
// that what follows them in the row stands beside them. When the whole does not fit, each name
// gives up its middle, so that both ends of both names and the arrow stay in sight.
class NamesLabel : public QWidget {
public:
  explicit NamesLabel(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }

  void SetNames(const QString& input, const QString& output) {
    if (input == Input && output == Output) return;
    Input = input;
    Output = output;
    updateGeometry();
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

// One line of plain text, as wide as it is; when it does not fit it gives up its middle.
class LineText : public QWidget {
public:
  explicit LineText(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }

  void SetText(const QString& text) {
    if (text == Text) return;
    Text = text;
    updateGeometry();
    update();
  }

  QSize sizeHint() const override {
    return {fontMetrics().horizontalAdvance(Text), fontMetrics().height()};
  }
  QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                     fontMetrics().elidedText(Text, Qt::ElideMiddle, width()));
  }

private:
  QString Text;
};

// A button of a row, as wide as its text; Return pressed elsewhere in the window does not press
// it.
QPushButton* RowButton(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setFixedWidth(button->fontMetrics().horizontalAdvance(text) + 24);
  button->setAutoDefault(false);
  return button;
}

// The margins of a row follow the font, as its bar and buttons do.
void SetRowMargins(QWidget& row, QHBoxLayout& layout) {
  const QFontMetrics metrics = row.fontMetrics();
  const int across = std::max(6, metrics.averageCharWidth());
  const int down = std::max(2, metrics.height() / 8);
  layout.setContentsMargins(across, down, across, down);
}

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
        Stop(RowButton(stopText, this)) {
    // The names take what the bar and the button, each as narrow as its text, leave; in a wide
    // window the room left over goes after the button.
    Bar->setRange(0, 100);
    Bar->setFixedWidth(Bar->fontMetrics().horizontalAdvance(QStringLiteral("100%")) + 16);
    Bar->setAlignment(Qt::AlignCenter);
    auto* layout = new QHBoxLayout(this);
    SetRowMargins(*this, *layout);
    layout->addWidget(Names);
    layout->addWidget(Bar);
    layout->addWidget(Stop);
    layout->addStretch(1);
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

// A task that has ended: its line, and the buttons that open what it wrote, show it in its folder
// and dismiss the row. A failed task has only the last. Where the row has room for the whole line
// and the buttons' texts, the buttons show their texts beside their icons; else their icons
// alone, which leaves the line the room to be read, their texts staying as their tips.
class FinishedWidget : public QWidget {
public:
  using Action = TProgressList::TFinishedAction;

  FinishedWidget(QWidget* parent, const TProgressList::TFinishedRow& row,
                 const TProgressList::TFinishedTexts& texts,
                 const std::function<void(Action)>& onAction)
      : QWidget(parent), Line(new LineText(this)) {
    auto* layout = new QHBoxLayout(this);
    SetRowMargins(*this, *layout);
    layout->setSpacing(std::max(2, fontMetrics().averageCharWidth() / 2));
    layout->addWidget(Line);
    const QString name = FromText(row.Name.c_str());
    const auto add = [&](const std::string& text, const QIcon& icon, Action action) {
      auto* button = new QToolButton(this);
      const QString label = FromText(text.c_str());
      button->setText(label);
      button->setToolTip(label);
      button->setIcon(icon);
      button->setAccessibleName(label + " " + name);
      button->setFocusPolicy(Qt::StrongFocus);
      layout->addWidget(button);
      QObject::connect(button, &QToolButton::clicked, this,
                       [onAction, action] { onAction(action); });
      Buttons.push_back(button);
      return button;
    };
    if (!row.Failed) {
      add(texts.Open, QIcon::fromTheme("document-open", style()->standardIcon(QStyle::SP_FileIcon)),
          Action::Open);
      add(texts.ShowInFolder,
          QIcon::fromTheme("folder-open", style()->standardIcon(QStyle::SP_DirOpenIcon)),
          Action::ShowInFolder);
    }
    QToolButton* dismiss = add(texts.Dismiss, QIcon(), Action::Dismiss);
    dismiss->setText(QStringLiteral("\u00d7"));
    dismiss->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->addStretch(1);
    const QString text = FromText(row.Text.c_str());
    Line->SetText(text);
    setAccessibleName(text);
    setToolTip(PlainTip(FromText(row.Detail.c_str())));
    FitButtons(width());
  }

  LineText* const Line;
  std::vector<QToolButton*> Buttons; // Open, Show in Folder, then the one that dismisses

protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    FitButtons(event->size().width());
  }

private:
  // The room that the line and the buttons with their texts take.
  int WidthWithTexts() const {
    const QMargins margins = layout()->contentsMargins();
    int width = margins.left() + margins.right() + Line->sizeHint().width();
    for (QToolButton* button : Buttons) {
      const Qt::ToolButtonStyle was = button->toolButtonStyle();
      if (was == Qt::ToolButtonTextOnly) {
        width += button->sizeHint().width() + layout()->spacing();
        continue;
      }
      button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      width += button->sizeHint().width() + layout()->spacing();
      button->setToolButtonStyle(was);
    }
    return width;
  }

  void FitButtons(int width) {
    const Qt::ToolButtonStyle style =
        width >= WidthWithTexts() ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
    for (QToolButton* button : Buttons)
      if (button->toolButtonStyle() != Qt::ToolButtonTextOnly &&
          button->toolButtonStyle() != style)
        button->setToolButtonStyle(style);
  }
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

  // Screen readers hear the whole line, where the label may show a long word cut short.
  void SetLine(const QString& line) {
    Line = line;
    setAccessibleName(line);
    Fit();
  }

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
    auto* rows = new QVBoxLayout(Rows);
    rows->setContentsMargins(0, 2, 0, 2);
    rows->setSpacing(0);
    // The running rows, then the finished ones, then Clear.
    Column = new QVBoxLayout;
    Column->setSpacing(0);
    rows->addLayout(Column);
    FinishedColumn = new QVBoxLayout;
    FinishedColumn->setSpacing(0);
    rows->addLayout(FinishedColumn);
    rows->addStretch(1);
    RowsLayout = rows;
    MakeClearRow();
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
    const QMargins column = Rows->layout()->contentsMargins();
    return Sample->sizeHint().grownBy(QMargins(0, column.top(), 0, column.bottom()));
  }

  void SetRows(const std::vector<TProgressList::TRow>& rows, const QString& stopText,
               const std::function<void(std::uint32_t)>& onStop) {
    std::map<std::uint32_t, RowWidget*> kept;
    bool added = false;
    for (const TProgressList::TRow& row : rows) {
      auto found = Shown.find(row.Number);
      RowWidget* widget = nullptr;
      if (found != Shown.end()) {
        widget = found->second;
        Shown.erase(found);
      } else {
        const std::uint32_t number = row.Number;
        widget = new RowWidget(Rows, stopText, [onStop, number] { onStop(number); });
        // New rows go below the others.
        Column->addWidget(widget);
        widget->show();
        added = true;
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
    if (added) OrderForScreenReaders();
    if (focusTo == Empty && !Finished.empty()) focusTo = Finished.front().second->Buttons.front();
    ShowPage();
    if (focusTo) focusTo->setFocus(Qt::OtherFocusReason);
    if (Shown.empty())
      Timer.stop();
    else if (!Timer.isActive())
      Timer.start();
  }

  // The finished rows in the source's order. A row keeps its widget while listed; the keyboard
  // leaves a row that goes for the next one's first button, else the last one's, else Clear's
  // place: a running row's button, or the line shown when nothing is left.
  void SetFinished(const std::vector<TProgressList::TFinishedRow>& rows,
                   const TProgressList::TFinishedTexts& texts,
                   const std::function<void(std::uint32_t, TProgressList::TFinishedAction)>& onAction) {
    if (ClearText != FromText(texts.Clear.c_str()) || !ClearAction) {
      ClearText = FromText(texts.Clear.c_str());
      ClearAction = [onAction] { onAction(0, TProgressList::TFinishedAction::Clear); };
      MakeClearRow();
    }
    std::map<std::uint32_t, FinishedWidget*> old;
    for (auto& [number, widget] : Finished)
      old.emplace(number, widget);
    std::vector<std::pair<std::uint32_t, FinishedWidget*>> kept;
    for (const TProgressList::TFinishedRow& row : rows) {
      FinishedWidget* widget = nullptr;
      if (auto found = old.find(row.Number); found != old.end()) {
        widget = found->second;
        old.erase(found);
      } else {
        const std::uint32_t number = row.Number;
        widget = new FinishedWidget(Rows, row, texts, [onAction, number](auto action) {
          onAction(number, action);
        });
      }
      kept.emplace_back(row.Number, widget);
    }
    QWidget* focusTo = nullptr;
    for (std::size_t i = 0; i < Finished.size(); ++i) {
      FinishedWidget* widget = Finished[i].second;
      if (!old.count(Finished[i].first) || !widget->isAncestorOf(QApplication::focusWidget()))
        continue;
      // The next row of the old order that stays, else the last that stays.
      for (std::size_t next = i + 1; next < Finished.size() && !focusTo; ++next)
        if (!old.count(Finished[next].first)) focusTo = Finished[next].second->Buttons.front();
      if (!focusTo && !kept.empty()) focusTo = kept.back().second->Buttons.front();
      if (!focusTo) focusTo = Shown.empty() ? static_cast<QWidget*>(Empty) : Shown.rbegin()->second->Stop;
    }
    if (!focusTo && Clear->hasFocus() && kept.empty())
      focusTo = Shown.empty() ? static_cast<QWidget*>(Empty) : Shown.rbegin()->second->Stop;
    for (auto& [number, widget] : old)
      delete widget;
    // The layout takes the rows in their new order, when it is new.
    bool sameOrder = kept.size() == static_cast<std::size_t>(FinishedColumn->count());
    for (std::size_t i = 0; sameOrder && i < kept.size(); ++i)
      sameOrder = FinishedColumn->itemAt(static_cast<int>(i))->widget() == kept[i].second;
    if (!sameOrder) {
      for (auto& [number, widget] : kept)
        FinishedColumn->removeWidget(widget);
      for (auto& [number, widget] : kept) {
        FinishedColumn->addWidget(widget);
        widget->show();
      }
    }
    Finished = std::move(kept);
    ClearRow->setVisible(!Finished.empty());
    if (!sameOrder || !old.empty()) OrderForScreenReaders();
    ShowPage();
    if (focusTo) focusTo->setFocus(Qt::OtherFocusReason);
  }


  void ShowNote(const QString& note, std::chrono::milliseconds shown) {
    Empty->SetLine(note);
    NoteTimer.start(shown);
  }


  QTimer Timer;

private:
  // Screen readers and Tab meet the rows in the order they show: the running ones, the
  // finished ones, then Clear.
  void OrderForScreenReaders() {
    // The chain starts at the rows' container, which stands before every row in it.
    std::vector<QWidget*> buttons{Rows};
    for (auto& [number, widget] : Shown) {
      widget->raise();
      buttons.push_back(widget->Stop);
    }
    for (auto& [number, widget] : Finished) {
      widget->raise();
      buttons.insert(buttons.end(), widget->Buttons.begin(), widget->Buttons.end());
    }
    // Qt moves only widgets that take the focus: the container does while they are put in order.
    Rows->setFocusPolicy(Qt::TabFocus);
    for (std::size_t i = 1; i < buttons.size(); ++i)
      QWidget::setTabOrder(buttons[i - 1], buttons[i]);
    Rows->setFocusPolicy(Qt::NoFocus);
    // Clear, made last, comes last.
    MakeClearRow();
  }

  // The row of the Clear button, below the finished rows, made anew: a widget made later comes
  // later for Tab and for screen readers. It shows while there are finished rows.
  void MakeClearRow() {
    const bool hadFocus = Clear && Clear->hasFocus();
    delete ClearRow;
    ClearRow = new QWidget(Rows);
    auto* layout = new QHBoxLayout(ClearRow);
    SetRowMargins(*ClearRow, *layout);
    Clear = RowButton(ClearText, ClearRow);
    layout->addWidget(Clear);
    layout->addStretch(1);
    if (ClearAction) QObject::connect(Clear, &QPushButton::clicked, this, ClearAction);
    // Above the stretch that keeps the rows at the top.
    RowsLayout->insertWidget(RowsLayout->count() - 1, ClearRow);
    ClearRow->setVisible(!Finished.empty());
    if (hadFocus) Clear->setFocus(Qt::OtherFocusReason);
  }

  void ShowPage() { setCurrentIndex(Shown.empty() && Finished.empty() ? 0 : 1); }

  LineLabel* Empty = nullptr;
  QTimer NoteTimer;
  RowsWidget* Rows = nullptr;
  QVBoxLayout* Column = nullptr;
  QVBoxLayout* FinishedColumn = nullptr;
  QVBoxLayout* RowsLayout = nullptr;
  QWidget* ClearRow = nullptr;
  QPushButton* Clear = nullptr;
  QString ClearText;
  std::function<void()> ClearAction;
  std::vector<std::pair<std::uint32_t, FinishedWidget*>> Finished;
  const QString StopText;
  mutable std::unique_ptr<RowWidget> Sample;
  std::map<std::uint32_t, RowWidget*> Shown;
};

QAccessibleInterface* ListAccessibleFactory(const QString&, QObject* object) {
  if (auto* rows = dynamic_cast<RowsWidget*>(object))
    return new QAccessibleWidget(rows, QAccessible::List);
  if (auto* row = dynamic_cast<RowWidget*>(object))
    return new QAccessibleWidget(row, QAccessible::ListItem);
  if (auto* row = dynamic_cast<FinishedWidget*>(object))
    return new QAccessibleWidget(row, QAccessible::ListItem);
  return nullptr;
}

} // namespace

TProgressList::TProgressList(TWindow* parent, int id, const char* title, const char* emptyText,
                             const char* stopText, std::uint32_t stopMessage, TSource source)
    : TControl(parent, id, title, 0, 0, 0, 0), EmptyText(emptyText ? emptyText : ""),
      StopText(stopText ? stopText : ""), StopMessage(stopMessage), Source(std::move(source)) {}

void TProgressList::ShowFinished(TFinishedTexts texts, std::uint32_t message,
                                 TFinishedSource source) {
  FinishedTexts = std::move(texts);
  FinishedMessage = message;
  FinishedSource = std::move(source);
}

void TProgressList::Refresh() {
  auto* list = dynamic_cast<ListWidget*>(GetWidget());
  if (!list) return;
  list->SetRows(Source ? Source() : std::vector<TRow>(), FromText(StopText.c_str()),
                [this](std::uint32_t number) {
                  WinPostMsg(GetParent()->GetHandle(), StopMessage, number, 0);
                });
  if (!FinishedSource) return;
  list->SetFinished(FinishedSource(), FinishedTexts,
                    [this](std::uint32_t number, TFinishedAction action) {
                      WinPostMsg(GetParent()->GetHandle(), FinishedMessage, number,
                                 static_cast<std::uint32_t>(action));
                    });
}

void TProgressList::ShowNote(const char* note, std::chrono::milliseconds shown) {
  if (auto* list = dynamic_cast<ListWidget*>(GetWidget())) list->ShowNote(FromText(note), shown);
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
