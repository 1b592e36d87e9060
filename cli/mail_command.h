// Decoding a mail: each of its Base64 parts into a file of its own, in a folder that OUTPUT names.
// Without a folder the mail is refused, since its parts are several files, not one stream. A mail
// through a pipe is first copied into an unnamed file, which goes with the program.
#pragma once

#include "codec/b64file.h"

#include <optional>
#include <string>

// What a decode of a mail is asked for.
struct MailRequest {
  std::string input;                 // the mail's path, as given
  std::string shownInput;            // how messages name it, when not by its quoted path
  bool fromPipe = false;             // the mail comes through standard input, a pipe
  std::optional<std::string> folder; // OUTPUT, when one was named
  bool quiet = false;
  bool ignoreGarbage = false;
  B64File::Strictness strictness = B64File::Strictness::Lenient;
};

// Whether standard input is a pipe whose start, as far as it has come, looks like a mail. The
// start is looked at without taking it from the pipe.
bool PipeHoldsAMail();

// Writes the mail's Base64 parts into the folder, printing each file's path on standard output,
// and returns the exit status: 1 (with a message, and nothing on standard output) when no folder
// was named, when a part's file exists already (none is written then) or a part fails.
int DecodeMail(const MailRequest& request);
