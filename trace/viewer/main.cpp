/*
 * Passes the arguments to RunTraceViewer, whose result becomes the exit status.
 */
#include "trace/viewer/trace_viewer.h"

int main(int argc, char** argv) {
  return RunTraceViewer(argc, argv);
}
