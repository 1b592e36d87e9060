// TProgressList: a control that lists tasks in progress, one row each: what the task reads, an
// arrow, what it writes, its percentage on a small bar, and a Stop button. With no rows it shows
// one line of text, centred. Its size hint is one row of short names at the font in use; the
// rows scroll when they do not all fit, and the control never asks its window to grow. It asks its source for the rows when Refresh is called and, while it shows
// any, ten times a second, so that the percentages keep up. A Stop button posts the stop
// message with its row's number to the parent window, once. Screen readers find a list whose
// items are named by their text, each with its bar and a button named by its text and the input.
// A short note may take the place of that line for a while. Tasks that have ended may be listed
// below the running ones, one line each until dismissed, with buttons to open what they wrote,
// show it in its folder and dismiss the row, and a Clear button below them all. A row's names,
// percentage and buttons stand together at its left, however wide the window. Runs on the window
// thread.
#pragma once

#include "platform/widgets/control.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TProgressList : public TControl {
public:
  struct TRow {
    std::uint32_t Number; // names the row: it keeps its place and its button while listed
    std::string Input;    // shown before the arrow, such as "photo.b64"
    std::string Output;   // shown after it, such as "photo.jpg"
    std::string Detail;   // shown when the pointer rests on the row, such as the whole paths
    int Percent;          // 0 to 100
  };
  using TSource = std::function<std::vector<TRow>()>;

  // A task that has ended.
  struct TFinishedRow {
    std::uint32_t Number; // names the row, as a running row's number does
    std::string Text;     // the whole line, such as "Decoded photo.b64 → ~/photo.jpg (2.1 MiB)"
    std::string Detail;   // shown when the pointer rests on the row
    std::string Name;     // what the row's buttons name for screen readers, such as "photo.jpg"
    bool Failed;          // a failed task has nothing to open or show
  };
  using TFinishedSource = std::function<std::vector<TFinishedRow>()>;
  // What a finished row's button asks for: the second parameter of the finished message.
  enum class TFinishedAction : std::uint32_t { Open = 1, ShowInFolder = 2, Dismiss = 3, Clear = 4 };
  // The texts of the finished rows' buttons and of the Clear button below them.
  struct TFinishedTexts {
    std::string Open;
    std::string ShowInFolder;
    std::string Dismiss; // the tip and the screen readers' name of the small button that dismisses
    std::string Clear;
  };

  // `title` names the list for screen readers; `emptyText` shows when there are no rows;
  // `stopText` is the buttons' text; a button posts `stopMessage` with its row's number and 0
  // to the parent.
  TProgressList(TWindow* parent, int id, const char* title, const char* emptyText,
                const char* stopText, std::uint32_t stopMessage, TSource source);

  // Lists the finished rows that `source` gives, below the running ones, each time the rows are
  // shown. A button of a finished row posts `message` with the row's number and its
  // TFinishedAction to the parent; Clear posts 0 and TFinishedAction::Clear. Call it before the
  // window is made.
  void ShowFinished(TFinishedTexts texts, std::uint32_t message, TFinishedSource source);

  // Shows the rows that the sources give now. Does nothing while there is no window.
  void Refresh();

  // Shows `note` in place of the line shown when there are no rows, for `shown`; then that line
  // comes back. A later note replaces an earlier one and its time. Does nothing while there is
  // no window.
  void ShowNote(const char* note, std::chrono::milliseconds shown);

  // How often the rows are asked for while there are any.
  static constexpr int kRefreshInterval = 100; // milliseconds

protected:
  QWidget* CreateControlWidget(QWidget* parentWidget) override;

private:
  const std::string EmptyText;
  const std::string StopText;
  const std::uint32_t StopMessage;
  const TSource Source;
  TFinishedTexts FinishedTexts;
  std::uint32_t FinishedMessage = 0;
  TFinishedSource FinishedSource;
};
