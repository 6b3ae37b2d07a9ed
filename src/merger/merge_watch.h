// quorlin-merge --watch: a merge run, then another whenever an input changes.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "files/folder_watch.h"

namespace quorlin {

// What one run of the watch is given and gives.
struct WatchedRun {
  // Runs one merge, writing its log to the stream; true when it succeeded.
  std::function<bool()> run;
  // The input files (CSS files and pages) as the system opens them.
  std::vector<std::string> inputs;
  // The files the run writes (the output, the pages, the map, the report), whose own changes
  // start no new run.
  std::vector<std::string> written;
};

// The lines that frame the runs begin with the local time, "[YYYY-MM-DD HH:MM:SS] ".
std::string WatchTimeStamp();

// Runs once, then waits for changes to the inputs' folders (through `watch`) and runs again when
// the bytes of an input differ from what the last run read: a burst of changes counts once, as
// it waits until the folders were quiet for `quietMilliseconds`; a change of a file that only the
// run wrote, or a touch that changes no byte, starts nothing. An input that disappears is named
// once, and no run starts until it is back. Each run is headed by a time-stamped line and the
// stream is flushed after it. Ends on a stop request, after the run in progress, giving 0, or
// when the watch fails, giving 1.
int WatchAndMerge(const WatchedRun& watched, lumen::FolderWatch& watch, std::ostream& out,
                  int quietMilliseconds = 200);

// The folders to watch for `paths`: each one's folder, once.
std::vector<std::string> FoldersToWatch(const std::vector<std::string>& paths);

}  // namespace quorlin
