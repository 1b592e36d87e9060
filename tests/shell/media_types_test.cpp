// The kinds of file as the desktop program names them, alike with kestravo-cli: Copy as Data URI
// puts the type that the file's name and content give into the URI, and a pasted data: URI is
// offered to be saved from the text pane with the suffix of its type; a Base64 file without one, with the suffix of
// what it decodes to.
#include "resources/ids.h"
#include "shell/b64frame.h"
#include "shell/save_names.h"
#include "support/media_types.h"
#include "support/qtest_registry.h"
#include "tests/shell/frame_place.h"
#include "tests/support/file_dialog_view.h"
#include "tests/support/modal_script.h"
#include "tests/support/pane_view.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include <memory>

using namespace kestravo::test;

class MediaTypesTest : public QObject {
  Q_OBJECT

  std::unique_ptr<FramePlace> Place;
  B64Frame* Frame = nullptr;

  QString In(const std::string& name) const { return Place->In(name.c_str()); }
  void Command(std::uint32_t id) { QVERIFY(Frame->Dispatch(WM_COMMAND, id, 0)); }

private slots:
  // Before the first question: the program reads its database once.
  void initTestCase() { UseTestMimeDatabase(); }

  void init() {
    Place = std::make_unique<FramePlace>();
    Frame = &Place->Frame;
    QVERIFY(Place->UsePrivateRuntimeDir());
    QGuiApplication::clipboard()->clear();
    Place->Show();
  }

  void cleanup() { Place.reset(); }

  void CopyAsDataUriNamesTheKindByNameAndContent() {
    for (const MediaTypeCase& row : MediaTypeCases()) {
      const std::string name = row.name.empty() ? "nameless" : row.name;
      const QString path = In(name);
      MakeFile(path, QByteArray::fromStdString(row.content));
      ModalScript script;
      script.Then("open dialog", IsOpenDialog,
                  [path](QWidget* dialog) { TypeNameAndEnter(dialog, path); });
      Command(kCmCopyAsDataUri);
      QVERIFY2(script.Done(), name.c_str());
      const QString expected = QString::fromStdString("data:" + row.type + ";base64,") +
                               QByteArray::fromStdString(row.content).toBase64();
      QTRY_COMPARE(QGuiApplication::clipboard()->text(), expected);
    }
  }

  // A pasted data: URI is offered as "pasted" with the suffix of the type it names.
  void PastedDataUriIsOfferedTheSuffixOfItsType() {
    for (const MediaTypeCase& row : MediaTypeCases()) {
      if (row.content.empty()) continue; // nothing to decode
      auto* data = new QMimeData;
      data->setText(QString::fromStdString("data:" + row.type + ";base64,") +
                    QByteArray::fromStdString(row.content).toBase64());
      QGuiApplication::clipboard()->setMimeData(data);
      QString offered;
      ModalScript script;
      script.Then("save dialog", IsSaveDialog, [&offered](QWidget* dialog) {
        offered = dialog->findChild<QLineEdit*>("fileNameEdit")->text();
        PressKey(dialog, Qt::Key_Escape);
      });
      Command(kCmPaste);
      QVERIFY2(SaveFromPane(), row.type.c_str());
      QVERIFY2(QTest::qWaitFor([&script] { return script.Done(); }, 10000), row.type.c_str());
      QCOMPARE(offered, QString::fromStdString(row.suffix.empty() ? "pasted"
                                                                  : "pasted." + row.suffix));
    }
  }

  // A Base64 file names what it decodes to by the content alone.
  void DecodedContentGivesTheSuffix() {
    for (const MediaTypeCase& row : MediaTypeCases()) {
      if (!row.name.empty() || row.content.empty()) continue;
      const QString path = In("input.b64");
      MakeFile(path, QByteArray::fromStdString(row.content).toBase64());
      QCOMPARE(DecodedContentSuffix(path.toStdString()), row.suffix);
    }
  }
};

KESTRAVO_QTEST(MediaTypesTest)
#include "media_types_test.moc"
