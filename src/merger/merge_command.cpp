/*
 * Parses a command line into a MergeInput and runs it once or under a folder watch, turning the
 * outcome into an exit status. Options are gathered first and judged together after the loop, then
 * CheckMergeInput refuses unusable input before anything is watched or merged. Both ways of
 * running go through runOnce, which merges by RunMergeSteps with StreamLog as log and front-end
 * and then delivers the drop report itself. The runs of a watch share one MergeState.
 */
#include "merger/merge_command.h"

#include <memory>
#include <utility>

#include "cssmerge/drop_report.h"
#include "cssmerge/file_paths.h"
#include "cssmerge/hashed_name.h"
#include "files/folder_watch.h"
#include "merger/merge_run.h"
#include "merger/merge_watch.h"

namespace quorlin {
namespace {

constexpr std::string_view kUsage =
    "Usage: quorlin-merge --output OUT.css [--html PAGE.html]... FIRST.css SECOND.css "
    "[MORE.css]...\n"
    "\n"
    "Merges the CSS files, in the order given, into OUT.css: every rule of the first file, then\n"
    "each rule of a later file whose selector has not been seen yet. url() references are\n"
    "rebased to the folder of OUT.css. In each PAGE.html, the double-quoted href values of the\n"
    "<link> elements in the head that name a merged file are pointed at OUT.css. The progress\n"
    "log goes to standard output.\n"
    "\n"
    "Options:\n"
    "  --output OUT.css   the merged file to write; an existing file is replaced\n"
    "  --keep-structure   reads the CSS grammar: rules inside @media and other at-rule blocks\n"
    "                     are merged inside their blocks, @import lines move to the top, and\n"
    "                     the output stays valid CSS wherever the inputs are\n"
    "  --html PAGE.html   a page whose links to rewrite; may be given several times\n"
    "  --source-map       also writes OUT.css.map, a source map (revision 3) that maps each kept\n"
    "                     rule to its place in its file, or through the file's own map (as Sass\n"
    "                     and Less write them) to its source; OUT.css ends with a comment that\n"
    "                     names the map\n"
    "  --source-map-contents\n"
    "                     with --source-map: puts the sources' texts into the map too\n"
    "  --hash-name        writes the output as OUT.HASH.css, HASH being the first 8 hexadecimal\n"
    "                     digits of the SHA-256 of its bytes (or where OUT.css holds \"[hash]\"),\n"
    "                     and points the pages at that name, also from an earlier hashed name\n"
    "  --report-drops FILE\n"
    "                     writes a report of the rules dropped as repeats, each with the copy\n"
    "                     that was kept and whether dropping it changes the page, may change\n"
    "                     it or not; - writes it to standard output after the log\n"
    "  --watch            after the first merge, merges again whenever a CSS file or a page\n"
    "                     changes, until Ctrl+C or SIGTERM (exit status 0); each run's log is\n"
    "                     headed by the time\n"
    "  --                 ends the options: every later argument is a CSS file\n"
    "  --help             shows this help and exits\n"
    "  --version          shows the version and exits\n"
    "\n"
    "Exit status: 0 when every step succeeded, 1 when a step failed, a page could not be\n"
    "saved or memory ran out (the log's lines say why), 2 for a usage error.\n";

// Writes each log line to a stream as it comes; there is nothing to show around a run and nothing
// to wait for between steps.
class StreamLog : public ProgressLog, public MergeRunFrontEnd {
 public:
  explicit StreamLog(std::ostream& out) : out_(out) {}

  void AppendLogLine(std::string line) override { out_ << line << '\n'; }
  void Flush() { out_.flush(); }
  void SetProgressPosition(int) override {}
  void RefreshLog() override {}
  void Pause(int) override {}

  // The front-end is its own log, so the log stays valid past EndRun as BeginRun requires.
  ProgressLog& BeginRun() override { return *this; }
  void EndRun() override {}

