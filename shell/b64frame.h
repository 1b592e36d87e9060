// B64Frame: the main window. Its command table routes the menu commands (Decode, Encode, Exit,
// Configuration, About) and the job-finished message to its handlers. It holds the objects of
// the running conversion job, which only PercentDestroy releases; its destructor leaves them.
#pragma once

#include "platform/frame_window.h"

#include <cstdint>

class B64File;
class PERCENT;

class B64Frame : public TFrameWindow {
public:
  B64Frame(TWindow* parent, const char* title);
  ~B64Frame() override;

  const TEventEntry* Find(std::uint32_t message, std::uint32_t id) const override;

  PERCENT* PercentDlg = nullptr; // progress dialog of the current job
  B64File* CodecFile = nullptr;  // codec object of the current job

private:
  void CmExit();
  void CmDecode();
  void CmEncode();
  void CmAbout();
  void CmConfiguration();
  std::uint32_t PercentDestroy(std::uint32_t param1, std::uint32_t param2);

  static const TEventEntry kEventTable[];
};
