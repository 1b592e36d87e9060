// Paste and the copy commands alone, on a window of their own: what each hands to the window it
// works for. Files on the clipboard go to OpenFiles and text to OpenText as it was; decoding text
// starts a job whose input holds the Base64 the text held, a private file that is gone once the
// job has been started; a copied file is on the clipboard and told of in a note; a file too large
// for the clipboard, by its size or by what reading it finds, or one that is no plain file, goes
// to an Encode job once the user agrees.
#include "platform/widgets/frame_window.h"
#include "shell/copy_command.h"
#include "shell/paste_command.h"
#include "support/qtest_registry.h"
#include "support/syscall_fault.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal_script.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

using namespace kestravo::test;

namespace {

// The file that the next read makes grow, once.
std::string& GrowingFile() {
  static std::string path;
  return path;
}

// What a command asked of the window it works for.
struct Asked {
  std::vector<std::vector<std::string>> Files;
  std::vector<std::pair<std::string, TextSource>> Texts;
  struct Job {
    Conversion Direction;
    std::string Input;
    QByteArray InputBytes; // what the input held as the job was started
    std::string Output;
  };
  std::vector<Job> Jobs;
  std::vector<std::string> Notes;
};

} // namespace

class ClipboardCommandsTest : public QObject {
  Q_OBJECT

  QTemporaryDir Root;
  std::unique_ptr<TFrameWindow> Owner;
  std::unique_ptr<CopyCommand> Copier;
  Asked Seen;
  FrameActions Actions;
  QByteArray SavedRuntimeDir;
  QByteArray SavedConfigHome;

