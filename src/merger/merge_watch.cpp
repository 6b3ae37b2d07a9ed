/*
 * Runs a merge once, then sleeps on a folder watch and runs it again when the content of an input
 * has changed. The watch's events only wake the loop; whether to run is decided by comparing
 * fingerprints, the size and hash of each input's bytes, with those kept from the last run.
 */
#include "merger/merge_watch.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <new>
#include <optional>

#include "cssmerge/file_paths.h"
#include "files/file_system.h"

namespace quorlin {
namespace {

// What the watch knows of a file's bytes: none when it is missing or cannot be read.
using Fingerprint = std::optional<std::pair<std::size_t, std::size_t>>;

// Reads the whole file to take its size and hash. A path that is not a file, a failed read and
// running out of memory all give nullopt, so the caller treats the three alike.
Fingerprint FingerprintOf(const std::string& path) {
  std::string bytes;
  try {
    if (lumen::KindOfPath(path) != lumen::PathKind::File ||
        lumen::ReadWholeFile(path, bytes) != lumen::ReadOutcome::Read)
      return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  return std::make_pair(bytes.size(), std::hash<std::string>()(bytes));
}

// Keeps the order of `paths`, so that index i means the same file in every vector that
// WatchAndMerge compares.
std::vector<Fingerprint> FingerprintsOf(const std::vector<std::string>& paths) {
  std::vector<Fingerprint> prints;
  prints.reserve(paths.size());
  for (const std::string& path : paths)
    prints.push_back(FingerprintOf(path));
  return prints;
}

}  // namespace

std::string WatchTimeStamp() {
  const std::time_t now = std::time(nullptr);
  char text[32] = "";
  // One thread: localtime's shared result is read before anything else asks for it.
  if (const std::tm* local = std::localtime(&now))
    std::strftime(text, sizeof text, "[%Y-%m-%d %H:%M:%S] ", local);
  return text;
}

std::vector<std::string> FoldersToWatch(const std::vector<std::string>& paths) {
  std::vector<std::string> folders;
  for (const std::string& path : paths) {
    const std::string withSeparator = FolderOfPath(path);
    // Without its separator, except at a root ("/", "C:\\").
    std::size_t length = withSeparator.size();
    // "css/" becomes "css", while "/" (length 1) and "C:\" (a colon before the separator) stay
    // whole. A path without a folder gives length 0 and is watched as ".".
    if (length > 1 && withSeparator[length - 2] != ':')
      --length;
    const std::string folder = length == 0 ? std::string(".") : withSeparator.substr(0, length);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end())
      folders.push_back(folder);
  }
  return folders;
}

int WatchAndMerge(const WatchedRun& watched, lumen::FolderWatch& watch, std::ostream& out,
                  int quietMilliseconds) {
  const auto runOnce = [&] {
    // Taken before the run, so an input edited while the run works still differs at the next
    // comparison and starts another run.
    std::vector<Fingerprint> read = FingerprintsOf(watched.inputs);
    out << WatchTimeStamp() << "Merging." << '\n';
    watched.run();
    // What the run wrote itself is what the next change is compared with.
    for (std::size_t i = 0; i < watched.inputs.size(); ++i) {
      if (std::find(watched.written.begin(), watched.written.end(), watched.inputs[i]) !=
          watched.written.end()) {
        read[i] = FingerprintOf(watched.inputs[i]);
      }
    }
    out.flush();
    return read;
  };
  std::vector<Fingerprint> last = runOnce();
  std::vector<bool> missing(watched.inputs.size(), false);
  out << WatchTimeStamp() << "Watching " << watched.inputs.size() << " file(s); Ctrl+C ends."
      << '\n';
  out.flush();
  for (;;) {
    lumen::WatchEvent event = watch.Wait(-1);
    // A burst of changes, such as an editor's save through a temporary file, counts once.
    while (event == lumen::WatchEvent::Changed)
      event = watch.Wait(quietMilliseconds);
    if (event == lumen::WatchEvent::StopRequested)
      break;
    if (event == lumen::WatchEvent::Failed) {
      out << WatchTimeStamp() << "Cannot watch the files any more." << '\n';
      out.flush();
      return 1;
    }
    const std::vector<Fingerprint> now = FingerprintsOf(watched.inputs);
    bool anyMissing = false;
    // Only a change of state is written: an input that stays missing over several events is named
    // at the first of them.
    for (std::size_t i = 0; i < now.size(); ++i) {
      const bool gone = !now[i].has_value();
      if (gone && !missing[i])
        out << WatchTimeStamp() << "Missing: " << watched.inputs[i] << " (waiting for it)" << '\n';
      if (!gone && missing[i])
        out << WatchTimeStamp() << "Back: " << watched.inputs[i] << '\n';
      missing[i] = gone;
      anyMissing = anyMissing || gone;
    }
    out.flush();
    // `last` is left alone while an input is missing, so a file that comes back with its old bytes
    // starts no run.
    if (anyMissing || now == last)
      continue;
    last = runOnce();
  }
  out << WatchTimeStamp() << "Stopped." << '\n';
  out.flush();
  return 0;
}

}  // namespace quorlin
