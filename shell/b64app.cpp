#include "shell/b64app.h"

#include "platform/text/user_text.h"
#include "platform/widgets/translation.h"
#include "resources/ids.h"
#include "resources/templates.h"
#include "shell/b64frame.h"
#include "shell/ending_signals.h"

namespace {

// The installed desktop entry, org.kestravo.Kestravo.desktop, and the icon of the same name.
constexpr char kDesktopEntry[] = "org.kestravo.Kestravo";
// The icon built into the program, for where no icon theme holds the installed one.
#ifdef KESTRAVO_BUILT_IN_ICON
constexpr char kBuiltInIcon[] = KESTRAVO_BUILT_IN_ICON;
#else
constexpr char kBuiltInIcon[] = "";
#endif

} // namespace

// The windows belong to the desktop entry and carry its icon. The layer builds the menus and
// dialogs from the program's templates, handed over before any window is made. From here on a
// job may leave a hidden temporary file, so the signals that end the program remove those first.
B64APP::B64APP(const char* name, std::vector<std::string> files)
    : TApplication(name), Files(std::move(files)) {
  SetDesktopEntry(kDesktopEntry, kBuiltInIcon);
  // The texts of the code above the layer and of the codec (a job's failure) come from the
  // desktop program's catalog.
  kestravo::SetTextCatalog(&Translate);
  SetTemplates(ProgramTemplates());
  InstallEndingSignalHandlers();
}

B64APP::~B64APP() = default;

bool B64APP::HandOver() {
  return HandToRunningProgram(kDesktopEntry, Files);
}

void B64APP::FilesHandedOver(std::vector<std::string> files) {
  RaiseMainWindow();
  if (auto* frame = dynamic_cast<B64Frame*>(GetMainWindow())) frame->OpenFiles(std::move(files));
}

void B64APP::InitMainWindow() {
  auto* frame = new B64Frame(nullptr, ProgramCaption().c_str());
  SetMainWindow(frame);
  frame->AssignMenu(kMainMenu);
  // The window does not exist yet, so this only records where it is created; the flags that
  // keep position and Z-order matter only for a window that exists.
  frame->SetWindowPos(0, 0, 0, 300, 150, kSwpNoMove | kSwpNoZOrder);
  frame->OpenFiles(std::move(Files));
}
