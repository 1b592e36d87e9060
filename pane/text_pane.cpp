#include "pane/text_pane.h"

#include "platform/text/user_text.h"
#include "platform/widgets/button.h"
#include "platform/widgets/clipboard.h"
#include "platform/widgets/combo_box.h"
#include "platform/widgets/picture.h"
#include "platform/widgets/post_message.h"
#include "platform/widgets/static.h"
#include "platform/widgets/text.h"
#include "platform/widgets/text_field.h"
#include "resources/ids.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

using kestravo::UserText;

namespace {

// The choices in the order of the lists.
constexpr PaneLayout kLayouts[] = {PaneLayout::MimeLines, PaneLayout::LfLines, PaneLayout::OneLine,
                                   PaneLayout::UrlAlphabet, PaneLayout::DataUri};
constexpr const char* kLayoutNames[] = {
    kestravo::NoopText("TEXTPANE", "MIME, CR LF"),
    kestravo::NoopText("TEXTPANE", "Lines, LF"),
    kestravo::NoopText("TEXTPANE", "One line"),
    kestravo::NoopText("TEXTPANE", "URL alphabet"),
    kestravo::NoopText("TEXTPANE", "Data URI"),
};
constexpr PaneCharset kCharsets[] = {PaneCharset::Utf8, PaneCharset::Utf16Le, PaneCharset::Latin1};
constexpr const char* kCharsetNames[] = {
    kestravo::NoopText("TEXTPANE", "UTF-8"),
    kestravo::NoopText("TEXTPANE", "UTF-16LE"),
    kestravo::NoopText("TEXTPANE", "Latin-1"),
};

// Whether the field lays the text out at once: Qt takes about a third of a second for each
// megabyte of a line, a fortieth for a megabyte in short lines.
bool FitsTheField(std::string_view text) {
  if (text.size() > TTextPane::kFieldMost) return false;
  std::size_t line = 0;
  for (const char c : text) {
    line = c == '\n' ? 0 : line + 1;
    if (line > TTextPane::kLineMost) return false;
  }
  return true;
}

// The start of a held text as the field shows it, never half a character, and a line that says
// the rest is held.
std::string HeldStart(const std::string& text) {
  std::size_t end = std::min(text.size(), TTextPane::kHeldShown);
  while (end > 0 && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
    --end;
  return text.substr(0, end) + "\n\n" +
         kestravo::FillIn(UserText("TEXTPANE", "[%1 in all: only its start shows here. A paste "
                                               "or a drop replaces the text.]"),
                          {SizeText(text.size())});
}

template <class T, std::size_t N> T Choice(const T (&choices)[N], int index) {
  return index >= 0 && std::size_t(index) < N ? choices[index] : choices[0];
}

} // namespace

// The thread that reads texts for the pane. It takes the latest request, reads it while no newer
// one comes, leaves the reading in its mailbox and posts kReadingDone with the request's
// generation to the window named in the request. It goes with the pane, which waits for it.
struct TTextPane::Reader {
  struct Request {
    PaneRequest What;
    std::uint32_t Generation;
    HWND Window;
  };

  Reader() : Thread([this] { Run(); }) {}

  ~Reader() {
    {
      std::lock_guard lock(Lock);
      Ending = true;
      Wanted.store(0);
    }
    Wake.notify_one();
    Thread.join();
  }

  void Ask(Request request) {
    {
      std::lock_guard lock(Lock);
      Wanted.store(request.Generation);
      Waiting = std::move(request);
    }
    Wake.notify_one();
  }

  // The reading of `generation`, when that is the one done.
  std::optional<PaneReading> Take(std::uint32_t generation) {
    std::lock_guard lock(Lock);
    if (!Done || DoneGeneration != generation) return std::nullopt;
    std::optional<PaneReading> reading = std::move(Done);
    Done.reset();
    return reading;
  }

private:
  void Run() {
    for (;;) {
      Request request;
      {
        std::unique_lock lock(Lock);
        Wake.wait(lock, [this] { return Ending || Waiting.has_value(); });
        if (Ending) return;
        request = std::move(*Waiting);
        Waiting.reset();
      }
      const std::uint32_t generation = request.Generation;
      PaneReading reading =
          ReadForPane(request.What, [this, generation] { return Wanted.load() == generation; });
      {
        std::lock_guard lock(Lock);
        if (Wanted.load() != generation) continue;
        Done = std::move(reading);
        DoneGeneration = generation;
      }
      WinPostMsg(request.Window, kReadingDone, generation, 0);
    }
  }