  QString In(const char* name) const { return Root.filePath(name); }
  QStringList PrivateFiles() const {
    return QDir(In("runtime")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

private slots:
  void initTestCase() {
    QVERIFY(QDir().mkpath(In("runtime")));
    QFile::setPermissions(In("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SavedRuntimeDir = qgetenv("XDG_RUNTIME_DIR");
    SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(In("runtime")));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(In("config")));
  }

  void cleanupTestCase() {
    qputenv("XDG_RUNTIME_DIR", SavedRuntimeDir);
    qputenv("XDG_CONFIG_HOME", SavedConfigHome);
  }

  void init() {
    Seen = {};
    Owner = std::make_unique<TFrameWindow>(nullptr, "owner");
    Owner->Create();
    Owner->Show();
    Actions.Owner = Owner.get();
    Actions.OpenFiles = [this](std::vector<std::string> paths) { Seen.Files.push_back(paths); };
    Actions.OpenText = [this](std::string text, TextSource source) {
      Seen.Texts.emplace_back(std::move(text), source);
    };
    Actions.StartConversion = [this](Conversion direction, const std::string& input,
                                     const std::string& output) {
      Seen.Jobs.push_back({direction, input, ReadBytes(QString::fromStdString(input)), output});
    };
    Actions.ShowNote = [this](const std::string& note) { Seen.Notes.push_back(note); };
    Actions.RefreshJobs = [] {};
    // As the window's message queue does: the end is taken on this thread, later.
    Actions.PostCopyFinished = [this](std::uint32_t number) {
      return QMetaObject::invokeMethod(
          qApp, [this, number] { Copier->Finish(number); }, Qt::QueuedConnection);
    };
    Copier = std::make_unique<CopyCommand>(Actions);
    QGuiApplication::clipboard()->clear();
  }

  void cleanup() {
    Copier.reset();
    Owner.reset();
  }

  // Chooses `path` in the open dialog of a copy command, then answers the question the copy
  // asks, if any, with `encodeTo` (Escape when it is empty), noting its text in `asked`.
  void CopyAndAnswer(const QString& path, CopyCommand::Form form, QString& asked,
                     const QString& encodeTo = {}) {
    ModalScript script(20000);
    script.Then("open dialog", IsOpenDialog,
                [path](QWidget* dialog) { TypeNameAndEnter(dialog, path); });
    script.Then("message box", IsMessageBox, [&asked, encodeTo](QWidget* box) {
      asked = qobject_cast<QMessageBox*>(box)->text();
      PressKey(box, encodeTo.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
    });
    if (!encodeTo.isEmpty())
      script.Then("save dialog", IsSaveDialog,
                  [encodeTo](QWidget* dialog) { TypeNameAndEnter(dialog, encodeTo); });
    Copier->Copy(form);
    QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 20000);
    QCOMPARE(Copier->Count(), std::size_t{0});
  }

  void PasteHandsFilesAndTextToTheWindow() {
    auto* files = new QMimeData;
    files->setUrls({QUrl::fromLocalFile(In("a.b64")), QUrl("https://example.org/b.png"),
                    QUrl::fromLocalFile(In("c.txt"))});
    QGuiApplication::clipboard()->setMimeData(files);
    PasteCommand paste(Actions);
    paste.Paste();
    QCOMPARE(Seen.Files.size(), std::size_t{1});
    QCOMPARE(Seen.Files[0], (std::vector<std::string>{Path(In("a.b64")), Path(In("c.txt"))}));
    QVERIFY(Seen.Texts.empty());

    QGuiApplication::clipboard()->setText("  S2VzdHJhdm8=\r\n");
    paste.Paste();
    QCOMPARE(Seen.Texts.size(), std::size_t{1});
    QCOMPARE(Seen.Texts[0].first, std::string("  S2VzdHJhdm8=\r\n"));
    QVERIFY(Seen.Texts[0].second == TextSource::Clipboard);
    QVERIFY(Seen.Jobs.empty());
  }

  // Links to files on other machines or to web pages are no local file and no Base64: a box says
  // so, naming the first.
  void LinksToNoLocalFileAreCalledThat() {
    for (const char* link : {"smb://server/share/photo.b64", "http://example.org/a.b64"}) {
      auto* links = new QMimeData;
      links->setUrls({QUrl(link)});
      links->setText(link);
      QGuiApplication::clipboard()->setMimeData(links);
      QString told;
      ModalScript script;
      script.Then("message box", IsMessageBox, [&told](QWidget* box) {
        told = qobject_cast<QMessageBox*>(box)->text();
        PressKey(box, Qt::Key_Return);
      });
      PasteCommand(Actions).Paste();
      QVERIFY(script.Done());
      QCOMPARE(told, QString("The clipboard holds links to no local file, which cannot be opened "
                             "here: \"%1\"")
                         .arg(link));
      QVERIFY(Seen.Files.empty());
      QVERIFY(Seen.Texts.empty());
    }
    // A link to a data: URI holds its data: its text is decoded as any text.
    auto* dataLink = new QMimeData;
    dataLink->setUrls({QUrl("data:text/plain;base64,YWI=")});
    dataLink->setText("data:text/plain;base64,YWI=");
    QGuiApplication::clipboard()->setMimeData(dataLink);
    PasteCommand(Actions).Paste();
    QCOMPARE(Seen.Texts.size(), std::size_t{1});
    QCOMPARE(Seen.Texts[0].first, std::string("data:text/plain;base64,YWI="));
  }

  // The job's input holds the payload alone; it is gone once the job has been started.
  void DecodedTextStartsAJobOnAPrivateCopyOfItsBase64() {
    PasteCommand paste(Actions);
    QString offered;
    ModalScript script;
    script.Then("save dialog", IsSaveDialog, [this, &offered](QWidget* dialog) {
      offered = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
      TypeNameAndEnter(dialog, In("out.csv"));
    });
    paste.DecodeText(" data:text/csv;base64,YSxiCg==\n", TextSource::Drop);
    QVERIFY(script.Done());
    QCOMPARE(offered, "pasted.csv");
    QCOMPARE(Seen.Jobs.size(), std::size_t{1});
    QVERIFY(Seen.Jobs[0].Direction == Conversion::Decode);
    QCOMPARE(QString::fromStdString(Seen.Jobs[0].Input).section('/', -1), "pasted.b64");
    QCOMPARE(Seen.Jobs[0].InputBytes, QByteArray("YSxiCg=="));
    QCOMPARE(Seen.Jobs[0].Output, Path(In("out.csv")));
    QCOMPARE(PrivateFiles(), QStringList());
  }

  void TextThatIsNotBase64StartsNothing() {
    PasteCommand paste(Actions);
    QString told;
    ModalScript script;
    script.Then("message box", IsMessageBox, [&told](QWidget* box) {
      told = qobject_cast<QMessageBox*>(box)->text();
      PressKey(box, Qt::Key_Return);
    });
    paste.DecodeText("Dear Ann,", TextSource::Drop);
    QVERIFY(script.Done());
    QCOMPARE(told, "The dropped text is not Base64: \"Dear Ann,\"");
    QVERIFY(Seen.Jobs.empty());
    QCOMPARE(PrivateFiles(), QStringList());
  }

  void CopiedFileIsToldOfInANote() {
    MakeFile(In("key.bin"), "Kestravo");
    ModalScript script;
    script.Then("open dialog", IsOpenDialog,
                [this](QWidget* dialog) { TypeNameAndEnter(dialog, In("key.bin")); });
    Copier->Copy(CopyCommand::Form::Base64);
    QVERIFY(script.Done());
    QTRY_COMPARE(Copier->Count(), std::size_t{0});
    QCOMPARE(QGuiApplication::clipboard()->text(), "S2VzdHJhdm8=");
    QCOMPARE(Seen.Notes, (std::vector<std::string>{"Copied key.bin as Base64 (12 bytes)"}));
    QVERIFY(Seen.Jobs.empty());
  }

  // A file of exactly the limit goes on the clipboard whole: 64 MiB of zero bytes, one left
  // over after the last whole group.
  void AFileOfExactlyTheLimitIsCopied() {
    const QString path = In("limit.img");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(qint64(CopyCommand::kLimit)));
    }
    ModalScript script;
    script.Then("open dialog", IsOpenDialog,
                [path](QWidget* dialog) { TypeNameAndEnter(dialog, path); });
    Copier->Copy(CopyCommand::Form::Base64);
    QVERIFY(script.Done());
    QTRY_COMPARE_WITH_TIMEOUT(Copier->Count(), std::size_t{0}, 20000);
    const QByteArray text = QGuiApplication::clipboard()->mimeData()->data("text/plain");
    QCOMPARE(text.size(), qsizetype((CopyCommand::kLimit + 2) / 3 * 4));
    QVERIFY(text.startsWith("AAAAAAAA"));
    QVERIFY(text.endsWith("AAAAAA=="));
    QCOMPARE(Seen.Notes, (std::vector<std::string>{"Copied limit.img as Base64 (85.3 MiB)"}));
  }

