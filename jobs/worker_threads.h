// DecodeThread and EncodeThread: the worker of one conversion job, one implementation taking the
// direction. Run converts the job's input into the output file and returns the codec's result.
// The codec object is borrowed: the worker's last access to it is the codec setting its done
// flag, after which the object may go. A started worker deletes itself when its thread ends.
#pragma once

#include "codec/b64file.h"
#include "platform/posix/thread.h"

#include <string>

class JobWorker : public TThread {
public:
  JobWorker(B64File& codecFile, const char* outputPath, B64File::Direction direction);
  ~JobWorker() override;

  int Run() override;

private:
  B64File& CodecFile;
  const std::string OutputPath;
  const B64File::Direction Way;
};

class DecodeThread : public JobWorker {
public:
  DecodeThread(B64File& codecFile, const char* outputPath)
      : JobWorker(codecFile, outputPath, B64File::Direction::Decode) {}
};

class EncodeThread : public JobWorker {
public:
  EncodeThread(B64File& codecFile, const char* outputPath)
      : JobWorker(codecFile, outputPath, B64File::Direction::Encode) {}
};
