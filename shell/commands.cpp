// The Decode and Encode commands.
#include "shell/b64frame.h"

// FIXME: ask for the input and output files and start the job.
void B64Frame::CmDecode() {}

// FIXME: ask for the input and output files and start the job.
void B64Frame::CmEncode() {}
