// B64APP: the program's application object. It hands the program's templates to the layer; its
// main window is the B64Frame with the main menu, at the top-left corner of the screen, 300 by
// 150 pixels. Files given to the program are converted once that window is up.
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
