// The catalogs as the user meets them: with German and French every translated text of every
// dialog fits its place at the default font, and with the pseudo catalog (each text "[text]")
// every text of the main window, its menus, each dialog and each message box comes out marked,
// so that none escapes translation.
#include "codec/b64file.h"
#include "dialogs/about_dialog.h"
#include "dialogs/config_dialog.h"
#include "platform/text/user_text.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/translation.h"
#include "resources/ids.h"
#include "resources/templates.h"
#include "shell/b64frame.h"
#include "support/modal.h"
#include "support/modal_script.h"
#include "support/qtest_registry.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

QString CatalogFile(const char* language) {
  return QStringLiteral(KESTRAVO_BINARY_DIR "/bin/translations/kestravo_%1.qm")
      .arg(QLatin1String(language));
}

// Puts a catalog in place for as long as it lives, for the windowing layer and the code above.
class Catalog {
public:
  explicit Catalog(const char* language) {
    Loaded = UseProgramCatalog(CatalogFile(language));
    kestravo::SetTextCatalog(&Translate);
  }
  ~Catalog() {
    UseProgramCatalog(QString());
    kestravo::SetTextCatalog(nullptr);
  }
  Catalog(const Catalog&) = delete;
  Catalog& operator=(const Catalog&) = delete;
  bool Loaded = false;
};

// A window's texts that the user reads: its title, its labels and buttons, its menus' items.
// Texts that are data (a path, a date, the stored settings) are the caller's to leave out, and
// the standard buttons of Qt's boxes speak through Qt's own catalog.
QStringList TextsOf(QWidget* window, const QList<QWidget*>& data = {}) {
  QStringList texts;
  if (!window->windowTitle().isEmpty() && !data.contains(window)) texts << window->windowTitle();
  for (QLabel* label : window->findChildren<QLabel*>()) {
    if (!data.contains(label) && !label->text().isEmpty()) texts << label->text();
  }
  for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
    auto* box = qobject_cast<QDialogButtonBox*>(button->parentWidget());
    if (box && box->standardButton(button) != QDialogButtonBox::NoButton) continue;
    if (!data.contains(button) && !button->text().isEmpty()) texts << button->text();
  }
  QList<QWidget*> menus;
  for (QMenuBar* bar : window->findChildren<QMenuBar*>())
    menus << bar;
  for (QMenu* menu : window->findChildren<QMenu*>())
    menus << menu;
  for (QWidget* menu : menus) {
    for (QAction* action : menu->actions())
      if (!action->isSeparator()) texts << action->text();
  }
  return texts;
}

QStringList Unmarked(const QStringList& texts) {
  QStringList unmarked;
  for (const QString& text : texts)
    if (!text.startsWith(QChar(0x27E6)) || !text.endsWith(QChar(0x27E7))) unmarked << text;
  return unmarked;
}

QString WithoutMnemonic(QString text) {
  return text.remove(u'&');
}

// The mnemonics that two or more items of `menu` (a menu bar or a menu) share, each as the key
// and the items that have it: "Alt+B: &Beenden, &Bearbeiten". Items without one are left out.
QStringList SharedMnemonics(const QWidget* menu) {
  QMap<QString, QStringList> byKey;
  for (const QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    const QKeySequence key = QKeySequence::mnemonic(action->text());
    if (!key.isEmpty()) byKey[key.toString()] << action->text();
  }
  QStringList shared;
  for (auto item = byKey.cbegin(); item != byKey.cend(); ++item)
    if (item.value().size() > 1) shared << item.key() + ": " + item.value().join(", ");
  return shared;
}

} // namespace

class TranslatedLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void EveryTranslatedTextFitsItsPlace_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("German") << QByteArray("de");
    QTest::newRow("French") << QByteArray("fr");
  }

  void EveryTranslatedTextFitsItsPlace() {
    QFETCH(QByteArray, language);
    Catalog catalog(language.constData());
    QVERIFY(catalog.Loaded);
    QStringList cut;
    for (const DialogTemplate& dialogTemplate : ProgramDialogs()) {
      TDialog dialog(nullptr, dialogTemplate.Id);
      dialog.Create();
      for (const DialogItem& item : dialogTemplate.Items.subspan(1)) {
        QWidget* widget = dialog.GetItem(item.Id);
        QVERIFY(widget);
        if (auto* label = qobject_cast<QLabel*>(widget)) {
          if (label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            cut << label->text();
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
          // The text and the button's frame, a few pixels each side.
          const QString text = WithoutMnemonic(button->text());
          if (button->fontMetrics().horizontalAdvance(text) + 8 > button->width()) cut << text;
        }
      }
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(" | ")));
  }

  // The title of the main window in the languages, and the texts the code above the layer
  // gives (the codec's failure) through the same catalog.
  void TheProgramSpeaksTheLanguage() {
    {
      Catalog catalog("de");
      QCOMPARE(QString::fromStdString(ProgramCaption()), QStringLiteral("Kestravo-Decoder"));
      QTemporaryDir dir;
      const std::string base = dir.path().toStdString();
      B64File missing((base + "/missing").c_str());
      QVERIFY(missing.Convert(B64File::Direction::Encode, (base + "/out").c_str()) !=
              B64File::Outcome::Done);
      QVERIFY2(QString::fromStdString(missing.FailureText()).contains("kann nicht geöffnet"),
               missing.FailureText().c_str());
    }
    Catalog catalog("fr");
    QCOMPARE(QString::fromStdString(ProgramCaption()), QStringLiteral("Décodeur Kestravo"));
  }
};

