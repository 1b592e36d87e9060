// DecodeThread and EncodeThread: the worker of one conversion job. Run converts the job's input
// into the output file and returns the codec's result. The codec object is borrowed: the
// worker's last access to it is the codec setting its done flag, after which the object may go.
// A started worker deletes itself when its thread ends.
#pragma once

#include "platform/posix/thread.h"

#include <string>

class B64File;

class DecodeThread : public TThread {
public:
  DecodeThread(B64File& codecFile, const char* outputPath);
  ~DecodeThread() override;

  int Run() override;

private:
  B64File& CodecFile;
  const std::string OutputPath;
};

class EncodeThread : public TThread {
public:
  EncodeThread(B64File& codecFile, const char* outputPath);
  ~EncodeThread() override;

  int Run() override;

private:
  B64File& CodecFile;
  const std::string OutputPath;
};
