// A frame whose client window lists tasks in progress: the line shown when there are none, the
// rows as screen readers find them, rows kept, added and removed as the source changes, the
// Stop buttons' message, where the keyboard goes, a long list that scrolls in a frame that keeps
// its size, and files dropped on the frame.
#include "platform/widgets/frame_window.h"
#include "tests/support/progress_rows.h"
#include "platform/widgets/progress_list.h"
#include "support/accessible_tree.h"
#include "support/qtest_registry.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include <memory>
#include <vector>

using namespace kestravo::test;

namespace {

constexpr std::uint32_t kStop = WM_USER + 9;
constexpr std::uint32_t kFinished = WM_USER + 10;
constexpr int kList = 300;

class ListFrame : public TEventTable<ListFrame, TFrameWindow> {
public:
  ListFrame()
      : TEventTable(nullptr, "Tasks"),
        List(new TProgressList(this, kList, "Running tasks", "Nothing runs", "Stop", kStop,
                               [this] { return Rows; })) {
    List->ShowFinished({"Open", "Show in Folder", "Dismiss", "Clear"}, kFinished,
                       [this] { return Finished; });
    SetClientWindow(List);
    SetWindowPos(0, 0, 0, 300, 150, 0);
  }

  static std::span<const TEventEntry> EventTable();

  void Open() {
    Create();
    Show();
  }

  QPushButton* StopButton(int index) const {
    QList<QPushButton*> buttons = GetWidget()->findChildren<QPushButton*>();
    buttons.removeIf([](const QPushButton* button) { return button->text() != "Stop"; });
    return index < buttons.size() ? buttons[index] : nullptr;
  }