 private:
  std::ostream& out_;
};

// For input that parsed but cannot be merged: the message goes out alone, while OptionError adds
// the program's name and a pointer to the help.
int UsageError(std::ostream& err, std::string_view message) {
  err << message << '\n';
  return kUsageError;
}

int OptionError(std::ostream& err, std::string_view message) {
  err << "quorlin-merge: " << message << "\nTry 'quorlin-merge --help' for more information.\n";
  return kUsageError;
}

// The inputs as the system opens them, and the files a run writes, for the watch.
WatchedRun FilesOfRun(const MergeInput& input, std::string_view dropReportPath) {
  WatchedRun files;
  for (const std::string& path : input.cssPaths)
    files.inputs.push_back(JoinToFolder(input.currentFolder, path));
  for (const std::string& path : input.htmlPaths) {
    files.inputs.push_back(JoinToFolder(input.currentFolder, path));
    // A page is read and rewritten by the same run, so it stands in both lists.
    files.written.push_back(files.inputs.back());
  }
  // Trimmed and joined just as RunMergeSteps does it, so that both name the same file.
  const std::string output = JoinToFolder(input.currentFolder, Trim(input.outputText));
  files.written.push_back(output);
  if (input.outputOptions.sourceMap)
    files.written.push_back(SourceMapPathFor(output));
  // A report sent to standard output leaves no file to list.
  if (!dropReportPath.empty() && dropReportPath != "-")
    files.written.push_back(JoinToFolder(input.currentFolder, dropReportPath));
  return files;
}

}  // namespace

int RunMergeCommand(const std::vector<std::string>& arguments, std::string_view currentFolder,
                    std::ostream& out, std::ostream& err, const lumen::TextCodePage* htmlCodePage,
                    DataAtEnd atEnd) {
  std::vector<std::string> cssPaths;
  std::vector<std::string> htmlPaths;
  std::string output;
  std::string dropReportPath;
  MergeMode mode = MergeMode::CutAtBraces;
  OutputOptions options;
  bool watch = false;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    // A lone "-" counts as a CSS path, and after "--" so does everything else, even "--watch".
    if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      cssPaths.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      // Takes effect as soon as it is reached: later arguments are not looked at, while an option
      // error before it has already ended the command.
      out << kUsage;
      return kMergeSucceeded;
    } else if (argument == "--keep-structure") {
      mode = MergeMode::KeepStructure;
    } else if (argument == "--source-map") {
      options.sourceMap = true;
    } else if (argument == "--source-map-contents") {
      options.sourceMapContents = true;
    } else if (argument == "--hash-name") {
      options.hashName = true;
    } else if (argument == "--watch") {
      watch = true;
    } else if (argument == "--version") {
      out << "quorlin-merge " << QUORLIN_VERSION << '\n';
      return kMergeSucceeded;
    } else if (argument == "--output" || argument == "--html" || argument == "--report-drops") {
      if (i + 1 == arguments.size()) {
        return OptionError(err, "option '" + std::string(argument) + "' needs a value");
      }
      // The next argument is the value whatever it looks like, so "--output --watch" names the
      // output "--watch" and turns no watch on. Advancing i keeps the loop from reading the value
      // again as an argument.
      const std::string& value = arguments[++i];
      if (argument == "--output") {
        output = value;
      } else if (argument == "--html") {
        htmlPaths.push_back(value);
      } else {
        dropReportPath = value;
      }
    } else if (argument.starts_with("--output=")) {
      // 9 is the length of "--output=", so "--output=a.css" gives "a.css". Nothing after the sign
      // gives an empty text, which CheckMergeInput refuses later.
      output = argument.substr(9);
    } else if (argument.starts_with("--html=")) {
      htmlPaths.emplace_back(argument.substr(7));
    } else if (argument.starts_with("--report-drops=")) {
      dropReportPath = argument.substr(15);
    } else {
      return OptionError(err, "unknown option '" + std::string(argument) + "'");
    }
  }
  // Tested after the loop so that the two options may come in either order.
  if (options.sourceMapContents && !options.sourceMap)
    return OptionError(err, "option '--source-map-contents' needs '--source-map'");
  // The path alone turns the report on, so "--report-drops=" with nothing after it asks for none.
  options.reportDrops = !dropReportPath.empty();

  StreamLog log(out);
  // Held on the heap so that endData can give up ownership without moving the data; the reference
  // stays valid either way.
  auto statePlace = std::make_unique<MergeState>();
  MergeState& state = *statePlace;
  // Never deleted, and reachable from here until the process ends, so that leak checkers do not
  // count it.
  static MergeState* leftToProcessEnd = nullptr;
  // Only the first such command in a process leaves its data behind. Later ones, and those that
  // ask for Freed, keep ownership in statePlace, which frees the data on return.
  const auto endData = [&] {
    if (atEnd == DataAtEnd::LeftToProcessEnd && leftToProcessEnd == nullptr)
      leftToProcessEnd = statePlace.release();
  };
  // The lists and the output text are moved from here on and must be read through input;
  // dropReportPath is not part of it and stays usable. dropReportBesideOutput keeps its default,
  // off, which leaves the report to runOnce.
  const MergeInput input{std::move(cssPaths),
                         std::move(htmlPaths),
                         std::move(output),
                         std::string(currentFolder),
                         mode,
                         options,
                         htmlCodePage};
  // One run: the merge, then its drop report.
  const auto runOnce = [&]() -> MergeOutcome {
    MergeOutcome outcome = RunMergeSteps(state, input, log);
    // No report is there when none was asked for, when the output was not saved or when memory ran
    // out.
    if (outcome.Refused() || !outcome.dropReport)
      return outcome;
    const std::string text = DropReportText(*outcome.dropReport);
    if (dropReportPath == "-") {
      out << text;
    } else if (!SaveWholeFile(JoinToFolder(currentFolder, dropReportPath), text)) {
      err << "quorlin-merge: cannot write the drop report " << dropReportPath << '\n';
      // The merged file is already written at this point; clearing the flag makes Succeeded()
      // false, so that the command ends with kMergeFailed all the same.
      outcome.stepsSucceeded = false;
    }
    return outcome;
  };

  // Asked before the watch is set up, so that a usage error ends the command at once with its own
  // status. RunMergeSteps makes the same check on the same constant input and so does not refuse
  // it afterwards.
  const MergeRefusal refusal = CheckMergeInput(input);
  if (refusal != MergeRefusal::None)
    return UsageError(err, RefusalMessage(refusal));
  if (watch) {
    WatchedRun watched = FilesOfRun(input, dropReportPath);
    // Only the inputs' folders are watched; a folder that holds nothing but the output is not
    // among them.
    const std::unique_ptr<lumen::FolderWatch> folders =
        lumen::WatchFolders(FoldersToWatch(watched.inputs));
    if (!folders) {
      err << "quorlin-merge: cannot watch the folders of the input files\n";
      return kMergeFailed;
    }
    // Captures by reference, which holds because WatchAndMerge is called within this scope. Out of
    // memory is reported for each run here, since only success or failure is handed back.
    watched.run = [&] {
      const MergeOutcome outcome = runOnce();
      if (outcome.outOfMemory)
        err << "quorlin-merge: out of memory\n";
      return outcome.Succeeded();
    };
    return WatchAndMerge(watched, *folders, out) == 0 ? kMergeSucceeded : kMergeFailed;
  }

  const MergeOutcome outcome = runOnce();
  // Comes after the last use of state; what follows reads the outcome alone.
  endData();
  if (outcome.outOfMemory) {
    // Pushes the log out first, so that its lines come before the error when both streams end in
    // the same place.
    out.flush();
    err << "quorlin-merge: out of memory\n";
  }
  return outcome.Succeeded() ? kMergeSucceeded : kMergeFailed;
}

}  // namespace quorlin
