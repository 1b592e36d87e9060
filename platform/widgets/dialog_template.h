// Dialog templates as data: the frame and its items with their class, id, text, place and size
// in dialog units (a quarter of the average character width across, an eighth of the character
// height up, counted from the lower-left corner of the parent), and the styles that change what
// the user sees. The program hands its templates to the layer (templates.h); dialog_builder.h
// makes widgets.
#pragma once

#include <cstdint>
#include <span>

enum class DialogClass {
  Frame,      // the dialog window itself; always the first item
  Static,     // a line of text
  Button,     // a push button that issues its id as a command
  EntryField, // a one-line entry field
  TextField,  // a field of many lines that scrolls, for text of any length
  ComboBox,   // a drop-down list of choices, filled in code
  Picture,    // an area that shows an image, filled in code
};

// Styles, combined with |.
inline constexpr std::uint32_t kFrameTitleBar = 1u << 0;     // a title bar
inline constexpr std::uint32_t kFrameSystemMenu = 1u << 1;   // system menu and close button
inline constexpr std::uint32_t kFrameThinBorder = 1u << 2;   // a thin border, fixed size
inline constexpr std::uint32_t kFrameDialogBorder = 1u << 3; // a dialog border, fixed size
inline constexpr std::uint32_t kTextCentred = 1u << 4;       // centred text (else left-aligned)
inline constexpr std::uint32_t kButtonDefault = 1u << 5;     // Enter presses this button
inline constexpr std::uint32_t kButtonHelp = 1u << 6; // asks for help: F1 presses it too
inline constexpr std::uint32_t kTextSelectable = 1u << 7; // a text that the user may select and copy
inline constexpr std::uint32_t kFieldReadOnly = 1u << 8;  // a text field to read, not to change
inline constexpr std::uint32_t kFieldFixedFont = 1u << 9; // a text field in a fixed-width font

// 0x00RRGGBB; kNoColour keeps the system's colour.
inline constexpr std::uint32_t kNoColour = 0xFF000000u;

struct DialogItem {
  DialogClass Class;
  int Id;
  const char* Text;
  int X; // lower-left corner, dialog units
  int Y;
  int Cx; // size, dialog units
  int Cy;
  std::uint32_t Style = 0;
  std::uint32_t Background = kNoColour;
  std::uint32_t Foreground = kNoColour;
  // For a button, a key that presses it from anywhere in the dialog, such as "Ctrl+S"; nullptr
  // for none.
  const char* Shortcut = nullptr;
};

struct DialogTemplate {
  int Id;
  std::span<const DialogItem> Items; // the frame first, then its items in tab order
  // The context in which the catalogs translate the frame's, the texts' and the buttons' texts;
  // nullptr leaves them as they are. An entry field's text is data, never translated.
  const char* Context = nullptr;

  const DialogItem& Frame() const { return Items.front(); }
  const DialogItem* FindItem(int id) const {
    for (const DialogItem& item : Items.subspan(1)) {
      if (item.Id == id) return &item;
    }
    return nullptr;
  }
};