// The menu bar of the main window and each of its menus, in English and in each catalog: no two
// items of one bar or one menu answer the same Alt key.
class MnemonicsTest : public QObject {
  Q_OBJECT

private slots:
  void NoTwoItemsOfAMenuShareAMnemonic_data() {
    QTest::addColumn<QByteArray>("language");
    QTest::newRow("English") << QByteArray();
    QTest::newRow("German") << QByteArray("de");
    QTest::newRow("French") << QByteArray("fr");
  }

  void NoTwoItemsOfAMenuShareAMnemonic() {
    QFETCH(QByteArray, language);
    std::optional<Catalog> catalog;
    if (!language.isEmpty()) {
      catalog.emplace(language.constData());
      QVERIFY(catalog->Loaded);
    }
    B64Frame frame(nullptr, ProgramCaption().c_str());
    frame.AssignMenu(kMainMenu);
    frame.Create();
    QList<QWidget*> menus;
    for (QMenuBar* bar : frame.GetWidget()->findChildren<QMenuBar*>())
      menus << bar;
    for (QMenu* menu : frame.GetWidget()->findChildren<QMenu*>())
      menus << menu;
    QVERIFY(menus.size() >= 3);
    QStringList shared;
    int items = 0;
    for (const QWidget* menu : menus) {
      shared << SharedMnemonics(menu);
      items += static_cast<int>(menu->actions().size());
    }
    QVERIFY(items >= 9);
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(" | ")));
  }

  // The check itself: items that share a key are found, whatever their case, and a bar whose
  // keys differ passes.
  void TwoItemsSharingAMnemonicAreFound() {
    QMenu menu;
    menu.addAction(QStringLiteral("&Dekodieren"));
    menu.addAction(QStringLiteral("&Kodieren"));
    menu.addSeparator();
    menu.addAction(QStringLiteral("Bearbei&ten"));
    menu.addAction(QStringLiteral("Als Base64 kopieren")); // no mnemonic
    QVERIFY(SharedMnemonics(&menu).isEmpty());
    menu.addAction(QStringLiteral("Hilfe zum &text"));
    QCOMPARE(SharedMnemonics(&menu),
             QStringList{QKeySequence(Qt::ALT | Qt::Key_T).toString() +
                         ": Bearbei&ten, Hilfe zum &text"});
  }
};

class PseudoLocaleTest : public QObject {
  Q_OBJECT

private slots:
  void MainWindowAndMenusAreMarked() {
    Catalog catalog("qps");
    QVERIFY(catalog.Loaded);
    B64Frame frame(nullptr, ProgramCaption().c_str());
    frame.AssignMenu(kMainMenu);
    frame.Create();
    const QStringList texts = TextsOf(frame.GetWidget());
    QVERIFY2(texts.size() >= 8, qPrintable(texts.join(" | ")));
    QVERIFY2(Unmarked(texts).isEmpty(), qPrintable(Unmarked(texts).join(" | ")));
  }

  void EveryDialogIsMarked() {
    Catalog catalog("qps");
    B64Frame frame(nullptr, ProgramCaption().c_str());
    frame.Create();
    QStringList texts;
    {
      ABOUTDLG about(&frame);
      about.Create();
      texts << TextsOf(about.GetWidget(), {about.GetItem(kAboutDate)});
    }
    {
      CONFIGDLG configuration(&frame);
      configuration.Create();
      texts << TextsOf(configuration.GetWidget());
    }
    {
      // The progress dialog's title is the input's path.
      TDialog percent(&frame, kPercentDialog);
      percent.Create();
      texts << TextsOf(percent.GetWidget(), {percent.GetWidget()});
    }
    QVERIFY(texts.size() >= 12);
    QVERIFY2(Unmarked(texts).isEmpty(), qPrintable(Unmarked(texts).join(" | ")));
  }

  // A job that fails, and a file that cannot be read when it is given: the boxes' captions and
  // texts, the codec's included.
  void MessageBoxesAreMarked() {
    Catalog catalog("qps");
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    B64Frame frame(nullptr, ProgramCaption().c_str());
    frame.Create();
    QStringList texts;
    const auto collect = [&texts](QWidget* box) {
      texts << TextsOf(box);
      QTest::keyClick(box, Qt::Key_Escape);
    };
    kestravo::test::WhenModalShows(collect);
    frame.Jobs().StartEncode((base + "/missing").c_str(), (base + "/out").c_str());
    QTRY_VERIFY_WITH_TIMEOUT(texts.size() >= 2, 10000);
    const qsizetype jobTexts = texts.size();
    kestravo::test::WhenModalShows(collect);
    frame.OpenFiles({base + "/missing"});
    QTRY_VERIFY_WITH_TIMEOUT(texts.size() > jobTexts + 1, 10000);
    QVERIFY2(Unmarked(texts).isEmpty(), qPrintable(Unmarked(texts).join(" | ")));
  }

