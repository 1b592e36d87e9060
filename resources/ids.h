// The ids that the menu and dialog templates, the command tables, the dialogs and the tests must
// agree on. A number typed twice can drift, and a menu item whose id has no row in a command
// table silently does nothing; every place names the id from here instead.
#pragma once

// The main window's menu bar.
inline constexpr int kMainMenu = 1;
inline constexpr int kFileSubmenu = 100;      // opens the File items; issues nothing
inline constexpr int kEditSubmenu = 101;      // opens the Edit items; issues nothing
inline constexpr int kMenuSeparator = 0xFFFF; // a separator's id; issues nothing
// The main window's client area: the list of running jobs.
inline constexpr int kJobList = 300;

// Menu commands.
inline constexpr int kCmDecode = 500;
inline constexpr int kCmEncode = 501;
inline constexpr int kCmExit = 999;
inline constexpr int kCmPaste = 600;
inline constexpr int kCmCopyAsBase64 = 601;
inline constexpr int kCmCopyAsDataUri = 602;
inline constexpr int kCmTextPane = 603;
inline constexpr int kCmConfiguration = 800;
inline constexpr int kCmAbout = 200;

// The progress dialog of a job and its controls.
inline constexpr int kPercentDialog = 15000;
inline constexpr int kPercentText = 102;   // "Percent Complete"
inline constexpr int kPercentGauge = 1000; // made in code, not in the template

// The About box and its controls.
inline constexpr int kAboutDialog = 16000;
inline constexpr int kAboutName = 101;
inline constexpr int kAboutPurpose = 102;
inline constexpr int kAboutDate = 16001; // the build date replaces the template's text
inline constexpr int kAboutAuthors = 104;
inline constexpr int kAboutContact = 105;
inline constexpr int kAboutVersion = 106; // the version fills it in

// The configuration dialog and its controls. OK and Cancel are the layer's IDOK and IDCANCEL.
inline constexpr int kConfigurationDialog = 17000;
inline constexpr int kConfigurationHelp = 998;
inline constexpr int kExtensionLabel = 101;
inline constexpr int kBase64DirLabel = 102;
inline constexpr int kBinaryDirLabel = 103;
inline constexpr int kExtensionField = 17001;
inline constexpr int kBase64DirField = 17002;
inline constexpr int kBinaryDirField = 17003;
// The folder choosers beside the two directory fields.
inline constexpr int kBase64DirBrowse = 17004;
inline constexpr int kBinaryDirBrowse = 17005;

// The text pane and its controls. Close is the layer's IDCANCEL.
inline constexpr int kTextPaneDialog = 18000;
inline constexpr int kPaneTextLabel = 101;
inline constexpr int kPaneLayoutLabel = 102;
inline constexpr int kPaneCharsetLabel = 103;
inline constexpr int kPaneText = 18001;    // the text the user types or pastes
inline constexpr int kPaneLayout = 18002;  // the layout of the Base64 of plain text
inline constexpr int kPaneCharset = 18003; // the character set plain text is encoded in
// The result's lines: what was read, what it holds, how it shows, its digests, what was skipped.
inline constexpr int kPaneRead = 18004;
inline constexpr int kPaneHolds = 18005;
inline constexpr int kPaneView = 18006;
inline constexpr int kPaneSha256 = 18007;
inline constexpr int kPaneIntegrity = 18008;
inline constexpr int kPaneSkipped = 18009;
// The image, or in its place the text, hex or Base64 of the result.
inline constexpr int kPanePicture = 18010;
inline constexpr int kPaneResult = 18011;
inline constexpr int kPaneSave = 18012;
inline constexpr int kPaneCopy = 18013;
inline constexpr int kPaneCopyDataUri = 18014;
