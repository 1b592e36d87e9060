// Command tables: rows searched in order, first match wins, then the base class's table; the two
// handler kinds; errors that leave a handler.
#include "platform/widgets/application.h"
#include "platform/widgets/frame_window.h"
#include "support/qtest_registry.h"

#include <QTest>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Calls collects what ran, in order, for this class and the derived one, so a test can tell which
// table's row was taken.
class BaseWindow : public TEventTable<BaseWindow, TFrameWindow> {
public:
  BaseWindow() : TEventTable(nullptr, "base") {}
  static std::span<const TEventEntry> EventTable();
  std::vector<std::string> Calls;

protected:
  void CmShared() { Calls.push_back("base 10"); }
  void CmBaseOnly() { Calls.push_back("base 11"); }
};

std::span<const TEventEntry> BaseWindow::EventTable() {
  // Static, because the returned span only points at the rows and must not outlive them.
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&BaseWindow::CmShared>(10),
      CommandEntry<&BaseWindow::CmBaseOnly>(11),
  };
  return kRows;
}

// Identifier 10 stands twice here and once in the base, 11 only in the base, so both the order of
// rows and the step to the base's table show in Calls.
class DerivedWindow : public TEventTable<DerivedWindow, BaseWindow> {
public:
  static std::span<const TEventEntry> EventTable();

private:
  void CmFirst() { Calls.push_back("derived 10 first"); }
  void CmSecond() { Calls.push_back("derived 10 second"); }
  std::uint32_t Sum(std::uint32_t a, std::uint32_t b) {
    Calls.push_back("message");
    return a + b;
  }
  void CmThrow() { throw std::runtime_error("Cannot do it: no reason"); }
};

std::span<const TEventEntry> DerivedWindow::EventTable() {
  // CmFirst must stay ahead of CmSecond: with the two rows swapped, identifier 10 would run
  // CmSecond.
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&DerivedWindow::CmFirst>(10),
      CommandEntry<&DerivedWindow::CmSecond>(10),
      MessageEntry<&DerivedWindow::Sum>(WM_USER + 1),
      CommandEntry<&DerivedWindow::CmThrow>(12),
  };
  return kRows;
}

class RecordingApplication : public TApplication {
public:
  RecordingApplication() : TApplication("Test") {}
  void Error(const std::exception& error) override { Errors.push_back(error.what()); }
  std::vector<std::string> Errors;
};

} // namespace

class EventTableTest : public QObject {
  Q_OBJECT

private slots:
  void FirstMatchingRowWinsThenTheBaseTable() {
    DerivedWindow window;
    QVERIFY(window.Dispatch(WM_COMMAND, 10, 0));
    // None of the four derived rows has identifier 11, so the search goes on to the second row of
    // BaseWindow.
    QVERIFY(window.Dispatch(WM_COMMAND, 11, 0));
    QCOMPARE(window.Calls, (std::vector<std::string>{"derived 10 first", "base 11"}));
  }

  void UnknownCommandIsNotHandled() {
    DerivedWindow window;
    QVERIFY(!window.Dispatch(WM_COMMAND, 99, 0));
    QVERIFY(window.Find(0, 99) == nullptr);
    QVERIFY(window.Calls.empty());
  }

  void CommandAndMessageRowsDoNotMix() {
    DerivedWindow window;
    // A command row has message 0; a message row has identifier 0.
    QVERIFY(window.Find(0, WM_USER + 1) == nullptr);
    QVERIFY(window.Find(WM_USER + 1, 10) == nullptr);
    // QVERIFY leaves the test on failure, so the next line does not read through a null row.
    QVERIFY(window.Find(WM_USER + 1, 0) != nullptr);
    QCOMPARE(window.Find(WM_USER + 1, 0)->Kind, THandlerKind::Message);
    QCOMPARE(window.Find(0, 10)->Kind, THandlerKind::Command);
  }

  void MessageHandlerGetsParametersAndGivesResult() {
    DerivedWindow window;
    std::uint32_t result = 0;
    QVERIFY(window.Dispatch(WM_USER + 1, 40, 2, &result));
    QCOMPARE(result, 42u);
  }

  void CommandReportsZero() {
    DerivedWindow window;
    // Starts at 7 so that a result left untouched would show; CmBaseOnly returns nothing, and
    // Dispatch reports 0 for it.
    std::uint32_t result = 7;
    QVERIFY(window.Dispatch(WM_COMMAND, 11, 0, &result));
    QCOMPARE(result, 0u);
  }

  void ErrorLeavingHandlerGoesToTheApplication() {
    RecordingApplication application;
    DerivedWindow window;
    // A command whose handler throws still counts as handled, and the exception does not leave
    // Dispatch. The window is given no pointer to the application, which has to exist by now.
    QVERIFY(window.Dispatch(WM_COMMAND, 12, 0));
    QCOMPARE(application.Errors, (std::vector<std::string>{"Cannot do it: no reason"}));
  }
};

KESTRAVO_QTEST(EventTableTest)
#include "event_table_test.moc"
