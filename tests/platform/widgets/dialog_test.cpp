// Dialogs from templates: controls at their ids and places, controls bound by id, modal runs and
// their results, and modeless dialogs standing on their own.
#include "platform/widgets/application.h"
#include "platform/widgets/dialog.h"
#include "platform/widgets/dialog_builder.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/frame_window.h"
#include "platform/widgets/static.h"
#include "support/qtest_registry.h"
#include "tests/support/modal.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <QWindow>
#include <memory>

#include <string>

using kestravo::test::PressWhenModalShows;
using kestravo::test::WhenModalShows;

namespace {

using enum DialogClass;

constexpr DialogItem kItems[] = {
    {Frame, 900, "Test dialog", 10, 20, 200, 100, kFrameTitleBar | kFrameDialogBorder, 0xFFFFFF},
    {Button, 1, "~OK", 10, 5, 50, 14, kButtonDefault},
    {Button, 2, "Cancel", 70, 5, 50, 14},
    {Button, 998, "Help", 130, 5, 50, 14, kButtonHelp},
    {Static, 101, "Label:", 10, 80, 60, 8},
    {Static, 102, "Centred", 10, 60, 180, 8, kTextCentred, kNoColour, 0xFF0000},
    {EntryField, 201, "initial", 80, 80, 100, 10},
};
constexpr DialogTemplate kTemplate{900, kItems};

// Two templates high on the screen, with room below for dialogs stacked one title bar apart.
constexpr DialogItem kHighItems[] = {
    {Frame, 902, "High dialog", 10, 20, 100, 40, kFrameTitleBar | kFrameThinBorder},
};
constexpr DialogTemplate kHighTemplate{902, kHighItems};
constexpr DialogItem kOtherHighItems[] = {
    {Frame, 903, "Other high dialog", 10, 20, 100, 40, kFrameTitleBar | kFrameThinBorder},
};
constexpr DialogTemplate kOtherHighTemplate{903, kOtherHighItems};
// One far below any screen's top: kept at the bottom of the screen, with no room below.
constexpr DialogItem kLowItems[] = {
    {Frame, 904, "Low dialog", 10, 5000, 100, 40, kFrameTitleBar | kFrameThinBorder},
};
constexpr DialogTemplate kLowTemplate{904, kLowItems};

// The main window of a running program, standing where the test puts it.
class PlacedApplication : public TApplication {
public:
  explicit PlacedApplication(QPoint place) : TApplication("Placed") {
    auto* frame = new TFrameWindow(nullptr, "Main");
    SetMainWindow(frame);
    frame->SetWindowPos(0, place.x(), place.y(), 300, 150, kSwpNoZOrder);
    frame->Create();
    frame->Show();
  }

  QRect Outer() const { return GetMainWindow()->GetWidget()->frameGeometry(); }
};

QRect ScreenArea() {
  return QGuiApplication::primaryScreen()->availableGeometry();
}

// A dialog that binds its own handler to OK and reads its field there.
class NameDialog : public TEventTable<NameDialog, TDialog> {
public:
  explicit NameDialog(TWindow* parent)
      : TEventTable(parent, kTemplate), Name(new TEdit(this, 201)) {}

  static std::span<const TEventEntry> EventTable();

  std::string SetupText;
  std::string OkText;
  int SetupCalls = 0;

protected:
  void SetupWindow() override {
    TDialog::SetupWindow();
    ++SetupCalls;
    Name->SetText("set up");
    char buffer[32];
    Name->GetText(buffer, sizeof buffer);
    SetupText = buffer;
  }

private:
  void CmOk() {
    char buffer[32];
    Name->GetText(buffer, sizeof buffer);
    OkText = buffer;
    TDialog::CmOk();
  }

  TEdit* Name;
};

std::span<const TEventEntry> NameDialog::EventTable() {
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&NameDialog::CmOk>(IDOK),
  };
  return kRows;
}

QPushButton* ButtonWithId(QWidget* dialog, int id) {
  return qobject_cast<QPushButton*>(FindDialogItem(*dialog, id));
}

void ClickWhenModalShows(int id) {
  WhenModalShows(
      [id](QWidget* dialog) { QTest::mouseClick(ButtonWithId(dialog, id), Qt::LeftButton); });
}

} // namespace

class DialogTest : public QObject {
  Q_OBJECT

private slots:
  void DialogUnitsFollowTheFont() {
    // A large font sets the units; a small one never makes a unit smaller than 2 pixels.
    QFont large = QApplication::font();
    large.setPointSizeF(24);
    QFontMetrics metrics(large);
    DialogUnits units(large);
    QCOMPARE(units.ToPixelsX(4), metrics.averageCharWidth());
    QCOMPARE(units.ToPixelsY(8), metrics.height());
    QCOMPARE(units.ToPixelsX(400), 100 * metrics.averageCharWidth());

    QFont small = QApplication::font();
    small.setPixelSize(6);
    DialogUnits floor(small);
    QCOMPARE(floor.ToPixelsX(4), 8);
    QCOMPARE(floor.ToPixelsY(8), 16);
  }

