// The copy job alone, on its own thread: the Base64 it makes is the file's on one line, whatever
// pieces the reads deliver (a group cut between two reads is carried over), after a data: URI's
// header when one is wanted; a file past the limit, or a stop, gives no text.
#include "shell/copy_job.h"
#include "support/qtest_registry.h"
#include "support/syscall_fault.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

namespace {

// Runs the job to its end and returns what it made.
OneLine& RunToEnd(CopyJob& job) {
  std::atomic<bool> finished{false};
  job.Start([&finished] { finished.store(true); });
  for (int waited = 0; !finished.load() && waited < 20000; waited += 5)
    QTest::qWait(5);
  return job.Result();
}

} // namespace

class CopyJobTest : public QObject {
  Q_OBJECT

  QTemporaryDir Root;

  QString Make(const char* name, const QByteArray& bytes) {
    const QString path = Root.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
  }

private slots:
  void TheTextIsTheFilesBase64OnOneLine_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("readMost"); // 0: reads as the system delivers them
    for (const int size : {0, 1, 2, 3, 4, 5, 1000})
      QTest::addRow("%d bytes", size) << size << 0;
    QTest::newRow("reads of 7 bytes") << 10000 << 7;
    QTest::newRow("reads of 2 bytes") << 1001 << 2;
    QTest::newRow("more than one piece") << (3 << 20) + 2 << 0;
  }

  void TheTextIsTheFilesBase64OnOneLine() {
    QFETCH(int, size);
    QFETCH(int, readMost);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
      byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    const QString path = Make("in.bin", bytes);
    kestravo::test::FaultScope scope;
    if (readMost > 0) scope.ShortReads(std::size_t(readMost));
    CopyJob job(path.toStdString(), CopyJob::Form::Base64, std::uint64_t{64} << 20);
    OneLine& made = RunToEnd(job);
    QVERIFY(made.Found == BoundedResult::Whole);
    QCOMPARE(QByteArray(made.Text.View().data(), qsizetype(made.Text.Size())), bytes.toBase64());
    QCOMPARE(job.Percent(), size == 0 ? 0 : 100);
  }

  void ADataUriNamesTheMediaType() {
    const QString path = Make("dot.gif", QByteArray::fromBase64("R0lGODlhAQABAIAAAP///wAAACH5BAEA"
                                                                "AAAALAAAAAABAAEAAAICRAEAOw=="));
    CopyJob job(path.toStdString(), CopyJob::Form::DataUri, 1000);
    OneLine& made = RunToEnd(job);
    QVERIFY(made.Found == BoundedResult::Whole);
    QCOMPARE(QByteArray(made.Text.View().data(), qsizetype(made.Text.Size())),
             "data:image/gif;base64,R0lGODlhAQABAIAAAP///wAAACH5BAEAAAAALAAAAAABAAEAAAICRAEAOw==");
  }

  void PastTheLimitOrStoppedThereIsNoText() {
    const QString path = Make("big.bin", QByteArray(5000, 'b'));
    CopyJob over(path.toStdString(), CopyJob::Form::Base64, 4999);
    OneLine& tooLarge = RunToEnd(over);
    QVERIFY(tooLarge.Found == BoundedResult::TooLarge);
    QCOMPARE(tooLarge.Text.Size(), std::size_t{0});
    CopyJob stopped(path.toStdString(), CopyJob::Form::Base64, 5000);
    stopped.Stop();
    QVERIFY(RunToEnd(stopped).Found == BoundedResult::Stopped);
    CopyJob missing(Root.filePath("missing").toStdString(), CopyJob::Form::Base64, 5000);
    OneLine& failed = RunToEnd(missing);
    QVERIFY(failed.Found == BoundedResult::Failed);
    QVERIFY2(QString::fromStdString(failed.Failure).endsWith("missing: No such file or directory"),
             failed.Failure.c_str());
  }
};

KESTRAVO_QTEST(CopyJobTest)
#include "copy_job_test.moc"
