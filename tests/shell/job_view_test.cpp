// The main window's client area as the user meets it: the line shown while nothing runs, each
// running job listed with its file names and the percentage its gauge shows, and Stop pressed in
// a job's row (the job ends, nothing is written, an old target stays, no box). No file dialog
// takes part, so the job threads here run under ThreadSanitizer too.
#include "codec/b64file.h"
#include "jobs/percent_dialog.h"
#include "shell/b64frame.h"
#include "support/accessible_tree.h"
#include "support/qtest_registry.h"
#include "tests/shell/frame_place.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal.h"

#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <memory>

using namespace kestravo::test;

namespace {

// True while a window titled `title` shows.
bool WindowShows(const QString& title) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowTitle() == title) return true;
  }
  return false;
}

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

  QPushButton* StopButton() const { return Frame->GetWidget()->findChild<QPushButton*>(); }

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
    QCOMPARE(Frame->JobView().GetCount(), std::size_t{0});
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
};

KESTRAVO_QTEST(JobViewTest)
#include "job_view_test.moc"
