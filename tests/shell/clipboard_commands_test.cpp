// Paste and the copy commands alone, on a window of their own: what each hands to the window it
// works for. Files on the clipboard go to OpenFiles and text to OpenText as it was; decoding text
// starts a job whose input holds the Base64 the text held, a private file that is gone once the
// job has been started; a copied file is on the clipboard and told of in a note; a file too large
// for the clipboard goes to an Encode job once the user agrees.
#include "platform/widgets/frame_window.h"
#include "shell/copy_command.h"
#include "shell/paste_command.h"
#include "support/qtest_registry.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal_script.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>
#include <string>
#include <vector>

using namespace kestravo::test;

namespace {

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
    QGuiApplication::clipboard()->clear();
  }

  void cleanup() { Owner.reset(); }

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
                             "here: \"%1\"").arg(link));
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
    CopyCommand copy(Actions);
    ModalScript script;
    script.Then("open dialog", IsOpenDialog,
                [this](QWidget* dialog) { TypeNameAndEnter(dialog, In("key.bin")); });
    copy.Copy(CopyCommand::Form::Base64);
    QVERIFY(script.Done());
    QCOMPARE(QGuiApplication::clipboard()->text(), "S2VzdHJhdm8=");
    QCOMPARE(Seen.Notes, (std::vector<std::string>{"Copied key.bin as Base64 (12 bytes)"}));
    QVERIFY(Seen.Jobs.empty());
  }

  void TooLargeAFileGoesToAnEncodeJob() {
    const QString path = In("disk.img");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      QVERIFY(file.resize(qint64(CopyCommand::kLimit) + 1));
    }
    CopyCommand copy(Actions);
    ModalScript script;
    script.Then("open dialog", IsOpenDialog,
                [path](QWidget* dialog) { TypeNameAndEnter(dialog, path); });
    script.Then("message box", IsMessageBox,
                [](QWidget* box) { PressKey(box, Qt::Key_Return); });
    script.Then("save dialog", IsSaveDialog,
                [this](QWidget* dialog) { TypeNameAndEnter(dialog, In("disk.b64")); });
    copy.Copy(CopyCommand::Form::DataUri);
    QVERIFY(script.Done());
    QCOMPARE(Seen.Jobs.size(), std::size_t{1});
    QVERIFY(Seen.Jobs[0].Direction == Conversion::Encode);
    QCOMPARE(Seen.Jobs[0].Input, Path(path));
    QCOMPARE(Seen.Jobs[0].Output, Path(In("disk.b64")));
    QVERIFY(Seen.Notes.empty());
  }
};

KESTRAVO_QTEST(ClipboardCommandsTest)
#include "clipboard_commands_test.moc"
