// B64APP: the program's application object. Its main window is the B64Frame with menu 1, at the
// top-left corner of the screen, 300 by 150 pixels.
#pragma once

#include "platform/widgets/application.h"

class B64APP : public TApplication {
public:
  explicit B64APP(const char* name);
  ~B64APP() override;

protected:
  void InitMainWindow() override;
};
