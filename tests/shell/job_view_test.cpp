// The main window's client area as the user meets it: the line shown while nothing runs, each
// running job listed with its file names and the percentage its gauge shows, and Stop pressed in
// a job's row (the job ends, nothing is written, an old target stays, no box). No file dialog
// takes part, so the job threads here run under ThreadSanitizer too.
#include "codec/b64file.h"
#include "tests/support/progress_rows.h"
#include "jobs/percent_dialog.h"
#include "shell/b64frame.h"
#include "support/accessible_tree.h"
#include "support/qtest_registry.h"
#include "tests/shell/frame_place.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal.h"
#include "tests/support/windows.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QAbstractButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace kestravo::test;

namespace {

} // namespace

class JobViewTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FramePlace> Place;
  B64Frame* Frame = nullptr;

  QString In(const char* name) const { return Place->In(name); }

  QLabel* EmptyLine() const { return Frame->GetWidget()->findChild<QLabel*>(); }

  QStringList Rows() const {
    return WithRole(AccessibleTree(Frame->GetWidget()), "(ListItem|ProgressBar|Button)");
  }

  QPushButton* StopButton() const {
    for (QPushButton* button : Frame->GetWidget()->findChildren<QPushButton*>())
      if (button->text() == "Stop") return button;
    return nullptr;
  }

private slots:
  void init() {
    Place = std::make_unique<FramePlace>();
    Frame = &Place->Frame;
    Place->Show();
  }

  void cleanup() { Place.reset(); }

  void NothingRunningShowsTheDropLine() {
    QTRY_VERIFY(EmptyLine()->isVisible());
    QCOMPARE(EmptyLine()->text(), QString("Drop a file here, or paste Base64 text (Ctrl+V)"));
    QCOMPARE(RunningRows(Frame->JobView()), std::size_t{0});
  }

  // A job that reads without end, such as /dev/zero, runs until it is stopped. Its row shows
  // what its gauge shows; Stop in the row ends it with nothing written and no box, the old
  // target as it was and no other file in its directory, and the drop line comes back.
  void StopInTheRowEndsTheJobAndLeavesNothing_data() {
    QTest::addColumn<bool>("encode");
    QTest::newRow("decode") << false;
    QTest::newRow("encode") << true;
  }

  void StopInTheRowEndsTheJobAndLeavesNothing() {
    QFETCH(bool, encode);
    QVERIFY(QDir(Place->Path()).mkdir("out"));
    const QDir outputs(In("out"));
    const QString target = outputs.filePath("out.bin");
    MakeFile(target, "old contents");
    const auto listed = [&outputs] {
      return outputs.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    };
    const QString input = "/dev/zero";
    const QString name = "zero";
    if (encode)
      Frame->Jobs().StartEncode("/dev/zero", Path(target).c_str());
    else
      Frame->Jobs().StartDecode("/dev/zero", Path(target).c_str());
    Frame->JobView().Refresh();
    ModalCloser boxes;

    QTRY_VERIFY(StopButton() != nullptr);
    const PERCENT* dialog = Frame->PercentDlg();
    QVERIFY(dialog && WindowShows(input));
    const QString row = name + " → out.bin";
    QCOMPARE(Rows(),
             QStringList({"ListItem|" + row + "|",
                          QString("ProgressBar|%1|%2").arg(row).arg(dialog->Gauge->GetValue()),
                          "Button|Stop " + name + "|"}));
    QVERIFY(!EmptyLine()->isVisible());

    QTest::mouseClick(StopButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Frame->Jobs().Count() == 0, 5000);
    QTRY_VERIFY(EmptyLine()->isVisible());
    QVERIFY(!WindowShows(input));
    QTest::qWait(100); // room for a box, were one shown
    QCOMPARE(boxes.Count, 0);
    QCOMPARE(ReadBytes(target), QByteArray("old contents"));
    QCOMPARE(listed(), QStringList{"out.bin"});
  }

  // A job that ends leaves a row that says where its output went, a home folder written "~"; a
  // failed one says why, beside its box; a stopped one leaves none. Dismiss and Clear take them
  // away, and the line shown when nothing runs comes back.
  void EndedJobsLeaveRowsUntilDismissed() {
    MakeFile(In("note.b64"), "S2VzdHJhdm8=\r\n");
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", Place->Path().toLocal8Bit());
    ModalCloser boxes;
    Frame->Jobs().StartDecode(Path(In("note.b64")).c_str(), Path(In("note.txt")).c_str());
    QTRY_VERIFY_WITH_TIMEOUT(FinishedRows(Frame->JobView()) == 1, 5000);
    Frame->Jobs().StartEncode(Path(In("missing")).c_str(), Path(In("missing.b64")).c_str());
    QTRY_VERIFY_WITH_TIMEOUT(FinishedRows(Frame->JobView()) == 2, 5000);
    Frame->Jobs().StartDecode("/dev/zero", Path(In("zero.bin")).c_str());
    Frame->JobView().Refresh();
    QTRY_VERIFY(StopButton() != nullptr);
    QTest::mouseClick(StopButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(Frame->Jobs().Count() == 0, 5000);
    qputenv("HOME", home);
    QTest::qWait(50);
    QCOMPARE(FinishedRows(Frame->JobView()), std::size_t{2});
    const QStringList items = WithRole(AccessibleTree(Frame->GetWidget()), "ListItem");
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0], "ListItem|Could not encode missing: Cannot open " + In("missing") +
                           ": No such file or directory|");
    QVERIFY2(items[1].startsWith("ListItem|Decoded note.b64 \u2192 ~/note.txt (8 bytes"),
             qPrintable(items[1]));
    QTRY_VERIFY(boxes.Count >= 1);

    const auto press = [this](const QString& name) {
      for (QAbstractButton* button : Frame->GetWidget()->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->accessibleName() == name) {
          QTest::mouseClick(button, Qt::LeftButton);
          return true;
        }
      return false;
    };
    QVERIFY(press("Dismiss missing.b64"));
    QTRY_COMPARE(FinishedRows(Frame->JobView()), std::size_t{1});
    QCOMPARE(Frame->Jobs().FinishedJobs().front().OutputPath, Path(In("note.txt")));
    QVERIFY(!EmptyLine()->isVisible());
    bool cleared = false;
    for (QAbstractButton* button : Frame->GetWidget()->findChildren<QAbstractButton*>())
      if (button->isVisible() && button->text() == "Clear") {
        QTest::mouseClick(button, Qt::LeftButton);
        cleared = true;
      }
    QVERIFY(cleared);
    QTRY_COMPARE(FinishedRows(Frame->JobView()), std::size_t{0});
    QTRY_VERIFY(EmptyLine()->isVisible());
  }
};

KESTRAVO_QTEST(JobViewTest)
#include "job_view_test.moc"
