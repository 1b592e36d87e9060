// The program's caption: the main window's title and the caption of its boxes, shown as
// ProgramCaption() gives it, in the session's language.
#pragma once

#include "platform/widgets/translation.h"

#include <string>

inline constexpr char kProgramCaption[] = QT_TRANSLATE_NOOP("B64Frame", "Kestravo Decoder");
std::string ProgramCaption();
