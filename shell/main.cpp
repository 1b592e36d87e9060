// The program's entry: build the application, run it, return its status.
#include "platform/application.h"
#include "shell/b64app.h"

#include <cstdio>

int OwlMain(int, char*[]) {
  B64APP app("Kestravo Decoder");
  return app.Run();
}

int main(int argc, char* argv[]) {
  if (!DisplayAvailable()) {
    std::fputs("kestravo: no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not "
               "set)\n",
               stderr);
    return 1;
  }
  return OwlMain(argc, argv);
}
