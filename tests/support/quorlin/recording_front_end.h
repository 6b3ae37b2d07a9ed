// A front-end of merge runs for tests: it records its two calls among the events of its log, as
// "<begin>" and "<end>", so that whole runs can be compared.
#pragma once

#include "merger/merge_run.h"
#include "support/quorlin/recording_log.h"

namespace lumen_test {

class RecordingFrontEnd : public quorlin::MergeRunFrontEnd {
 public:
  quorlin::ProgressLog& BeginRun() override {
    log.events.push_back("<begin>");
    return log;
  }
  void EndRun() override { log.events.push_back("<end>"); }

  RecordingLog log;
};

}  // namespace lumen_test