  void ControlsStandAtTheirIdsAndPlaces() {
    TDialog dialog(nullptr, kTemplate);
    dialog.Create();
    QWidget* frame = dialog.GetWidget();
    DialogUnits units(frame->font());
    QCOMPARE(frame->windowTitle(), QString("Test dialog"));
    QCOMPARE(frame->size(), QSize(units.ToPixelsX(200), units.ToPixelsY(100)));
    // With no main window, the top-left corner of the window's outer frame (the offscreen
    // platform draws one a few pixels wide) stands 10 units right of and 20 units below the
    // screen's.
    QVERIFY(frame->frameGeometry() != frame->geometry());
    QCOMPARE(frame->frameGeometry().topLeft(),
             ScreenArea().topLeft() + QPoint(units.ToPixelsX(10), units.ToPixelsY(20)));

    QVERIFY(qobject_cast<QPushButton*>(dialog.GetItem(1)));
    QVERIFY(qobject_cast<QLabel*>(dialog.GetItem(101)));
    QVERIFY(qobject_cast<QLineEdit*>(dialog.GetItem(201)));
    QVERIFY(dialog.GetItem(999) == nullptr);
    QCOMPARE(ButtonWithId(frame, 1)->text(), QString("&OK"));
    QVERIFY(ButtonWithId(frame, 1)->isDefault());
    QVERIFY(!ButtonWithId(frame, 2)->isDefault());

    // Lower-left origin: an item at y 5 stands 5 units above the frame's bottom edge, the label
    // and the entry field at y 80 share their bottom edge, higher items stand further up.
    QRect ok = dialog.GetItem(1)->geometry();
    QRect label = dialog.GetItem(101)->geometry();
    QRect field = dialog.GetItem(201)->geometry();
    QRect centred = dialog.GetItem(102)->geometry();
    QCOMPARE(ok, units.Place(10, 5, 50, 14, frame->height()));
    QCOMPARE(ok.top() + ok.height(), frame->height() - units.ToPixelsY(5));
    QCOMPARE(ok.height(), units.ToPixelsY(19) - units.ToPixelsY(5));
    QCOMPARE(label.top() + label.height(), field.top() + field.height());
    QVERIFY(field.height() > label.height());
    QVERIFY(label.top() < centred.top() && centred.top() < ok.top());
    QCOMPARE(label.left(), ok.left());
    QCOMPARE(field.left(), units.ToPixelsX(80));
  }