  // By the size it reports, or by what reading it finds: a pipe and a device are not read at
  // all, a /proc file that says it is empty is read one byte past the limit. The clipboard keeps
  // what it held.
  void WhatCannotGoOnTheClipboardIsOfferedToEncode_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("asked");
    QTest::newRow("a named pipe") << "fifo"
                                  << "fifo is not a plain file and may have no end: it cannot go "
                                     "on the clipboard. Encode it into a file instead?";
    QTest::newRow("a device that never ends")
        << "/dev/zero"
        << "zero is not a plain file and may have no end: it cannot go on the clipboard. Encode "
           "it into a file instead?";
    QTest::newRow("a /proc file of no reported size")
        << "/proc/self/pagemap"
        << "pagemap holds more than 64.0 MiB: too large for the clipboard. Encode it into a file "
           "instead?";
    QTest::newRow("one byte over the limit")
        << "over.img"
        << "over.img is 64.0 MiB: too large for the clipboard, which takes up to 64.0 MiB. "
           "Encode it into a file instead?";
  }

  void WhatCannotGoOnTheClipboardIsOfferedToEncode() {
    QFETCH(QString, path);
    QFETCH(QString, asked);
    if (!path.startsWith('/')) path = In(path.toUtf8().constData());
    QVERIFY(QFileInfo(In("fifo")).exists() || ::mkfifo(In("fifo").toUtf8().constData(), 0600) == 0);
    {
      QFile file(In("over.img"));
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(qint64(CopyCommand::kLimit) + 1));
    }
    QGuiApplication::clipboard()->setText("before");
    QString shown;
    CopyAndAnswer(path, CopyCommand::Form::DataUri, shown);
    QCOMPARE(shown, asked);
    QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    QVERIFY(Seen.Jobs.empty());
    QVERIFY(Seen.Notes.empty());
  }

  // The file is checked by its size first; it grows past the limit before it is read.
  void AFileThatGrowsDuringTheCopyIsOfferedToEncode() {
    const QString path = In("grows.log");
    MakeFile(path, "a line\n");
    GrowingFile() = Path(path);
    FaultScope scope;
    kestravo::sys::Table().read = [](int fd, void* buffer, size_t count) -> ssize_t {
      if (!GrowingFile().empty()) {
        const int out = ::open(GrowingFile().c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        GrowingFile().clear();
        const std::string more(CopyCommand::kLimit, 'g');
        if (out < 0 || ::write(out, more.data(), more.size()) != ssize_t(more.size())) return -1;
        ::close(out);
      }
      return kestravo::sys::SystemCalls().read(fd, buffer, count);
    };
    QString asked;
    CopyAndAnswer(path, CopyCommand::Form::Base64, asked, In("grows.b64"));
    QCOMPARE(asked, "grows.log holds more than 64.0 MiB: too large for the clipboard. Encode it "
                    "into a file instead?");
    QCOMPARE(Seen.Jobs.size(), std::size_t{1});
    QVERIFY(Seen.Jobs[0].Direction == Conversion::Encode);
    QCOMPARE(Seen.Jobs[0].Output, Path(In("grows.b64")));
  }

  // The copy is listed while it runs; stopped, its row goes at once and its end changes nothing.
  void AStoppedCopyLeavesTheClipboard() {
    const QString path = In("large.img");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(qint64(CopyCommand::kLimit)));
    }
    QGuiApplication::clipboard()->setText("before");
    ModalScript script;
    script.Then("open dialog", IsOpenDialog,
                [path](QWidget* dialog) { TypeNameAndEnter(dialog, path); });
    Copier->Copy(CopyCommand::Form::Base64);
    QVERIFY(script.Done());
    const std::vector<TProgressList::TRow> rows = Copier->Rows();
    QCOMPARE(rows.size(), std::size_t{1});
    QCOMPARE(rows[0].Input, std::string("large.img"));
    QCOMPARE(rows[0].Output, std::string("Clipboard"));
    QVERIFY(rows[0].Number >= CopyCommand::kFirstNumber);
    QVERIFY(Copier->Stop(rows[0].Number));
    QVERIFY(Copier->Rows().empty());
    QTRY_COMPARE(Copier->Count(), std::size_t{0});
    QCOMPARE(QGuiApplication::clipboard()->text(), "before");
    QVERIFY(Seen.Notes.empty());
    QVERIFY(!Copier->Stop(rows[0].Number));
  }

  // A drop larger than the limit is not decoded from memory; the user may save it instead.
  void ADroppedTextOverTheLimitIsOfferedToBeSaved() {
    const std::string text(std::size_t(PasteCommand::kLimit) + 1, 'A');
    QString asked;
    ModalScript script;
    script.Then("message box", IsMessageBox, [&asked](QWidget* box) {
      asked = qobject_cast<QMessageBox*>(box)->text();
      PressKey(box, Qt::Key_Return);
    });
    script.Then("save dialog", IsSaveDialog,
                [this](QWidget* dialog) { TypeNameAndEnter(dialog, In("dropped.b64")); });
    PasteCommand(Actions).DecodeText(text, TextSource::Drop);
    QVERIFY(script.Done());
    QCOMPARE(asked, "The dropped text holds more than 64.0 MiB, more than a drop takes. Save the "
                    "text to a file, to decode it from there?");
    QCOMPARE(ReadBytes(In("dropped.b64")).size(), qsizetype(text.size()));
    QCOMPARE(Seen.Files, (std::vector<std::vector<std::string>>{{Path(In("dropped.b64"))}}));
    QVERIFY(Seen.Jobs.empty());
    QCOMPARE(PrivateFiles(), QStringList());
  }

  void TooLargeAFileGoesToAnEncodeJob() {
    const QString path = In("disk.img");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(qint64(CopyCommand::kLimit) + 1));
    }
    QString asked;
    CopyAndAnswer(path, CopyCommand::Form::DataUri, asked, In("disk.b64"));
    QCOMPARE(Seen.Jobs.size(), std::size_t{1});
    QVERIFY(Seen.Jobs[0].Direction == Conversion::Encode);
    QCOMPARE(Seen.Jobs[0].Input, Path(path));
    QCOMPARE(Seen.Jobs[0].Output, Path(In("disk.b64")));
    QVERIFY(Seen.Notes.empty());
  }
};

KESTRAVO_QTEST(ClipboardCommandsTest)
#include "clipboard_commands_test.moc"
