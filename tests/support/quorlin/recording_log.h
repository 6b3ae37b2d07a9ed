// A progress log for Quorlin's tests: it records every call in order, so that whole logs can be
// compared. It needs no test framework, so that the fuzz targets use it too.
#pragma once

#include <string>
#include <vector>

#include "cssmerge/progress_log.h"

namespace lumen_test {

// Records lines as they are and the other calls as "<position N>", "<refresh>", "<pause N>".
class RecordingLog : public quorlin::ProgressLog {
 public:
  void AppendLogLine(std::string line) override {
    lines.push_back(line);
    events.push_back(std::move(line));
  }
  void SetProgressPosition(int position) override {
    events.push_back("<position " + std::to_string(position) + ">");
  }
  void RefreshLog() override { events.push_back("<refresh>"); }
  void Pause(int milliseconds) override {
    events.push_back("<pause " + std::to_string(milliseconds) + ">");
  }

  std::vector<std::string> events;
  std::vector<std::string> lines;
};

}  // namespace lumen_test