  void StylesReachTheWidgets() {
    TDialog dialog(nullptr, kTemplate);
    dialog.Create();
    QWidget* frame = dialog.GetWidget();
    QCOMPARE(frame->palette().color(QPalette::Window), QColor(255, 255, 255));
    auto* centred = static_cast<QLabel*>(dialog.GetItem(102));
    QCOMPARE(centred->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QVERIFY(centred->alignment() & Qt::AlignHCenter);
    QVERIFY(static_cast<QLabel*>(dialog.GetItem(101))->alignment() & Qt::AlignLeft);
    Qt::WindowFlags flags = frame->windowFlags();
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowSystemMenuHint));
    QVERIFY(!(flags & Qt::WindowCloseButtonHint));
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(frame->minimumSize(), frame->maximumSize());
  }

  void MissingOrWrongControlFailsAtOnce() {
    TDialog dialog(nullptr, kTemplate);
    try {
      TEdit missing(&dialog, 17004);
      QFAIL("a control without an item was bound");
    } catch (const TXWindow& error) {
      QCOMPARE(std::string(error.what()), std::string("Dialog 900 has no entry field 17004"));
    }
    QVERIFY_THROWS_EXCEPTION(TXWindow, TEdit(&dialog, 101));   // a static text
    QVERIFY_THROWS_EXCEPTION(TXWindow, TStatic(&dialog, 201)); // an entry field
    QVERIFY_THROWS_EXCEPTION(TXWindow, TDialog(nullptr, 12345));
  }

  void ExecuteGivesOneForOkAndTwoForCancel_data() {
    QTest::addColumn<int>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("OK clicked") << 0 << 1;
    QTest::newRow("Enter") << 1 << 1;
    QTest::newRow("Cancel clicked") << 2 << 2;
    QTest::newRow("Escape") << 3 << 2;
    QTest::newRow("close request") << 4 << 2;
  }

  void ExecuteGivesOneForOkAndTwoForCancel() {
    QFETCH(int, how);
    QFETCH(int, result);
    switch (how) {
    case 0:
      ClickWhenModalShows(1);
      break;
    case 1:
      PressWhenModalShows(Qt::Key_Return);
      break;
    case 2:
      ClickWhenModalShows(2);
      break;
    case 3:
      PressWhenModalShows(Qt::Key_Escape);
      break;
    case 4:
      WhenModalShows([](QWidget* dialog) { dialog->close(); });
      break;
    }
    TDialog dialog(nullptr, kTemplate);
    QCOMPARE(dialog.Execute(), result);
    QCOMPARE(dialog.GetHandle(), HWND{0});
    QVERIFY(dialog.GetWidget() == nullptr);
  }

  void EnterInAFieldPressesTheDefaultButton() {
    WhenModalShows([](QWidget* dialog) {
      auto* field = FindDialogItem(*dialog, 201);
      field->setFocus();
      QTest::keyClick(field, Qt::Key_Return);
    });
    TDialog dialog(nullptr, kTemplate);
    QCOMPARE(dialog.Execute(), 1);
  }

  void HelpButtonIssuesNothing() {
    bool stillOpen = false;
    WhenModalShows([&stillOpen](QWidget* dialog) {
      QTest::mouseClick(ButtonWithId(dialog, 998), Qt::LeftButton);
      QTest::qWait(20);
      stillOpen = dialog->isVisible();
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    TDialog dialog(nullptr, kTemplate);
    QCOMPARE(dialog.Execute(), 2);
    QVERIFY(stillOpen);
  }

  void DerivedDialogHandlesOkItself() {
    TFrameWindow frame(nullptr, "Owner");
    frame.Create();
    frame.Show();
    WhenModalShows([](QWidget* dialog) {
      auto* field = static_cast<QLineEdit*>(FindDialogItem(*dialog, 201));
      field->setFocus();
      field->selectAll();
      QTest::keyClicks(field, "typed");
      QTest::keyClick(field, Qt::Key_Return);
    });
    NameDialog dialog(&frame);
    QCOMPARE(dialog.Execute(), 1);
    QCOMPARE(dialog.SetupCalls, 1);
    QCOMPARE(dialog.SetupText, std::string("set up"));
    QCOMPARE(dialog.OkText, std::string("typed"));
  }

  void ExecuteIsModalToTheParent() {
    TFrameWindow frame(nullptr, "Owner");
    frame.Create();
    frame.Show();
    QWidget* parentSeen = nullptr;
    Qt::WindowModality modality = Qt::NonModal;
    bool isActiveModal = false;
    WhenModalShows([&](QWidget* dialog) {
      parentSeen = dialog->parentWidget();
      modality = dialog->windowModality();
      isActiveModal = QApplication::activeModalWidget() == dialog;
      QTest::keyClick(dialog, Qt::Key_Escape);
    });
    TDialog dialog(&frame, kTemplate);
    QCOMPARE(dialog.Execute(), 2);
    QCOMPARE(parentSeen, frame.GetWidget());
    QCOMPARE(modality, Qt::WindowModal);
    QVERIFY(isActiveModal);
  }

  void ModalRunEndsWhenTheParentWindowGoes() {
    TFrameWindow frame(nullptr, "Owner");
    frame.Create();
    frame.Show();
    TDialog dialog(&frame, kTemplate);
    TStatic label(&dialog, 101);
    WhenModalShows([&frame](QWidget*) { frame.Destroy(); });
    QCOMPARE(dialog.Execute(), -1);
    QCOMPARE(dialog.GetHandle(), HWND{0});
    QCOMPARE(label.GetHandle(), HWND{0});
    QVERIFY(dialog.GetWidget() == nullptr);
  }

  void CreateGivesAWindowOfItsOwn() {
    TFrameWindow frame(nullptr, "Main");
    frame.Create();
    frame.Show();
    TDialog dialog(nullptr, kTemplate);
    dialog.Create();
    QWidget* widget = dialog.GetWidget();
    QVERIFY(widget->isVisible());
    QVERIFY(widget->isWindow());
    QVERIFY(widget->parentWidget() == nullptr);
    QVERIFY(widget->windowHandle()->transientParent() == nullptr);
    QCOMPARE(widget->windowModality(), Qt::NonModal);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    // The frame may move or go without the dialog following.
    frame.Destroy();
    QVERIFY(widget->isVisible());
  }

  void DestroyKeepsTheObject() {
    TDialog dialog(nullptr, kTemplate);
    TStatic label(&dialog, 101);
    dialog.Create();
    HWND first = dialog.GetHandle();
    QVERIFY(label.GetHandle() != 0);
    dialog.Destroy(2);
    QCOMPARE(dialog.GetHandle(), HWND{0});
    QCOMPARE(label.GetHandle(), HWND{0});
    QVERIFY(TWindow::FromHandle(first) == nullptr);
    // The object, and its bound control, can make a window again.
    dialog.Create();
    QVERIFY(dialog.GetHandle() != 0 && dialog.GetHandle() != first);
    label.SetText("again");
    QCOMPARE(static_cast<QLabel*>(dialog.GetItem(101))->text(), QString("again"));
  }

  // Dialogs of one template that show at once stand one title bar apart, the next from the
  // latest still open, and at the template's place again once none is open. Without a window
  // manager a title bar counts as 20 pixels.
  void DialogsOfOneTemplateStandApart() {
    TDialog first(nullptr, kHighTemplate);
    first.Create();
    const QPoint place = first.GetWidget()->pos();
    // The offscreen platform's frame has a top edge of a few pixels, less than a title bar.
    const QPoint step(20, 20);
    auto second = std::make_unique<TDialog>(nullptr, kHighTemplate);
    second->Create();
    QCOMPARE(second->GetWidget()->pos(), place + step);
    TDialog third(nullptr, kHighTemplate);
    third.Create();
    QCOMPARE(third.GetWidget()->pos(), place + 2 * step);
    // A dialog of another template keeps its own place.
    TDialog other(nullptr, kOtherHighTemplate);
    other.Create();
    QCOMPARE(other.GetWidget()->pos(), place);

    // The second goes, window and object; the next stands after the third.
    second.reset();
    TDialog fourth(nullptr, kHighTemplate);
    fourth.Create();
    QCOMPARE(fourth.GetWidget()->pos(), place + 3 * step);
    for (TDialog* dialog : {&first, &third, &fourth})
      dialog->Destroy();
    TDialog fifth(nullptr, kHighTemplate);
    fifth.Create();
    QCOMPARE(fifth.GetWidget()->pos(), place);
  }

  // A dialog whose place lies off the screen shows wholly at its edge; one stacked after it
  // that would leave the screen stands at the first one's place instead.
  void StackedDialogStaysOnTheScreen() {
    TDialog first(nullptr, kLowTemplate);
    first.Create();
    QTRY_VERIFY(ScreenArea().contains(first.GetWidget()->frameGeometry()));
    QCOMPARE(first.GetWidget()->frameGeometry().bottom(), ScreenArea().bottom());
    TDialog second(nullptr, kLowTemplate);
    second.Create();
    QCOMPARE(second.GetWidget()->pos(), first.GetWidget()->pos());
  }

  // Each dialog stands at its template's offset from the main window's outer top-left corner,
  // wherever that window is when the dialog is made; near the screen's edge it is kept wholly
  // on the screen.
  void DialogsStandBesideTheMainWindow_data() {
    QTest::addColumn<QPoint>("mainWindowAt");
    QTest::addColumn<bool>("offsetKept");
    QTest::newRow("top left") << QPoint(0, 0) << true;
    QTest::newRow("moved right and down") << QPoint(300, 200) << true;
    QTest::newRow("at the bottom right") << QPoint(ScreenArea().right() - 320,
                                                   ScreenArea().bottom() - 170)
                                         << false;
  }

  void DialogsStandBesideTheMainWindow() {
    QFETCH(QPoint, mainWindowAt);
    QFETCH(bool, offsetKept);
    PlacedApplication application(mainWindowAt);
    const QRect main = application.Outer();
    TDialog dialog(application.GetMainWindow(), kTemplate);
    dialog.Create();
    QWidget* window = dialog.GetWidget();
    const DialogUnits units(window->font());
    const QPoint offset(units.ToPixelsX(10), units.ToPixelsY(20));
    QTRY_VERIFY(ScreenArea().contains(window->frameGeometry()));
    if (offsetKept) {
      QCOMPARE(window->frameGeometry().topLeft(), main.topLeft() + offset);
    } else {
      QCOMPARE(window->frameGeometry().right(), ScreenArea().right());
      QCOMPARE(window->frameGeometry().bottom(), ScreenArea().bottom());
    }
    // A dialog without a parent, such as a progress dialog, stands by the main window too.
    TDialog own(nullptr, kHighTemplate);
    own.Create();
    if (offsetKept)
      QCOMPARE(own.GetWidget()->frameGeometry().topLeft(),
               main.topLeft() + QPoint(units.ToPixelsX(10), units.ToPixelsY(20)));
    dialog.Destroy();
  }

  void EscapeDestroysAModelessDialog() {
    TDialog dialog(nullptr, kTemplate);
    dialog.Create();
    QTest::keyClick(dialog.GetWidget(), Qt::Key_Escape);
    QTRY_COMPARE(dialog.GetHandle(), HWND{0});
  }
};

KESTRAVO_QTEST(DialogTest)
#include "dialog_test.moc"