  std::vector<TProgressList::TRow> Rows;
  std::vector<TProgressList::TFinishedRow> Finished;
  TProgressList* List;
  std::vector<std::uint32_t> Stopped;
  // Each finished row's button pressed: its row's number and its action.
  std::vector<std::pair<std::uint32_t, TProgressList::TFinishedAction>> Actions;
  std::vector<std::vector<std::string>> Dropped;
  std::vector<std::string> DroppedTexts;

protected:
  void EvDropFiles(std::vector<std::string> paths) override { Dropped.push_back(paths); }
  void EvDropText(std::string text) override { DroppedTexts.push_back(text); }

private:
  std::uint32_t Stop(std::uint32_t number, std::uint32_t) {
    Stopped.push_back(number);
    return 0;
  }
  std::uint32_t FinishedAction(std::uint32_t number, std::uint32_t action) {
    Actions.emplace_back(number, static_cast<TProgressList::TFinishedAction>(action));
    return 0;
  }
};

std::span<const TEventEntry> ListFrame::EventTable() {
  static constexpr TEventEntry kRows[] = {
      MessageEntry<&ListFrame::Stop>(kStop),
      MessageEntry<&ListFrame::FinishedAction>(kFinished),
  };
  return kRows;
}

TProgressList::TRow Row(std::uint32_t number, const char* name, int percent) {
  const std::string input = std::string(name) + ".b64";
  const std::string output = std::string(name) + ".jpg";
  return {number, input, output, "/in/" + input + " to /out/" + output, percent};
}

TProgressList::TFinishedRow Done(std::uint32_t number, const char* name) {
  const std::string output = std::string(name) + ".jpg";
  return {number, "Decoded " + std::string(name) + ".b64 \u2192 ~/" + output + " (2.1 MiB, JPEG image)",
          "/in/" + std::string(name) + ".b64 to /home/a/" + output, output, false};
}

TProgressList::TFinishedRow Failed(std::uint32_t number, const char* name) {
  return {number, "Could not decode " + std::string(name) + ".b64: Cannot write /x: No space",
          "", std::string(name) + ".jpg", true};
}

QAbstractButton* ButtonNamed(QWidget* window, const QString& name) {
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
    if (button->isVisible() && (button->accessibleName().isEmpty() ? button->text()
                                                                    : button->accessibleName()) == name)
      return button;
  return nullptr;
}

// Drags `data` over the frame's window and drops it there, as a file manager would; true when
// the window took the drag.
bool DragAndDrop(ListFrame& frame, QMimeData* data) {
  QWidget* window = frame.GetWidget();
  const QPoint middle = window->rect().center();
  QDragEnterEvent enter(middle, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton,
                        Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  if (!enter.isAccepted()) return false;
  QDropEvent drop(middle, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

} // namespace

class ProgressListTest : public QObject {
  Q_OBJECT

private slots:
  void WithNoTasksOneLineShowsCentred() {
    ListFrame frame;
    frame.Open();
    auto* label = frame.GetWidget()->findChild<QLabel*>();
    QVERIFY(label);
    QTRY_VERIFY(label->isVisible());
    QCOMPARE(label->text(), QString("Nothing runs"));
    QCOMPARE(label->alignment(), Qt::AlignCenter);
    QCOMPARE(static_cast<QMainWindow*>(frame.GetWidget())->centralWidget(),
             frame.List->GetWidget());
    QCOMPARE(RunningRows(*frame.List), std::size_t{0});
  }

  // Each row: its names with the arrow, its bar with its percentage, its button named after
  // the input; the list holds them as items.
  void RowsAreNamedForScreenReaders() {
    ListFrame frame;
    frame.Rows = {Row(4, "photo", 42), Row(9, "scan", 100)};
    frame.Open();
    QTRY_COMPARE(RunningRows(*frame.List), std::size_t{2});
    const QStringList tree = AccessibleTree(frame.GetWidget());
    QCOMPARE(WithRole(tree, "List"), QStringList{"List|Running tasks|"});
    QCOMPARE(WithRole(tree, "ListItem"), QStringList({"ListItem|photo.b64 \u2192 photo.jpg|",
                                                      "ListItem|scan.b64 \u2192 scan.jpg|"}));
    QCOMPARE(WithRole(tree, "ProgressBar"),
             QStringList({"ProgressBar|photo.b64 \u2192 photo.jpg|42",
                          "ProgressBar|scan.b64 \u2192 scan.jpg|100"}));
    QCOMPARE(WithRole(tree, "Button"),
             QStringList({"Button|Stop photo.b64|", "Button|Stop scan.b64|"}));
    QVERIFY(!frame.GetWidget()->findChild<QLabel*>()->isVisible());
  }

  // The source is asked again while rows show: a percentage moves, a task that went loses its
  // row, a new one comes last, and a row that stays keeps its button (and so the keyboard focus).
  void RowsFollowTheSource() {
    ListFrame frame;
    frame.Rows = {Row(1, "a", 10), Row(2, "b", 20)};
    frame.Open();
    QTRY_COMPARE(RunningRows(*frame.List), std::size_t{2});
    QPushButton* second = frame.StopButton(1);
    frame.Rows = {Row(2, "b", 55), Row(3, "c", 0)};
    QTRY_COMPARE(
        WithRole(AccessibleTree(frame.GetWidget()), "ProgressBar"),
        QStringList({"ProgressBar|b.b64 \u2192 b.jpg|55", "ProgressBar|c.b64 \u2192 c.jpg|0"}));
    QCOMPARE(frame.StopButton(0), second);
    frame.Rows.clear();
    QTRY_VERIFY(frame.GetWidget()->findChild<QLabel*>()->isVisible());
    QCOMPARE(RunningRows(*frame.List), std::size_t{0});
  }

  void StopPostsTheRowsNumberOnce() {
    ListFrame frame;
    frame.Rows = {Row(7, "a", 10), Row(8, "b", 20)};
    frame.Open();
    QTRY_COMPARE(RunningRows(*frame.List), std::size_t{2});
    QPushButton* stop = frame.StopButton(1);
    QTest::mouseClick(stop, Qt::LeftButton);
    QTest::mouseClick(stop, Qt::LeftButton);
    QTRY_COMPARE(frame.Stopped, std::vector<std::uint32_t>{8});
    QTest::qWait(50);
    QCOMPARE(frame.Stopped, std::vector<std::uint32_t>{8});
    QVERIFY(!stop->isEnabled());
  }

  // More rows than fit: the list scrolls, and the window keeps the size it was given.
  void ManyRowsScrollInAWindowThatKeepsItsSize() {
    ListFrame frame;
    for (std::uint32_t number = 1; number <= 30; ++number)
      frame.Rows.push_back(Row(number, "file", int(number)));
    frame.Open();
    QTRY_COMPARE(RunningRows(*frame.List), std::size_t{30});
    QTest::qWait(50);
    QCOMPARE(frame.GetWidget()->size(), QSize(300, 150));
    auto* scroll = frame.GetWidget()->findChild<QScrollArea*>();
    QVERIFY(scroll);
    QTRY_VERIFY(scroll->verticalScrollBar()->isVisible());
    QVERIFY(scroll->verticalScrollBar()->maximum() > 0);
    frame.GetWidget()->resize(500, 400);
    QTRY_COMPARE(frame.GetWidget()->size(), QSize(500, 400));
  }

  // Finished rows come below the running ones, latest first as the source gives them: a row that
  // succeeded has Open and Show in Folder, a failed one only the button that dismisses it, and
  // Clear stands below them all. Each button posts its row's number and its action.
  void FinishedRowsStandBelowTheRunningOnesWithTheirButtons() {
    using Action = TProgressList::TFinishedAction;
    ListFrame frame;
    frame.Rows = {Row(1, "running", 10)};
    frame.Finished = {Done(3, "photo"), Failed(2, "scan")};
    frame.Open();
    QTRY_COMPARE(FinishedRows(*frame.List), std::size_t{2});
    const QStringList tree = AccessibleTree(frame.GetWidget());
    QCOMPARE(WithRole(tree, "ListItem"),
             QStringList({"ListItem|running.b64 \u2192 running.jpg|",
                          "ListItem|Decoded photo.b64 \u2192 ~/photo.jpg (2.1 MiB, JPEG image)|",
                          "ListItem|Could not decode scan.b64: Cannot write /x: No space|"}));
    QCOMPARE(WithRole(tree, "Button"),
             QStringList({"Button|Stop running.b64|", "Button|Open photo.jpg|",
                          "Button|Show in Folder photo.jpg|", "Button|Dismiss photo.jpg|",
                          "Button|Dismiss scan.jpg|", "Button|Clear|"}));
    for (const char* name : {"Open photo.jpg", "Show in Folder photo.jpg", "Dismiss scan.jpg",
                             "Clear"}) {
      QAbstractButton* button = ButtonNamed(frame.GetWidget(), name);
      QVERIFY2(button, name);
      QTest::mouseClick(button, Qt::LeftButton);
    }
    const std::vector<std::pair<std::uint32_t, Action>> expected{
        {3, Action::Open}, {3, Action::ShowInFolder}, {2, Action::Dismiss}, {0, Action::Clear}};
    QTRY_COMPARE(frame.Actions, expected);

    // A dismissed row goes and the others keep their widgets; with none left, Clear goes too,
    // and with nothing running the line comes back.
    QAbstractButton* open = ButtonNamed(frame.GetWidget(), "Open photo.jpg");
    frame.Finished = {Done(3, "photo")};
    frame.List->Refresh();
    QCOMPARE(FinishedRows(*frame.List), std::size_t{1});
    QCOMPARE(ButtonNamed(frame.GetWidget(), "Open photo.jpg"), open);
    frame.Finished.clear();
    frame.Rows.clear();
    frame.List->Refresh();
    QVERIFY(!ButtonNamed(frame.GetWidget(), "Clear"));
    QTRY_VERIFY(frame.GetWidget()->findChild<QLabel*>()->isVisible());
  }

  // Tab goes down the list as it shows, the running rows first, though a finished row was made
  // before them.
  void TabMeetsTheRowsAsTheyShow() {
    ListFrame frame;
    frame.Finished = {Done(3, "photo")};
    frame.Open();
    QTRY_COMPARE(FinishedRows(*frame.List), std::size_t{1});
    QWidget* window = frame.GetWidget();
    frame.Rows = {Row(4, "later", 5)};
    frame.List->Refresh();
    QStringList tabStops;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
      if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
        tabStops << (w->accessibleName().isEmpty() ? static_cast<QAbstractButton*>(w)->text()
                                                   : w->accessibleName());
    QCOMPARE(tabStops, QStringList({"Stop later.b64", "Open photo.jpg", "Show in Folder photo.jpg",
                                    "Dismiss photo.jpg", "Clear"}));
  }

  // At 18 pt, in a window as wide as a tiled screen of 1920 pixels, each row reads as one line
  // whose names, percentage and buttons stand together at its left; a finished row's buttons show
  // their texts there. In the narrow window the line gives up its middle and its buttons their
  // texts, and the row is still one line.
  void RowsReadAsOneLineTogetherAtALargeFont() {
    ListFrame frame;
    QFont large = frame.List->GetWidget() ? frame.List->GetWidget()->font() : QApplication::font();
    large.setPointSize(18);
    frame.Rows = {Row(1, "photo", 40)};
    frame.Finished = {Done(2, "holiday")};
    frame.Open();
    frame.GetWidget()->setFont(large);
    frame.GetWidget()->resize(1920, 400);
    QTRY_COMPARE(FinishedRows(*frame.List), std::size_t{1});
    QTRY_COMPARE(frame.GetWidget()->width(), 1920);
    const int line = QFontMetrics(large).height();
    QAbstractButton* stop = ButtonNamed(frame.GetWidget(), "Stop photo.b64");
    QAbstractButton* open = ButtonNamed(frame.GetWidget(), "Open holiday.jpg");
    QVERIFY(stop && open);
    QWidget* running = stop->parentWidget();
    QWidget* finished = open->parentWidget();
    const QString text = "Decoded holiday.b64 \u2192 ~/holiday.jpg (2.1 MiB, JPEG image)";
    const int textWidth = QFontMetrics(large).horizontalAdvance(text);
    QTRY_VERIFY(static_cast<QToolButton*>(open)->toolButtonStyle() ==
                Qt::ToolButtonTextBesideIcon);
    for (QWidget* row : {running, finished})
      QVERIFY2(row->height() < 2 * line, qPrintable(QString::number(row->height())));
    // The running row: its names, bar and button within a few characters of each other.
    const int namesWidth = QFontMetrics(large).horizontalAdvance("photo.b64 \u2192 photo.jpg");
    QVERIFY2(stop->x() > namesWidth && stop->geometry().right() < namesWidth + 400,
             qPrintable(QString("%1 to %2 after names of %3")
                            .arg(stop->x())
                            .arg(stop->geometry().right())
                            .arg(namesWidth)));
    // The finished row: the whole line, then its buttons right after it.
    QVERIFY2(open->x() >= textWidth && open->x() < textWidth + 4 * line,
             qPrintable(QString("%1 after a line of %2").arg(open->x()).arg(textWidth)));

    frame.GetWidget()->resize(300, 400);
    QTRY_COMPARE(frame.GetWidget()->width(), 300);
    QTRY_VERIFY(static_cast<QToolButton*>(open)->toolButtonStyle() == Qt::ToolButtonIconOnly);
    QVERIFY(open->geometry().right() < 300);
    for (QWidget* row : {running, finished})
      QVERIFY2(row->height() < 2 * line, qPrintable(QString::number(row->height())));
  }

  // Local files come as their paths, in order; a link to anything else is left out, and a drag
  // of nothing but such links is refused.
  // Tab reaches the rows' Stop buttons and nothing else of the list; the keyboard stays in the
  // list when the row that has it goes: on the next row's button, then on the line shown when
  // none are left, never on something hidden.
  void KeyboardStaysOnWhatShows() {
    ListFrame frame;
    frame.Rows = {Row(1, "first", 10), Row(2, "second", 20)};
    frame.Open();
    QWidget* window = frame.GetWidget();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    frame.List->Refresh();
    QList<QWidget*> tabStops;
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
      if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) tabStops << w;
    }
    QCOMPARE(tabStops, QList<QWidget*>({frame.StopButton(0), frame.StopButton(1)}));

    frame.StopButton(0)->setFocus();
    QPushButton* second = frame.StopButton(1);
    frame.Rows = {Row(2, "second", 20)};
    frame.List->Refresh();
    QCOMPARE(QApplication::focusWidget(), second);

    frame.Rows = {};
    frame.List->Refresh();
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus);
    QVERIFY(focus->isVisible());
    auto* line = qobject_cast<QLabel*>(focus);
    QVERIFY(line);
    QCOMPARE(line->text(), QString("Nothing runs"));
  }

