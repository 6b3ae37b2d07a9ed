// A front-end of merge runs for tests: it records its two calls among the events of its log, as
// "<begin>" and "<end>", so that whole runs can be compared.
#pragma once

#include "cssmerge/recording_log.h"
#include "merger/merge_run.h"

namespace quorlin::testing {

class RecordingFrontEnd : public MergeRunFrontEnd {
 public:
  ProgressLog& BeginRun() override {
    log.events.push_back("<begin>");
    return log;
  }
  void EndRun() override { log.events.push_back("<end>"); }

  RecordingLog log;
};

}  // namespace quorlin::testing
