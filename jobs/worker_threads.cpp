/*
 * Runs one conversion on its own thread, turning the codec's outcome into Run's int result.
 */
#include "jobs/worker_threads.h"

#include "codec/b64file.h"

// The path is copied because the caller's buffer may be gone before Run reads it.
DecodeThread::DecodeThread(B64File& codecFile, const char* outputPath)
    : TThread(Ownership::DeleteOnExit), CodecFile(codecFile), OutputPath(outputPath) {}

DecodeThread::~DecodeThread() = default;

int DecodeThread::Run() {
  return B64File::ReturnCode(CodecFile.Decode(OutputPath.c_str()));
}

EncodeThread::EncodeThread(B64File& codecFile, const char* outputPath)
    : TThread(Ownership::DeleteOnExit), CodecFile(codecFile), OutputPath(outputPath) {}

EncodeThread::~EncodeThread() = default;

int EncodeThread::Run() {
  return B64File::ReturnCode(CodecFile.Encode(OutputPath.c_str()));
}
