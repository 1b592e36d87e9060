// The clipboard as the program reads it and puts text on it, the media types and suffixes of
// the MIME database, sizes as the user reads them, and the question box that offers to go on.
#include "platform/widgets/clipboard.h"
#include "platform/widgets/message_box.h"
#include "platform/widgets/text.h"
#include "support/qtest_registry.h"

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

class TransferTest : public QObject {
  Q_OBJECT

private slots:
  // Local files come first and alone; what else is there is listed.
  void ClipboardGivesFilesTextAndFormats() {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile("/home/a/photo.b64"), QUrl("https://example.org/x")});
    data->setText("/home/a/photo.b64");
    QApplication::clipboard()->setMimeData(data);
    TTransferData read = ReadClipboard(std::uint64_t{1} << 20);
    QCOMPARE(read.Files, std::vector<std::string>{"/home/a/photo.b64"});
    QVERIFY(read.HasText);
    QVERIFY(std::count(read.Formats.begin(), read.Formats.end(), "text/uri-list") == 1);
    QApplication::clipboard()->clear();
    read = ReadClipboard(std::uint64_t{1} << 20);
    QVERIFY(read.Files.empty());
    QVERIFY(!read.HasText);
  }

  void TextPutOnTheClipboardIsReadBackWhole() {
    const std::string text = "data:text/plain;base64," + std::string(100000, 'Q') + "caf\xc3\xa9";
    PutTextOnClipboard(text);
    QCOMPARE(QApplication::clipboard()->text().toUtf8().toStdString(), text);
    const TTransferData read = ReadClipboard(std::uint64_t{1} << 20);
    QVERIFY(read.HasText);
    QCOMPARE(read.Text, text);
  }

  void SizesAsTheUserReadsThem() {
    QCOMPARE(SizeText(0), std::string("0 bytes"));
    QCOMPARE(SizeText(268), std::string("268 bytes"));
    // 1258291 / 1048576 is just under 1.2, so this row also shows rounding: cutting after one
    // decimal would give 1.1.
    QCOMPARE(SizeText(1258291), std::string("1.2 MiB"));
    QCOMPARE(SizeText(std::uint64_t{64} << 20), std::string("64.0 MiB"));
  }

  // Return takes the button that goes on, Escape cancels.
  void QuestionBoxGoesOnOrCancels() {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
      QString shownButton;
      // The timer has to be set before the question is asked, because WinQuestionBox returns only
      // once the box is answered. The lambda then runs inside the box's own event loop.
      QTimer::singleShot(50, [&shownButton, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        // The label is read before the key press, which closes the box. If no box was found,
        // shownButton stays empty and the comparison below fails.
        shownButton = box->defaultButton()->text();
        QTest::keyClick(box, key);
      });
      const bool goOn = WinQuestionBox(0, "Encode it?", "Kestravo Decoder", "~Encode...");
      // The tilde that marks the shortcut letter in the caller's label becomes the ampersand Qt
      // expects.
      QCOMPARE(shownButton, QString("&Encode..."));
      QCOMPARE(goOn, key == Qt::Key_Return);
    }
  }
};

KESTRAVO_QTEST(TransferTest)
#include "transfer_test.moc"
