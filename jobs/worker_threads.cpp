#include "jobs/worker_threads.h"

JobWorker::JobWorker(B64File& codecFile, const char* outputPath, B64File::Direction direction)
    : TThread(Ownership::DeleteOnExit), CodecFile(codecFile), OutputPath(outputPath),
      Way(direction) {}

JobWorker::~JobWorker() = default;

int JobWorker::Run() {
  return B64File::ReturnCode(CodecFile.Convert(Way, OutputPath.c_str()));
}
