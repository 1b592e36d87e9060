// B64APP: the program's application object. Its main window is the B64Frame with menu 1, at the
// top-left corner of the screen, 300 by 150 pixels. Files given to the program are converted
// once that window is up.
#pragma once

#include "platform/widgets/application.h"

#include <string>
#include <vector>

class B64APP : public TApplication {
public:
  explicit B64APP(const char* name, std::vector<std::string> files = {});
  ~B64APP() override;

protected:
  void InitMainWindow() override;

private:
  std::vector<std::string> Files;
};
