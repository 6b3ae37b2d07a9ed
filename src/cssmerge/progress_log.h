// The progress log that the merge steps write to: the progress window implements it, the
// command-line merger and the tests stand in for it.
#pragma once

#include <string>

namespace quorlin {

class ProgressLog {
 public:
  virtual ~ProgressLog() = default;
  // Appends one line (possibly empty) as the last entry and scrolls it into view.
  virtual void AppendLogLine(std::string line) = 0;
  // Sets the progress bar, 0..100.
  virtual void SetProgressPosition(int position) = 0;
  // Shows the lines appended so far at once.
  virtual void RefreshLog() = 0;
  // The steps' pause between sections; the window sleeps, other logs need not.
  virtual void Pause(int milliseconds) = 0;
};

// The line that opens and closes each step's section: 80 hyphen-minus characters.
inline const std::string LogSeparator(80, '-');

}  // namespace quorlin
