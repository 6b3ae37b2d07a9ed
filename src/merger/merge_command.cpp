#include "merger/merge_command.h"

#include <new>

#include "cssmerge/file_paths.h"
#include "cssmerge/style_sheet.h"
#include "merger/merge_steps.h"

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
    "Exit status: 0 when every step succeeded, 1 when a step failed or a page could not be\n"
    "saved (the log's lines say why), 2 for a usage error.\n";

// The line with which the link rewriting reports a page it could not save.
constexpr std::string_view kPageNotSaved = "Error on saving the HTML file.";

// Writes each log line to a stream as it comes; there is nothing to wait for between steps.
class StreamLog : public ProgressLog {
 public:
  explicit StreamLog(std::ostream& out) : out_(out) {}

  void AppendLogLine(std::string line) override {
    if (line == kPageNotSaved)
      pageNotSaved_ = true;
    out_ << line << '\n';
  }
  void SetProgressPosition(int) override {}
  void RefreshLog() override {}
  void Pause(int) override {}

  bool PageNotSaved() const { return pageNotSaved_; }

 private:
  std::ostream& out_;
  bool pageNotSaved_ = false;
};

// The lists hold full paths, as the window's file choosers give them. Without a known current
// folder a relative path stays relative and is opened as such.
std::string FullPath(std::string_view path, std::string_view currentFolder) {
  if (path.starts_with('/') || currentFolder.empty())
    return NormalPath(path);
  std::string joined(currentFolder);
  joined.push_back('/');
  joined.append(path);
  return NormalPath(joined);
}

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
  if (cssPaths.size() < 2)
    return UsageError(err, "Please add CSS files to merge.");
  if (Trim(output).empty())
    return UsageError(err, "Please set output CSS file.");

  for (std::string& path : cssPaths)
    path = FullPath(path, currentFolder);
  for (std::string& path : htmlPaths)
    path = FullPath(path, currentFolder);
  output = FullPath(Trim(output), currentFolder);

  StreamLog log(out);
  try {
    MergeState state;
    state.mergeMode = mode;
    const bool merged = RunMergeSteps(state, cssPaths, htmlPaths, output, log);
    return merged && !log.PageNotSaved() ? kMergeSucceeded : kMergeFailed;
  } catch (const std::bad_alloc&) {
    out.flush();
    err << "quorlin-merge: out of memory\n";
    return kMergeFailed;
  }
}

}  // namespace quorlin