  // Decode's file dialogs: the file types they offer, the refusal of a name of no file and the
  // question before a file is replaced. The dialogs' own words are Qt's.
  void FileDialogsAndTheirBoxesAreMarked() {
    using namespace kestravo::test;
    Catalog catalog("qps");
    QTemporaryDir dir;
    QFile(dir.filePath("in.b64")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("out.bin")).open(QIODevice::WriteOnly);
    // The open dialog starts at home, the save dialog beside its input: names are typed there,
    // as a user types them.
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", dir.path().toLocal8Bit());
    B64Frame frame(nullptr, ProgramCaption().c_str());
    frame.Create();
    QStringList texts;
    const auto fileType = [&texts](QWidget* dialog) {
      if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        texts << types->currentText();
    };
    // Return takes the refusal's OK, and the question's default, No. The question's caption is
    // the save dialog's title, Qt's own.
    const auto refusal = [&texts](QWidget* widget) {
      texts << TextsOf(widget);
      PressKey(widget, Qt::Key_Return);
    };
    const auto question = [&texts](QWidget* widget) {
      texts << TextsOf(widget, {widget});
      PressKey(widget, Qt::Key_Return);
    };
    ModalScript script;
    script
        .Then("open dialog", IsOpenDialog,
              [&](QWidget* dialog) {
                fileType(dialog);
                TypeNameAndEnter(dialog, "missing");
              })
        .Then("the refusal", IsMessageBox, refusal)
        .Then("the open dialog again", IsOpenDialog,
              [&](QWidget* dialog) { TypeNameAndEnter(dialog, "in.b64"); })
        .Then("save dialog", IsSaveDialog,
              [&](QWidget* dialog) {
                fileType(dialog);
                TypeNameAndEnter(dialog, "out.bin");
              })
        .Then("the question", IsMessageBox, question)
        .Then("the save dialog again", IsSaveDialog,
              [](QWidget* dialog) { PressKey(dialog, Qt::Key_Escape); });
    frame.Dispatch(WM_COMMAND, kCmDecode, 0);
    qputenv("HOME", home);
    QVERIFY(script.Done());
    QVERIFY2(texts.size() >= 5, qPrintable(texts.join(" | ")));
    QVERIFY2(Unmarked(texts).isEmpty(), qPrintable(Unmarked(texts).join(" | ")));
  }
};

// Run with LC_ALL=de_DE.UTF-8 (tests/i18n/CMakeLists.txt gives it that session): the program
// finds its catalog beside the executable and Qt's own where Qt keeps them, as a German session
// starts it.
class GermanSessionTest : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { LoadTranslations(); }

  void TheCatalogsOfTheBuildTreeAndOfQtAreFound() {
    QCOMPARE(TranslatedText("B64Frame", "~File"), QStringLiteral("~Datei"));
    // Qt's standard buttons, in its message boxes and file dialogs.
    QDialogButtonBox buttons(QDialogButtonBox::Cancel | QDialogButtonBox::Open);
    QCOMPARE(WithoutMnemonic(buttons.button(QDialogButtonBox::Cancel)->text()),
             QStringLiteral("Abbrechen"));
    QCOMPARE(WithoutMnemonic(buttons.button(QDialogButtonBox::Open)->text()),
             QStringLiteral("Öffnen"));
  }

  void TheBuildDateReadsAsTheLocaleWritesDates() {
    QCOMPARE(QString::fromStdString(LocaleDateText(2026, 12, 9)), QStringLiteral("09.12.2026"));
    kestravo::SetTextCatalog(&Translate);
    B64Frame frame(nullptr, ProgramCaption().c_str());
    frame.Create();
    ABOUTDLG about(&frame);
    about.Create();
    auto* date = qobject_cast<QLabel*>(about.GetItem(kAboutDate));
    QVERIFY(date);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d\\.\\d\\d\\.\\d{4}$"))
                 .match(date->text())
                 .hasMatch(),
             qPrintable(date->text()));
    kestravo::SetTextCatalog(nullptr);
  }
};

KESTRAVO_QTEST(TranslatedLayoutTest)
KESTRAVO_QTEST(MnemonicsTest)
KESTRAVO_QTEST(PseudoLocaleTest)
// Registered without the macro's line, so that the build makes no entry for it in the session
// of the tests: its own entry gives it the German one.
static const bool kRegisteredGermanSessionTest = kestravo::test::RegisterTestClass(
    "GermanSessionTest", [] { return std::unique_ptr<QObject>(new GermanSessionTest); });
#include "catalogs_test.moc"