  mutable std::mutex Lock;
  std::condition_variable Wake;
  std::optional<Request> Waiting;
  std::optional<PaneReading> Done;
  std::uint32_t DoneGeneration = 0;
  std::atomic<std::uint32_t> Wanted{0};
  bool Ending = false;
  std::thread Thread;
};

std::span<const TEventEntry> TTextPane::EventTable() {
  static constexpr TEventEntry kRows[] = {
      CommandEntry<&TTextPane::CmSave>(kPaneSave),
      CommandEntry<&TTextPane::CmCopy>(kPaneCopy),
      CommandEntry<&TTextPane::CmCopyAsDataUri>(kPaneCopyDataUri),
      MessageEntry<&TTextPane::TextChanged>(kTextChanged),
      MessageEntry<&TTextPane::ChoiceChanged>(kChoiceChanged),
      MessageEntry<&TTextPane::ReadingDone>(kReadingDone),
      MessageEntry<&TTextPane::LargeText>(kLargeText),
      MessageEntry<&TTextPane::FilesOffered>(kFilesOffered),
  };
  return kRows;
}

TTextPane::TTextPane(TWindow* parent, TSaveHandler save)
    : TEventTable(parent, kTextPaneDialog), Save(std::move(save)),
      Thread(std::make_unique<Reader>()), TextEdit(new TTextField(this, kPaneText)),
      LayoutBox(new TComboBox(this, kPaneLayout)), CharsetBox(new TComboBox(this, kPaneCharset)),
      ReadLine(new TStatic(this, kPaneRead)), HoldsLine(new TStatic(this, kPaneHolds)),
      ViewLine(new TStatic(this, kPaneView)), Sha256Line(new TStatic(this, kPaneSha256)),
      IntegrityLine(new TStatic(this, kPaneIntegrity)),
      SkippedLine(new TStatic(this, kPaneSkipped)), Picture(new TPicture(this, kPanePicture)),
      ResultField(new TTextField(this, kPaneResult)), SaveButton(new TButton(this, kPaneSave)) {
  TextEdit->NotifyChanges(kTextChanged);
  TextEdit->OfferLargeText(kFieldMost, kLargeText);
  TextEdit->OfferFiles(kFilesOffered);
  LayoutBox->NotifyChanges(kChoiceChanged);
  CharsetBox->NotifyChanges(kChoiceChanged);
}

// The reading thread ends before the controls go.
TTextPane::~TTextPane() {
  Thread.reset();
}

void TTextPane::SetupWindow() {
  TDialog::SetupWindow();
  for (const char* name : kLayoutNames)
    LayoutBox->AddString(UserText("TEXTPANE", name).c_str());
  for (const char* name : kCharsetNames)
    CharsetBox->AddString(UserText("TEXTPANE", name).c_str());
  LayoutBox->SetSelIndex(KeptLayout);
  CharsetBox->SetSelIndex(KeptCharset);
  SetLabelFor(kPaneTextLabel, *TextEdit);
  SetLabelFor(kPaneLayoutLabel, *LayoutBox);
  SetLabelFor(kPaneCharsetLabel, *CharsetBox);
  PutText(std::exchange(PendingText, {}));
  TextEdit->SetFocus();
  // The main window's shortcuts (Decode, Encode, Paste, Text, Exit) work from the pane too; the
  // text field keeps its own editing keys, Ctrl+V among them.
  if (const TWindow* owner = GetParent()) UseShortcutsOf(*owner);
}

// What the window held comes back when it opens again.
void TTextPane::Destroy(int result) {
  if (GetWidget()) {
    PendingText = WholeText();
    KeptLayout = std::max(0, LayoutBox->GetSelIndex());
    KeptCharset = std::max(0, CharsetBox->GetSelIndex());
  }
  TDialog::Destroy(result);
}

void TTextPane::Open() {
  if (!GetWidget()) {
    Create();
    return;
  }
  BringToFront();
  TextEdit->SetFocus();
}

void TTextPane::OpenWith(std::string text) {
  if (GetWidget())
    PutText(std::move(text));
  else
    PendingText = std::move(text);
  Open();
}

// The reading starts at once, so that nothing of the text before is shown or saved for it.
void TTextPane::PutText(std::string text) {
  LastAsked = {};
  if (FitsTheField(text)) {
    Held.reset();
    TextEdit->SetReadOnly(false);
    TextEdit->SetText(text);
  } else {
    TextEdit->SetReadOnly(true);
    TextEdit->SetText(HeldStart(text));
    Held = std::make_shared<const std::string>(std::move(text));
  }
  StartReading();
}

std::string TTextPane::WholeText() const {
  return Held ? *Held : TextEdit->GetText();
}

std::shared_ptr<const std::string> TTextPane::TextToRead() const {
  return Held ? Held : std::make_shared<const std::string>(TextEdit->GetText());
}

// A text pasted or dropped into the field that is too large for it.
std::uint32_t TTextPane::LargeText(std::uint32_t, std::uint32_t) {
  OpenWith(TextEdit->TakeOffered());
  return 0;
}

// Files pasted or dropped into the field go the way files go, not in as their names.
std::uint32_t TTextPane::FilesOffered(std::uint32_t, std::uint32_t) {
  std::vector<std::string> paths = TextEdit->TakeOfferedFiles();
  if (Files && !paths.empty()) Files(std::move(paths));
  return 0;
}

bool TTextPane::IsReading() const {
  return ShownGeneration != Generation;
}

std::uint32_t TTextPane::TextChanged(std::uint32_t, std::uint32_t) {
  StartReading();
  return 0;
}

std::uint32_t TTextPane::ChoiceChanged(std::uint32_t, std::uint32_t) {
  StartReading();
  return 0;
}

void TTextPane::StartReading() {
  if (!GetWidget()) return;
  PaneRequest request;
  request.Text = TextToRead();
  request.Layout = Choice(kLayouts, LayoutBox->GetSelIndex());
  request.Charset = Choice(kCharsets, CharsetBox->GetSelIndex());
  request.FitWidth = Picture->GetWidth();
  request.FitHeight = Picture->GetHeight();
  // A held text asked about with the same choices again (the choices' own messages after the
  // window is made) is being read already. A text in the field is another one at each change.
  const Asked asked{Held, request.Layout, request.Charset, request.FitWidth,
                    request.FitHeight};
  if (Held && asked == LastAsked) return;
  LastAsked = asked;
  // Save waits for the reading of this text, and is there only when it decodes.
  SaveButton->EnableWindow(false);
  // 0 is never a generation, so that no reading is taken for the one wanted before the first.
  if (++Generation == 0) ++Generation;
  Thread->Ask({std::move(request), Generation, GetHandle()});
}

std::uint32_t TTextPane::ReadingDone(std::uint32_t generation, std::uint32_t) {
  if (generation != Generation) return 0;
  std::optional<PaneReading> reading = Thread->Take(generation);
  if (!reading) return 0;
  Latest = std::move(*reading);
  ShownGeneration = generation;
  ShowReading();
  return 0;
}

void TTextPane::ShowReading() {
  const PaneReading& shown = Latest;
  const std::string read =
      shown.Shows == PaneReading::Kind::Empty
          ? UserText("TEXTPANE", "Type or paste text: Base64 shows what it holds, other text "
                                 "its Base64.")
          : shown.Read;
  ReadLine->SetText(read.c_str());
  HoldsLine->SetText(shown.Holds.c_str());
  ViewLine->SetText(shown.View.c_str());
  Sha256Line->SetText(shown.Sha256.c_str());
  IntegrityLine->SetText(shown.Integrity.c_str());
  SkippedLine->SetText(shown.Skipped.c_str());
  if (shown.ShownAs == PaneReading::Form::Image) {
    const std::string name = shown.Holds + ", " + shown.View;
    Picture->SetImage(shown.Image, name.c_str());
    ResultField->Hide();
    ResultField->SetText({});
    Picture->Show();
  } else {
    Picture->SetImage({}, "");
    Picture->Hide();
    ResultField->SetText(shown.Shown);
    ResultField->Show();
  }
  if (shown.MarkAt && (!Held || *shown.MarkAt < kHeldShown))
    TextEdit->Mark(*shown.MarkAt, shown.MarkLength);
  else
    TextEdit->ClearMark();
  SaveButton->EnableWindow(shown.Shows == PaneReading::Kind::Decoded);
}

// The save dialog runs within Save; a second Ctrl+S meanwhile asks nothing more.
void TTextPane::CmSave() {
  if (Saving || IsReading() || Latest.Shows != PaneReading::Kind::Decoded || !Save) return;
  Saving = true;
  // A held text goes to the save as it is held, not as a copy.
  const std::shared_ptr<const std::string> text = TextToRead();
  Save(*text, Latest.SaveSuffix);
  Saving = false;
}

void TTextPane::CmCopy() {
  const std::string text = CopyTextOf(Latest);
  if (!text.empty()) PutTextOnClipboard(text);
}

void TTextPane::CmCopyAsDataUri() {
  const std::string text = DataUriOf(Latest);
  if (!text.empty()) PutTextOnClipboard(text);
}
