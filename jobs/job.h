// Starting a conversion job on the main frame, for the Decode and Encode commands. Each call
// builds the job's objects in the order that keeps every borrowed object alive until its last
// use, stores the codec object and the progress dialog in a slot of the frame's (and in its
// CodecFile and PercentDlg, which name the latest job), starts the job's worker and monitor
// threads and returns; the job then ends on its own, and the frame's job-finished handler
// releases it. Runs on the window thread; the frame's window must exist.
//
// Decode: the codec object on the input, the worker started at once, the progress dialog made
// and its window created, the monitor started. Encode: the codec object, the worker (not yet
// started), the progress dialog, the monitor, the dialog's window; then the worker and last the
// monitor are started.
//
// A thread that cannot be started raises TThread::ThreadError ("Error[thread]: creation
// failure"), a dialog whose window cannot be created TXWindow; neither is caught here. What no
// thread uses yet is released first; a job whose worker runs without a monitor keeps its
// objects, and its dialog's window is destroyed.
#pragma once

#include <cstdint>

class B64Frame;

// Each returns the new job's number, the first parameter of its job-finished message.
std::uint32_t StartDecodeJob(B64Frame& frame, const char* inputPath, const char* outputPath);
std::uint32_t StartEncodeJob(B64Frame& frame, const char* inputPath, const char* outputPath);
