// B64APP: the program's application object. It hands the program's templates to the layer; its
// main window is the B64Frame with the main menu, at the top-left corner of the screen, 300 by
// 150 pixels. Files given to the program are converted once that window is up. One program runs
// per desktop: a second one started there hands its files to the first over the session bus.
#pragma once

#include "platform/widgets/application.h"

#include <string>
#include <vector>

class B64APP : public TApplication {
public:
  explicit B64APP(const char* name, std::vector<std::string> files = {});
  ~B64APP() override;

  // Hands the files to the program already running on this desktop, if there is one: true when
  // it took them, and this program is done (see TApplication::HandToRunningProgram).
  bool HandOver();

protected:
  void InitMainWindow() override;
  // Files given to a program started later: the window comes to the front and takes them as
  // if they were dropped on it.
  void FilesHandedOver(std::vector<std::string> files) override;

private:
  std::vector<std::string> Files;
};
