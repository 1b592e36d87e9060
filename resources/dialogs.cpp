// The program's dialog templates. Places and sizes are in dialog units from the lower-left
// corner of the parent: of the screen for a frame, of the frame for its items.
#include "platform/widgets/dialog_template.h"

namespace {

using enum DialogClass;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

// 15000: the progress dialog. Its title becomes the job's input path; the gauge is made in code.
constexpr DialogItem kPercentItems[] = {
    {Frame, 15000, "File Name", 43, 114, 147, 49, kFrameTitleBar | kFrameThinBorder},
    {Static, 102, "Percent Complete", 23, 10, 100, 8, kTextCentred},
};

// 16000: the About box. The date line's text is replaced by the build date before it shows.
constexpr DialogItem kAboutItems[] = {
    {Frame, 16000, "Kestravo", 14, 55, 133, 108, kFrameTitleBar | kFrameThinBorder, kWhite},
    {Static, 101, "Kestravo", 22, 93, 89, 8, kTextCentred},
    {Static, 102, "Encoder - Decoder", 17, 84, 103, 8, kTextCentred},
    {Static, 16001, "___DATE____", 23, 74, 89, 8, kTextCentred, kNoColour, kRed},
    {Static, 104, "The Kestravo developers", 15, 47, 103, 9, kTextCentred},
    {Static, 105, "Bugs: issue tracker", 27, 36, 84, 9, kTextCentred},
    {Button, 1, "OK", 48, 12, 40, 14},
};

// 17000: the configuration dialog. The entry fields' texts are replaced before it shows.
constexpr DialogItem kConfigurationItems[] = {
    {Frame, 17000, "Configuration", 41, 124, 271, 91, kFrameTitleBar | kFrameDialogBorder},
    {Button, 1, "OK", 70, 8, 51, 14, kButtonDefault},
    {Button, 2, "Cancel", 124, 8, 51, 14},
    {Button, 998, "Help", 178, 8, 51, 14, kButtonHelp},
    {Static, 101, "Default Base 64 Extension:", 16, 72, 116, 8},
    {Static, 102, "Default Base64 Directory:", 22, 54, 110, 8},
    {Static, 103, "Default Binary Directory:", 24, 34, 108, 8},
    {EntryField, 17001, "*.b64", 137, 72, 38, 10},
    {EntryField, 17002, "c:\\download\\base64", 138, 53, 117, 10},
    {EntryField, 17003, "c:\\download\\jpg", 138, 33, 117, 10},
};

constexpr DialogTemplate kDialogs[] = {
    {15000, kPercentItems},
    {16000, kAboutItems},
    {17000, kConfigurationItems},
};

} // namespace

const DialogTemplate* FindDialogTemplate(int id) {
  for (const DialogTemplate& dialog : kDialogs) {
    if (dialog.Id == id) return &dialog;
  }
  return nullptr;
}
