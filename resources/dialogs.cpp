// The program's dialog templates. Places and sizes are in dialog units from the lower-left
// corner of the parent: of the screen for a frame, of the frame for its items. The texts that the
// user sees are marked for the catalogs in the context that each template names; the ones that
// the dialogs replace before they show are not.
#include "resources/templates.h"

#include "platform/widgets/event_table.h"
#include "platform/widgets/translation.h"
#include "resources/ids.h"

namespace {

using enum DialogClass;

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kRed = 0xFF0000;

// The progress dialog. Its title becomes the job's input path; the gauge is made in code.
constexpr DialogItem kPercentItems[] = {
    {Frame, kPercentDialog, "File Name", 43, 114, 147, 49, kFrameTitleBar | kFrameThinBorder},
    {Static, kPercentText, QT_TRANSLATE_NOOP("PERCENT", "Percent Complete"), 23, 10, 100, 8,
     kTextCentred},
};

// The About box. The date line's text is replaced by the build date, and the version line's by the
// version, before it shows.
constexpr DialogItem kAboutItems[] = {
    {Frame, kAboutDialog, QT_TRANSLATE_NOOP("ABOUTDLG", "Kestravo"), 14, 55, 133, 108,
     kFrameTitleBar | kFrameThinBorder, kWhite},
    {Static, kAboutName, QT_TRANSLATE_NOOP("ABOUTDLG", "Kestravo"), 22, 93, 89, 8, kTextCentred},
    {Static, kAboutPurpose, QT_TRANSLATE_NOOP("ABOUTDLG", "Encoder - Decoder"), 17, 84, 103, 8,
     kTextCentred},
    {Static, kAboutDate, "___DATE____", 23, 74, 89, 8, kTextCentred, kNoColour, kRed},
    // Under the title lines, in the room above the author line; the version fills it in.
    {Static, kAboutVersion, "Version", 23, 63, 89, 8, kTextCentred},
    {Static, kAboutAuthors, QT_TRANSLATE_NOOP("ABOUTDLG", "MIT licence, Kestravo team"), 15, 47,
     103, 9, kTextCentred},
    // The project's address in full, as wide as the author line so that it fits.
    {Static, kAboutContact, QT_TRANSLATE_NOOP("ABOUTDLG", "https://kestravo.example/"), 15, 36, 103,
     9, kTextCentred},
    {Button, IDOK, QT_TRANSLATE_NOOP("ABOUTDLG", "OK"), 48, 12, 40, 14},
};

// The configuration dialog. The entry fields' texts are replaced before it shows.
// In the order Tab takes, top to bottom: each field after its label, each folder chooser after its
// field, then the buttons. The template is wider than the fields alone by the choosers' room.
constexpr DialogItem kConfigurationItems[] = {
    {Frame, kConfigurationDialog, QT_TRANSLATE_NOOP("CONFIGDLG", "Configuration"), 41, 124, 311, 91,
     kFrameTitleBar | kFrameDialogBorder},
    {Static, kExtensionLabel, QT_TRANSLATE_NOOP("CONFIGDLG", "Default Base 64 ~Extension:"), 16, 72,
     116, 8},
    {EntryField, kExtensionField, "*.b64", 137, 72, 38, 10},
    {Static, kBase64DirLabel, QT_TRANSLATE_NOOP("CONFIGDLG", "Default Base64 ~Directory:"), 22, 54,
     110, 8},
    {EntryField, kBase64DirField, "c:\\download\\base64", 138, 53, 117, 10},
    {Button, kBase64DirBrowse, QT_TRANSLATE_NOOP("CONFIGDLG", "Browse\u2026"), 259, 52, 40, 12},
    {Static, kBinaryDirLabel, QT_TRANSLATE_NOOP("CONFIGDLG", "Default ~Binary Directory:"), 24, 34,
     108, 8},
    {EntryField, kBinaryDirField, "c:\\download\\jpg", 138, 33, 117, 10},
    {Button, kBinaryDirBrowse, QT_TRANSLATE_NOOP("CONFIGDLG", "Browse\u2026"), 259, 32, 40, 12},
    {Button, IDOK, QT_TRANSLATE_NOOP("CONFIGDLG", "OK"), 70, 8, 51, 14, kButtonDefault},
    {Button, IDCANCEL, QT_TRANSLATE_NOOP("CONFIGDLG", "Cancel"), 124, 8, 51, 14},
    {Button, kConfigurationHelp, QT_TRANSLATE_NOOP("CONFIGDLG", "Help"), 178, 8, 51, 14,
     kButtonHelp},
};

// The text pane: the text on the left, what it holds or gives on the right, the digests and what
// was skipped across the bottom, above the buttons. It stands to the right of the main window,
// its top level with the window's. The picture and the result's field share their place: one
// shows at a time. In the order Tab takes: the text, its choices, the result, the buttons.
constexpr DialogItem kTextPaneItems[] = {
    {Frame, kTextPaneDialog, QT_TRANSLATE_NOOP("TEXTPANE", "Kestravo Text"), 160, 0, 340, 256,
     kFrameTitleBar | kFrameSystemMenu | kFrameDialogBorder},
    {Static, kPaneTextLabel, QT_TRANSLATE_NOOP("TEXTPANE", "~Text or Base64:"), 6, 242, 160, 8},
    {TextField, kPaneText, "", 6, 92, 160, 148},
    {Static, kPaneLayoutLabel, QT_TRANSLATE_NOOP("TEXTPANE", "~Layout:"), 6, 76, 70, 8},
    {ComboBox, kPaneLayout, "", 78, 74, 88, 12},
    {Static, kPaneCharsetLabel, QT_TRANSLATE_NOOP("TEXTPANE", "C~haracter set:"), 6, 60, 70, 8},
    {ComboBox, kPaneCharset, "", 78, 58, 88, 12},
    {Static, kPaneRead, "", 172, 242, 162, 8, kTextSelectable},
    {Static, kPaneHolds, "", 172, 232, 162, 8, kTextSelectable},
    {Static, kPaneView, "", 172, 222, 162, 8, kTextSelectable},
    {Picture, kPanePicture, "", 172, 58, 162, 162},
    {TextField, kPaneResult, "", 172, 58, 162, 162, kFieldReadOnly | kFieldFixedFont},
    {Static, kPaneSha256, "", 6, 46, 328, 8, kTextSelectable},
    {Static, kPaneIntegrity, "", 6, 36, 328, 8, kTextSelectable},
    {Static, kPaneSkipped, "", 6, 26, 328, 8, kTextSelectable},
    {Button, kPaneSave, QT_TRANSLATE_NOOP("TEXTPANE", "~Save..."), 6, 6, 56, 14, 0, kNoColour,
     kNoColour, "Ctrl+S"},
    {Button, kPaneCopy, QT_TRANSLATE_NOOP("TEXTPANE", "~Copy"), 66, 6, 56, 14},
    {Button, kPaneCopyDataUri, QT_TRANSLATE_NOOP("TEXTPANE", "Copy as ~Data URI"), 126, 6, 84, 14},
    {Button, IDCANCEL, QT_TRANSLATE_NOOP("TEXTPANE", "Cl~ose"), 278, 6, 56, 14},
};

constexpr DialogTemplate kDialogs[] = {
    {kPercentDialog, kPercentItems, "PERCENT"},
    {kAboutDialog, kAboutItems, "ABOUTDLG"},
    {kConfigurationDialog, kConfigurationItems, "CONFIGDLG"},
    {kTextPaneDialog, kTextPaneItems, "TEXTPANE"},
};

} // namespace

std::span<const DialogTemplate> ProgramDialogs() {
  return kDialogs;
}
