// The program's entry: build the application, run it, return its status.
#include "jobs/job_slots.h"
#include "platform/text/user_text.h"
#include "platform/widgets/application.h"
#include "platform/widgets/translation.h"
#include "shell/b64app.h"
#include "shell/b64frame.h"
#include "shell/program_arguments.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int OwlMain(int argc, char* argv[]) {
  // The help and the messages printed before any window speak the session's language too.
  std::setlocale(LC_ALL, "");
  LoadTranslations();
  kestravo::SetTextCatalog(&Translate);
  const ProgramArguments arguments = ReadProgramArguments(argc, argv);
  if (arguments.ExitStatus) return *arguments.ExitStatus;
  if (!DisplayAvailable()) {
    std::fputs(kestravo::UserText("B64APP",
                                  "kestravo: no display to show the window on (DISPLAY and "
                                  "WAYLAND_DISPLAY are not set)\n")
                   .c_str(),
               stderr);
    return 1;
  }
  B64APP app(ProgramCaption().c_str(), arguments.Files);
  if (app.HandOver()) return 0;
  return app.Run();
}

int main(int argc, char* argv[]) {
  // A write past the file size limit then fails with EFBIG, which the job reports as it reports
  // a full disk, instead of killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  const int status = OwlMain(argc, argv);
  // The threads of jobs still running use the program's static objects; ending here, before
  // those are destroyed, ends the jobs at once and safely.
  EndIfJobsLeftRunning(status);
  EndIfDisplayLeftOpen(status);
  return status;
}
