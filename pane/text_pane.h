// TTextPane: the program's text pane, a window beside the main window with a text field on one
// side and what the text is on the other, updated as the user types or pastes. Base64 text (bare
// or in a wrapper that decoding reads) shows what it holds; other text shows its Base64 in the
// layout and the character set chosen (pane_reading.h). The reading runs on a thread of the
// pane's own, one text at a time, the latest text replacing one still waiting, so the window
// never waits for it. Save hands the text to the owner, which asks where to decode it and runs
// the job; Copy and Copy as Data URI put the result on the clipboard; Escape closes the window.
// Files pasted or dropped into its field go to the owner as files.
// The object outlives its window and opens it again where it was.
#pragma once

#include "pane/pane_reading.h"
#include "platform/widgets/dialog.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class TButton;
class TComboBox;
class TPicture;
class TStatic;
class TTextField;

class TTextPane : public TEventTable<TTextPane, TDialog> {
public:
  // Decodes `text`, which is Base64, into a file the user chooses, offering `suffix` for its name
  // ("png"; empty for none).
  using TSaveHandler = std::function<void(const std::string& text, const std::string& suffix)>;

  TTextPane(TWindow* parent, TSaveHandler save);

  // Where local files pasted or dropped into the text field go, as files given to the program
  // go; without a handler they are ignored.
  using TFilesHandler = std::function<void(std::vector<std::string> paths)>;
  void SetFilesHandler(TFilesHandler files) { Files = std::move(files); }
  ~TTextPane() override;

  // Shows the window, made when it is not there and brought to the front when it is, with the
  // keyboard in its text field. OpenWith puts `text` in the field first, in place of what it
  // held. A text too large for the field to lay out at once (more than kFieldMost, or a line
  // longer than kLineMost) is held by the pane, read-only, the field showing its start; the
  // next paste or drop replaces it.
  void Open();
  void OpenWith(std::string text);
  void Destroy(int result = IDCANCEL) override;

  // Whether the reading shown is not yet that of the text in the field; the reading shown. For
  // tests.
  bool IsReading() const;
  const PaneReading& Shown() const { return Latest; }

  // The class's own rows of its command table.
  static std::span<const TEventEntry> EventTable();

  // The messages of the controls and of the reading thread.
  static constexpr std::uint32_t kTextChanged = WM_USER + 40;
  static constexpr std::uint32_t kChoiceChanged = WM_USER + 41;
  static constexpr std::uint32_t kReadingDone = WM_USER + 42;
  static constexpr std::uint32_t kLargeText = WM_USER + 43;
  static constexpr std::uint32_t kFilesOffered = WM_USER + 44;

  static constexpr std::size_t kFieldMost = std::size_t{1} << 20;
  static constexpr std::size_t kLineMost = std::size_t{256} << 10;
  // How much of a held text the field shows.
  static constexpr std::size_t kHeldShown = std::size_t{64} << 10;

protected:
  void SetupWindow() override;

private:
  struct Reader;

  void CmSave();
  void CmCopy();
  void CmCopyAsDataUri();
  std::uint32_t TextChanged(std::uint32_t, std::uint32_t);
  std::uint32_t ChoiceChanged(std::uint32_t, std::uint32_t);
  std::uint32_t ReadingDone(std::uint32_t generation, std::uint32_t);
  std::uint32_t LargeText(std::uint32_t, std::uint32_t);
  std::uint32_t FilesOffered(std::uint32_t, std::uint32_t);
  void PutText(std::string text);
  std::string WholeText() const;
  // The text as the reading takes it: the held one itself, or a copy of the field's.
  std::shared_ptr<const std::string> TextToRead() const;
  void StartReading();
  void ShowReading();

  const TSaveHandler Save;
  TFilesHandler Files;
  std::string PendingText; // put in the field once the window is made
  // A text too large for the field, held once: the readings share it.
  std::shared_ptr<const std::string> Held;
  // What the latest reading was asked for, so that the same question is not asked twice (a
  // large text would be read, and held, once more).
  struct Asked {
    std::shared_ptr<const std::string> Text; // the held text; none for the field's
    PaneLayout Layout{};
    PaneCharset Charset{};
    int FitWidth = 0;
    int FitHeight = 0;
    bool operator==(const Asked&) const = default;
  };
  Asked LastAsked;
  int KeptLayout = 0;              // the choices, kept while there is no window
  int KeptCharset = 0;
  PaneReading Latest;
  std::uint32_t Generation = 0; // of the text in the field, counted on each change
  std::uint32_t ShownGeneration = 0;
  bool Saving = false; // the save dialog shows
  std::unique_ptr<Reader> Thread;

  // Controls of the window, deleted with it.
  TTextField* TextEdit;
  TComboBox* LayoutBox;
  TComboBox* CharsetBox;
  TStatic* ReadLine;
  TStatic* HoldsLine;
  TStatic* ViewLine;
  TStatic* Sha256Line;
  TStatic* IntegrityLine;
  TStatic* SkippedLine;
  TPicture* Picture;
  TTextField* ResultField;
  TButton* SaveButton;
};
