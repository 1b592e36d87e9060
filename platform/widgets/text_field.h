// TTextField: a field of many lines of a dialog, bound by id to the template's text field, for
// text of any length: what the user types or pastes, or a result to read and select. It can tell
// its dialog of every change, and mark a stretch of its text (a place the program points at)
// without moving the user's cursor.
#pragma once

#include "platform/widgets/control.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TTextField : public TControl {
public:
  TTextField(TWindow* parent, int resourceId);
  ~TTextField() override;

  // The whole text, in the program's 8-bit text; empty while there is no window.
  std::string GetText() const;
  // Replaces the whole text; the user's scrolling starts again at the top.
  void SetText(const std::string& text);

  // After each change of the text by the user (not by SetText), `message` is posted to the
  // parent window with the control's id and 0. 0 posts nothing.
  void NotifyChanges(std::uint32_t message);

  // Marks `length` bytes of the text from the byte `offset` (counted in the text GetText gives)
  // in the colour of a warning, and shows that place; the cursor stays where it is. Another mark
  // replaces it; ClearMark takes it away.
  void Mark(std::size_t offset, std::size_t length);
  void ClearMark();
  // Text pasted or dropped into the field that is longer than `limit` bytes, and any text
  // pasted into it while it is read-only, does not go in, where the field would take seconds to
  // lay it out: the field keeps it and posts `message` to the parent with the control's id and 0,
  // and TakeOffered gives it. 0 lets every text in.
  void OfferLargeText(std::size_t limit, std::uint32_t message);
  std::string TakeOffered();
  // Local files pasted or dropped into the field do not go in as their names: the field keeps
  // their paths and posts `message` to the parent with the control's id and 0, and
  // TakeOfferedFiles gives them. 0 lets them in as text.
  void OfferFiles(std::uint32_t message);
  std::vector<std::string> TakeOfferedFiles();
  // Whether the user may change the text.
  void SetReadOnly(bool readOnly);

  // The marked stretch as a character index and a count of characters, for tests; -1 and 0 when
  // nothing is marked.
  int MarkedIndex() const;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;

private:
  friend class TextFieldWidget;
  bool Offer(const QString& text);

  std::uint32_t ChangeMessage = 0;
  std::size_t OfferLimit = 0;
  std::uint32_t OfferMessage = 0;
  std::string Offered;
  std::uint32_t FilesMessage = 0;
  std::vector<std::string> OfferedFiles;
};

// The widget of a template's text field, for the dialog builder.
QWidget* MakeTextFieldWidget(QWidget* parent);
