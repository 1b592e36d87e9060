// The About box as the user meets it from the main window: its lines, the build date in red on
// white, the ways it closes, and that the main window waits while it is open.
#include "dialogs/about_dialog.h"
#include "dialogs/build_date.h"
#include "platform/widgets/dialog_builder.h"
#include "platform/widgets/templates.h"
#include "resources/ids.h"
#include "support/qtest_registry.h"
#include "tests/dialogs/dialog_driver.h"
#include "tests/support/pixels.h"

#include <QApplication>
#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <memory>

using namespace kestravo::test;

namespace {

QLabel* Line(QWidget* dialog, int id) {
  return qobject_cast<QLabel*>(FindDialogItem(*dialog, id));
}

} // namespace

class AboutDialogTest : public QObject {
  Q_OBJECT

  std::unique_ptr<ShownFrame> Frame;

private slots:
  void init() { Frame = std::make_unique<ShownFrame>(); }
  void cleanup() { Frame.reset(); }

  void ShowsNameWordsAndBuildDate() {
    QString title;
    QStringList lines;
    bool centred = true;
    WhenModalShows([&](QWidget* dialog) {
      title = dialog->windowTitle();
      for (int id : {kAboutName, kAboutPurpose, kAboutDate}) {
        QLabel* line = Line(dialog, id);
        lines << (line ? line->text() : QString("no line %1").arg(id));
        centred = centred && line && (line->alignment() & Qt::AlignHCenter);
      }
      PostKey(dialog, Qt::Key_Escape);
    });
    Frame->Command(kCmAbout);
    QCOMPARE(title, QString("Kestravo"));
    QCOMPARE(lines, QStringList({"Kestravo", "Encoder - Decoder", BuildDate()}));
    QVERIFY(centred);
  }

  void DateLineIsRedOnWhiteAndNeverThePlaceholder() {
    QColor background;
    QColor text;
    QString date;
    WhenModalShows([&](QWidget* dialog) {
      QLabel* line = Line(dialog, kAboutDate);
      date = line->text();
      // What the label paints its text in, and what shows behind it: the dialog's own colour,
      // since a label fills no background of its own.
      text = line->palette().color(QPalette::WindowText);
      background = dialog->palette().color(QPalette::Window);
      QVERIFY(dialog->autoFillBackground() && !line->autoFillBackground());
      PostKey(dialog, Qt::Key_Escape);
    });
    Frame->Command(kCmAbout);
    QVERIFY(!date.contains("DATE") && !date.contains('_'));
    QCOMPARE(date.size(), 11);
    QCOMPARE(text, QColor(255, 0, 0));
    QCOMPARE(background, QColor(255, 255, 255));
  }

  // Its own white background keeps its texts dark in any theme: a dark theme's light text
  // would vanish on it.
  void TextsReadOnWhiteInLightAndDarkThemes_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }

  void TextsReadOnWhiteInLightAndDarkThemes() {
    QFETCH(bool, dark);
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(dark ? DarkPalette() : LightPalette());
    QImage image;
    QMap<int, QRect> places;
    WhenModalShows([&](QWidget* dialog) {
      image = dialog->grab().toImage();
      for (int id :
           {kAboutName, kAboutPurpose, kAboutDate, kAboutVersion, kAboutAuthors, kAboutContact})
        places[id] = Line(dialog, id)->geometry();
      PostKey(dialog, Qt::Key_Escape);
    });
    Frame->Command(kCmAbout);
    QApplication::setPalette(saved);
    const QColor white(255, 255, 255);
    for (auto place = places.cbegin(); place != places.cend(); ++place) {
      const QColor ink = StrongestInk(image, place.value(), white);
      // The date stands in red, the other lines in a dark colour.
      const double least = place.key() == kAboutDate ? 3.0 : 4.5;
      QVERIFY2(ContrastRatio(ink, white) >= least,
               qPrintable(QString("line %1: %2 on white").arg(place.key()).arg(ink.name())));
      QVERIFY(place.key() != kAboutDate || ink.red() > 2 * ink.green());
    }
  }

  // Each line shows whole in its place of the template: the author line names the licence too,
  // the version line stands under the title lines, and the contact line gives the project's
  // address in full.
  void EveryLineFitsItsPlace() {
    QMap<int, QString> texts;
    QStringList cut;
    WhenModalShows([&](QWidget* dialog) {
      for (int id :
           {kAboutName, kAboutPurpose, kAboutDate, kAboutVersion, kAboutAuthors, kAboutContact}) {
        QLabel* line = Line(dialog, id);
        texts[id] = line->text();
        if (line->fontMetrics().horizontalAdvance(line->text()) > line->contentsRect().width())
          cut << line->text();
      }
      PostKey(dialog, Qt::Key_Escape);
    });
    Frame->Command(kCmAbout);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    QVERIFY2(texts[kAboutAuthors].contains("MIT"), qPrintable(texts[kAboutAuthors]));
    QVERIFY2(
        QRegularExpression("^Version \\d+\\.\\d+\\.\\d+$").match(texts[kAboutVersion]).hasMatch(),
        qPrintable(texts[kAboutVersion]));
    QCOMPARE(texts[kAboutContact], QString("https://kestravo.example/"));
  }

  void OkAndCancelBothEndIt_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("Space on OK") << "space" << 1;
    QTest::newRow("Enter on OK") << "enter" << 1;
    QTest::newRow("Escape") << "escape" << 2;
  }

  void OkAndCancelBothEndIt() {
    QFETCH(QString, how);
    QFETCH(int, result);
    WhenModalShows([&](QWidget* dialog) {
      auto* ok = qobject_cast<QPushButton*>(FindDialogItem(*dialog, IDOK));
      if (how == "escape")
        PostKey(dialog, Qt::Key_Escape);
      else
        PostKey(ok, how == "space" ? Qt::Key_Space : Qt::Key_Return);
    });
    ABOUTDLG about(&Frame->Window());
    QCOMPARE(about.Execute(), result);
  }

  // OK is an ordinary button: Enter presses it only while it has the focus, as with any button.
  void OkIsNotMarkedDefault() {
    const DialogItem* ok = FindDialogTemplate(kAboutDialog)->FindItem(1);
    QVERIFY(ok && ok->Class == DialogClass::Button);
    QCOMPARE(ok->Style & (kButtonDefault | kButtonHelp), 0u);
  }

  void OpensFromTheMenu() {
    QCOMPARE(TitleOpenedFromMenuBar(*Frame, kCmAbout), QString("Kestravo"));
  }

  void DialogIsModalToTheFrame() {
    ModalState state = OpenAndLookAtModal(*Frame, kCmAbout);
    QVERIFY(state.ActiveModal);
    QVERIFY(state.OwnedByFrame);
    QVERIFY(state.FrameBlocked);
    QVERIFY(state.MenuLookedAt && !state.MenuOpenedAnother);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }
};

KESTRAVO_QTEST(AboutDialogTest)
#include "about_dialog_test.moc"