  void DroppedFilesArriveAsLocalPaths() {
    ListFrame frame;
    frame.DragAcceptFiles(true);
    frame.Open();
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile("/home/a/photo.b64"), QUrl("https://example.org/x.b64"),
                    QUrl::fromLocalFile("/home/a/caf\u00e9 menu.pdf")});
    QVERIFY(DragAndDrop(frame, files.get()));
    auto links = std::make_unique<QMimeData>();
    links->setUrls({QUrl("https://example.org/x.b64")});
    QVERIFY(!DragAndDrop(frame, links.get()));
    auto text = std::make_unique<QMimeData>();
    text->setText("/home/a/photo.b64");
    QVERIFY(!DragAndDrop(frame, text.get()));
    const std::vector<std::vector<std::string>> expected{
        {"/home/a/photo.b64", "/home/a/caf\u00e9 menu.pdf"}};
    QCOMPARE(frame.Dropped, expected);
  }

  // A frame that takes text too takes it from a drag that carries no local file; one that
  // carries files as well (a file manager offers their paths as text too) comes as files.
  void DroppedTextArrivesWhenTakenAndFilesComeFirst() {
    ListFrame frame;
    frame.DragAcceptFiles(true);
    frame.DragAcceptText(true);
    frame.Open();
    auto text = std::make_unique<QMimeData>();
    text->setText("caf\u00e9 QUJD");
    QVERIFY(DragAndDrop(frame, text.get()));
    auto link = std::make_unique<QMimeData>();
    link->setUrls({QUrl("https://example.org/x.b64")});
    link->setText("https://example.org/x.b64");
    QVERIFY(DragAndDrop(frame, link.get()));
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile("/home/a/photo.b64")});
    files->setText("/home/a/photo.b64");
    QVERIFY(DragAndDrop(frame, files.get()));
    auto image = std::make_unique<QMimeData>();
    image->setData("image/png", "\x89PNG");
    QVERIFY(!DragAndDrop(frame, image.get()));
    const std::vector<std::string> texts{"caf\u00e9 QUJD", "https://example.org/x.b64"};
    QCOMPARE(frame.DroppedTexts, texts);
    const std::vector<std::vector<std::string>> paths{{"/home/a/photo.b64"}};
    QCOMPARE(frame.Dropped, paths);
  }

  // A note takes the place of the line for its time; a later one replaces it and its time.
  void NoteShowsForItsTimeThenTheLineComesBack() {
    ListFrame frame;
    frame.Open();
    auto* label = frame.GetWidget()->findChild<QLabel*>();
    QVERIFY(label);
    frame.List->ShowNote("Copied a.png", std::chrono::milliseconds(100));
    frame.List->ShowNote("Copied b.png", std::chrono::milliseconds(400));
    QCOMPARE(label->text(), QString("Copied b.png"));
    QCOMPARE(EmptyLine(*frame.List), std::string("Copied b.png"));
    QTest::qWait(200);
    QCOMPARE(label->text(), QString("Copied b.png"));
    QTRY_COMPARE(label->text(), QString("Nothing runs"));
  }

  // A name too long for the window gives up its middle and comes back whole in a wider window;
  // one that looks like markup shows as it is written.
  void NoteKeepsBothEndsOfALongNameAndShowsMarkupAsWritten() {
    ListFrame frame;
    frame.Open();
    auto* label = frame.GetWidget()->findChild<QLabel*>();
    QVERIFY(label);
    const QString note =
        "Copied Urlaubsfotos_Sommer_2026_Ostsee_Strand_Sonnenuntergang_final.jpg as Base64 (8 bytes)";
    frame.List->ShowNote(note.toUtf8().constData(), std::chrono::seconds(10));
    QCOMPARE(EmptyLine(*frame.List), note.toStdString());
    const QString shown = label->text();
    QVERIFY2(shown.startsWith("Copied Urlaub") && shown.contains("final.jpg as Base64"),
             qPrintable(shown));
    const int room = label->contentsRect().width() - 2 * label->margin();
    for (const QString& word : shown.split(' '))
      QVERIFY2(label->fontMetrics().horizontalAdvance(word) <= room, qPrintable(word));
    frame.SetWindowPos(0, 0, 0, 1200, 150, 0);
    QTRY_COMPARE(label->text(), note);

    frame.List->ShowNote("Copied <b>Bold <i>it.png as Base64 (8 bytes)", std::chrono::seconds(10));
    QCOMPARE(label->text(), QString("Copied <b>Bold <i>it.png as Base64 (8 bytes)"));
    QCOMPARE(label->textFormat(), Qt::PlainText);
  }

  // A row's tip, the whole paths, reads as they are written, one that looks like markup too.
  void RowTipShowsThePathsAsWritten() {
    ListFrame frame;
    const std::string plain = "/in/a.b64 \u2192 /out/a & b.jpg";
    const std::string tagged = "/in/<b>Big <i>it.bin \u2192 /out/&lt;x.b64";
    frame.Rows = {{1, "a.b64", "a & b.jpg", plain, 10},
                  {2, "<b>Big <i>it.bin", "&lt;x.b64", tagged, 20}};
    frame.Open();
    QTRY_COMPARE(RunningRows(*frame.List), std::size_t{2});
    QStringList read;
    for (int index : {0, 1}) {
      QWidget* row = frame.StopButton(index)->parentWidget();
      const QString tip = row->toolTip();
      QTextDocument shown;
      if (Qt::mightBeRichText(tip))
        shown.setHtml(tip);
      else
        shown.setPlainText(tip);
      read << shown.toPlainText();
    }
    QCOMPARE(read, QStringList({QString::fromStdString(plain), QString::fromStdString(tagged)}));
  }

  void FrameThatTakesNoFilesRefusesTheDrag() {
    ListFrame frame;
    frame.Open();
    auto files = std::make_unique<QMimeData>();
    files->setUrls({QUrl::fromLocalFile("/home/a/photo.b64")});
    QVERIFY(!DragAndDrop(frame, files.get()));
    QVERIFY(frame.Dropped.empty());
  }
};

KESTRAVO_QTEST(ProgressListTest)
#include "progress_list_test.moc"
