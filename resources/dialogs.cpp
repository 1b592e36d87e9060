// The program's dialog templates. Places and sizes are in dialog units from the lower-left
// corner of the parent: of the screen for a frame, of the frame for its items.
#include "resources/templates.h"

#include "platform/widgets/event_table.h"
#include "resources/ids.h"

namespace {

using enum DialogClass;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

// The progress dialog. Its title becomes the job's input path; the gauge is made in code.
constexpr DialogItem kPercentItems[] = {
    {Frame, kPercentDialog, "File Name", 43, 114, 147, 49, kFrameTitleBar | kFrameThinBorder},
    {Static, kPercentText, "Percent Complete", 23, 10, 100, 8, kTextCentred},
};

// The About box. The date line's text is replaced by the build date before it shows.
constexpr DialogItem kAboutItems[] = {
    {Frame, kAboutDialog, "Kestravo", 14, 55, 133, 108, kFrameTitleBar | kFrameThinBorder, kWhite},
    {Static, kAboutName, "Kestravo", 22, 93, 89, 8, kTextCentred},
    {Static, kAboutPurpose, "Encoder - Decoder", 17, 84, 103, 8, kTextCentred},
    {Static, kAboutDate, "___DATE____", 23, 74, 89, 8, kTextCentred, kNoColour, kRed},
    {Static, kAboutAuthors, "MIT licence, Kestravo team", 15, 47, 103, 9, kTextCentred},
    {Static, kAboutContact, "Bugs: issue tracker", 27, 36, 84, 9, kTextCentred},
    {Button, IDOK, "OK", 48, 12, 40, 14},
};

// The configuration dialog. The entry fields' texts are replaced before it shows.
// In the order Tab takes, top to bottom: each field after its label, each folder chooser after its
// field, then the buttons. The template is wider than the fields alone by the choosers' room.
constexpr DialogItem kConfigurationItems[] = {
    {Frame, kConfigurationDialog, "Configuration", 41, 124, 311, 91,
     kFrameTitleBar | kFrameDialogBorder},
    {Static, kExtensionLabel, "Default Base 64 ~Extension:", 16, 72, 116, 8},
    {EntryField, kExtensionField, "*.b64", 137, 72, 38, 10},
    {Static, kBase64DirLabel, "Default Base64 ~Directory:", 22, 54, 110, 8},
    {EntryField, kBase64DirField, "c:\\download\\base64", 138, 53, 117, 10},
    {Button, kBase64DirBrowse, "Browse\u2026", 259, 52, 40, 12},
    {Static, kBinaryDirLabel, "Default ~Binary Directory:", 24, 34, 108, 8},
    {EntryField, kBinaryDirField, "c:\\download\\jpg", 138, 33, 117, 10},
    {Button, kBinaryDirBrowse, "Browse\u2026", 259, 32, 40, 12},
    {Button, IDOK, "OK", 70, 8, 51, 14, kButtonDefault},
    {Button, IDCANCEL, "Cancel", 124, 8, 51, 14},
    {Button, kConfigurationHelp, "Help", 178, 8, 51, 14, kButtonHelp},
};

constexpr DialogTemplate kDialogs[] = {
    {kPercentDialog, kPercentItems},
    {kAboutDialog, kAboutItems},
    {kConfigurationDialog, kConfigurationItems},
};

} // namespace

std::span<const DialogTemplate> ProgramDialogs() {
  return kDialogs;
}
