// A progress log for the fuzz targets: it keeps the lines and never pauses.
#pragma once

#include <string>
#include <vector>

#include "cssmerge/progress_log.h"

namespace lumen_fuzz {

class LineLog : public quorlin::ProgressLog {
 public:
  void AppendLogLine(std::string line) override { lines.push_back(std::move(line)); }
  void SetProgressPosition(int) override {}
  void RefreshLog() override {}
  void Pause(int) override {}

  std::vector<std::string> lines;
};

}  // namespace lumen_fuzz
