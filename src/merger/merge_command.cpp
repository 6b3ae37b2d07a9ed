#include "merger/merge_command.h"

#include <utility>

#include "merger/merge_run.h"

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
  void SetProgressPosition(int) override {}
  void RefreshLog() override {}
  void Pause(int) override {}

  ProgressLog& BeginRun() override { return *this; }
  void EndRun() override {}

 private:
  std::ostream& out_;
};

int UsageError(std::ostream& err, std::string_view message) {
  err << message << '\n';
  return kUsageError;
}

int OptionError(std::ostream& err, std::string_view message) {
  err << "quorlin-merge: " << message << "\nTry 'quorlin-merge --help' for more information.\n";
  return kUsageError;
}

}  // namespace

int RunMergeCommand(const std::vector<std::string>& arguments, std::string_view currentFolder,
                    std::ostream& out, std::ostream& err) {
  std::vector<std::string> cssPaths;
  std::vector<std::string> htmlPaths;
  std::string output;
  MergeMode mode = MergeMode::CutAtBraces;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (optionsEnded || argument == "-" || !argument.starts_with('-')) {
      cssPaths.emplace_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--help") {
      out << kUsage;
      return kMergeSucceeded;
    } else if (argument == "--keep-structure") {
      mode = MergeMode::KeepStructure;
    } else if (argument == "--version") {
      out << "quorlin-merge " << QUORLIN_VERSION << '\n';
      return kMergeSucceeded;
    } else if (argument == "--output" || argument == "--html") {
      if (i + 1 == arguments.size()) {
        return OptionError(err, "option '" + std::string(argument) + "' needs a value");
      }
      const std::string& value = arguments[++i];
      if (argument == "--output") {
        output = value;
      } else {
        htmlPaths.push_back(value);
      }
    } else if (argument.starts_with("--output=")) {
      output = argument.substr(9);
    } else if (argument.starts_with("--html=")) {
      htmlPaths.emplace_back(argument.substr(7));
    } else {
      return OptionError(err, "unknown option '" + std::string(argument) + "'");
    }
  }
  StreamLog log(out);
  MergeState state;
  const MergeOutcome outcome = RunMergeSteps(state,
                                             {std::move(cssPaths), std::move(htmlPaths),
                                              std::move(output), std::string(currentFolder), mode},
                                             log);
  if (outcome.Refused())
    return UsageError(err, RefusalMessage(outcome.refusal));
  if (outcome.outOfMemory) {
    out.flush();
    err << "quorlin-merge: out of memory\n";
  }
  return outcome.Succeeded() ? kMergeSucceeded : kMergeFailed;
}

}  // namespace quorlin
