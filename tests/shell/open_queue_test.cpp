// The queue of files and dropped texts that wait for their dialogs, alone: a file's turn is
// posted once the window can take it and only after the file before it has been asked about, so
// a file that comes while one is asked about waits; each dropped text has a turn of its own; what
// comes is handed out in the order it came.
#include "shell/open_queue.h"
#include "support/qtest_registry.h"

#include <QTest>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A window's message queue, as far as the turns go.
struct Turns {
  bool WindowMade = false;
  std::vector<OpenQueue::Turn> Posted;

  OpenQueue::PostTurn Post() {
    return [this](OpenQueue::Turn turn) {
      if (!WindowMade) return false;
      Posted.push_back(turn);
      return true;
    };
  }
  std::size_t Count(OpenQueue::Turn turn) const {
    return static_cast<std::size_t>(std::count(Posted.begin(), Posted.end(), turn));
  }
};

} // namespace

class OpenQueueTest : public QObject {
  Q_OBJECT

private slots:
  // As on the command line: the files wait for the window; then one turn at a time.
  void FilesWaitForTheWindowAndForEachOther() {
    Turns turns;
    OpenQueue queue(turns.Post());
    queue.AddFiles({"a.b64", "b.txt"});
    QCOMPARE(turns.Count(OpenQueue::Turn::File), std::size_t{0});
    turns.WindowMade = true;
    queue.Start();
    queue.AddFiles({"c.png"});
    QCOMPARE(turns.Count(OpenQueue::Turn::File), std::size_t{1});
    Strings asked;
    for (int turn = 0; turn < 3; ++turn) {
      queue.TakeFile([&](std::string path) { asked.push_back(std::move(path)); });
      QCOMPARE(turns.Count(OpenQueue::Turn::File), std::min<std::size_t>(turn + 2, 3));
    }
    QCOMPARE(asked, (Strings{"a.b64", "b.txt", "c.png"}));
    QCOMPARE(queue.WaitingFiles(), std::size_t{0});
    // A turn that finds no file (posted twice by a window made again) hands nothing out.
    queue.TakeFile([&](std::string path) { asked.push_back(std::move(path)); });
    QCOMPARE(asked.size(), std::size_t{3});
    QCOMPARE(turns.Count(OpenQueue::Turn::File), std::size_t{3});
  }

  // The dialogs that ask about a file run event loops of their own, where more files come: they
  // get their turn once the file before them is done with, not inside its dialog.
  void FileThatComesWhileOneIsAskedAboutWaits() {
    Turns turns;
    turns.WindowMade = true;
    OpenQueue queue(turns.Post());
    queue.AddFiles({"first"});
    Strings asked;
    queue.TakeFile([&](std::string path) {
      queue.AddFiles({"dropped meanwhile"});
      QCOMPARE(turns.Count(OpenQueue::Turn::File), std::size_t{1});
      asked.push_back(std::move(path));
    });
    QCOMPARE(turns.Count(OpenQueue::Turn::File), std::size_t{2});
    queue.TakeFile([&](std::string path) { asked.push_back(std::move(path)); });
    QCOMPARE(asked, (Strings{"first", "dropped meanwhile"}));
  }

  void EachDroppedTextHasATurnOfItsOwn() {
    Turns turns;
    turns.WindowMade = true;
    OpenQueue queue(turns.Post());
    queue.AddText("S2VzdHJhdm8=");
    queue.AddText("second");
    QCOMPARE(turns.Posted,
             (std::vector<OpenQueue::Turn>{OpenQueue::Turn::Text, OpenQueue::Turn::Text}));
    Strings taken;
    for (int turn = 0; turn < 3; ++turn)
      queue.TakeText([&](std::string text) { taken.push_back(std::move(text)); });
    QCOMPARE(taken, (Strings{"S2VzdHJhdm8=", "second"}));
    QCOMPARE(queue.WaitingTexts(), std::size_t{0});
    QCOMPARE(turns.Count(OpenQueue::Turn::File), std::size_t{0});
  }
};

KESTRAVO_QTEST(OpenQueueTest)
#include "open_queue_test.moc"
