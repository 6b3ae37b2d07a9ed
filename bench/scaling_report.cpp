// scaling-report: times each stage of both programs at the sizes N, 2N and 4N, on inputs made to
// hurt code whose work is not linear in its input, and prints the ratios of the times.
//   scaling-report [--runs R] [--scale S] [--only TEXT]... [--clock wall|cpu]
// Each time is the median of R runs (default 5) of the stage alone, its input made beforehand,
// after one run that is not counted.
// --scale multiplies every N (default 1), for a quick look at smaller sizes; --only keeps the
// stages whose name or input contains TEXT, or any of the TEXTs when given again; --clock cpu times
// the process's processor time (user and system) instead of the wall clock, for a machine that
// other work keeps busy.
#include <time.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "colortable/color_table_file.h"
#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/structured_merge.h"
#include "cssmerge/structured_sheet.h"
#include "cssmerge/style_sheet.h"
#include "htmllinks/html_links.h"

namespace {

using quorlin::CssMergeState;
using quorlin::StyleSheet;

class SilentLog : public quorlin::ProgressLog {
 public:
  void AppendLogLine(std::string) override {}
  void SetProgressPosition(int) override {}
  void RefreshLog() override {}
  void Pause(int) override {}
};

// One stage at one size: `prepare` makes the input, `run` is timed, `check` tells whether the
// result is what the stage must give (a wrong result would make any time meaningless).
struct Trial {
  std::function<void()> prepare;
  std::function<void()> run;
  std::function<bool()> check;
};

struct Stage {
  std::string name;
  std::string input;
  std::size_t n;
  std::function<Trial(std::size_t n)> make;
};

bool useProcessorTime = false;

// Seconds on the clock that --clock chose, from an arbitrary start.
double Now() {
  if (useProcessorTime) {
    timespec time{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &time);
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_nsec) * 1e-9;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double MedianSeconds(const Stage& stage, std::size_t n, int runs) {
  std::vector<double> seconds;
  // One run more than counted: the first, at each size, meets memory that the process has not
  // used before, which costs the same whatever the stage's work.
  for (int r = -1; r < runs; ++r) {
    Trial trial = stage.make(n);
    trial.prepare();
    const double start = Now();
    trial.run();
    const double end = Now();
    if (!trial.check()) {
      std::fprintf(stderr, "scaling-report: %s at %zu gave a wrong result\n", stage.name.c_str(),
                   n);
      std::exit(1);
    }
    if (r >= 0)
      seconds.push_back(end - start);
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

// A state holding the sheets analysed from `texts`, all in `folder`, for a merge in `mode`.
std::shared_ptr<CssMergeState> StateOf(const std::vector<std::string>& texts,
                                       const std::string& folder, const std::string& outputPath,
                                       quorlin::MergeMode mode = quorlin::MergeMode::CutAtBraces) {
  auto state = std::make_shared<CssMergeState>();
  state->mergeMode = mode;
  state->outputPath = outputPath;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    StyleSheet sheet(folder + "s" + std::to_string(i) + ".css", texts[i]);
    if (mode == quorlin::MergeMode::KeepStructure) {
      quorlin::AnalyzeStructuredSheet(sheet);
    } else {
      quorlin::AnalyzeStyleSheet(sheet);
    }
    state->sheets.push_back(std::move(sheet));
  }
  return state;
}

// The state of a keep-structure merge.
std::shared_ptr<CssMergeState> StructuredStateOf(const std::vector<std::string>& texts,
                                                 const std::string& folder,
                                                 const std::string& outputPath) {
  return StateOf(texts, folder, outputPath, quorlin::MergeMode::KeepStructure);
}

// Writing the merge of `text` and one more rule to a file in `dir`, in `mode`.
Trial OutputTrial(std::string text, const std::string& dir, quorlin::MergeMode mode) {
  auto state = std::make_shared<std::shared_ptr<CssMergeState>>();
  auto saved = std::make_shared<bool>(false);
  SilentLog log;
  return Trial{[=]() mutable {
                 *state = StateOf({text, "z{}"}, dir, dir + "out.css", mode);
                 quorlin::MergeCssFiles(**state, log);
               },
               [=]() mutable { *saved = quorlin::SaveMergedCss(**state, log); },
               [=] { return *saved; }};
}

// `depth` group rules, each inside the one before and each holding one rule before the next.
std::string NestedGroups(std::size_t depth) {
  std::string css;
  for (std::size_t i = 0; i < depth; ++i)
    css += "@media (min-width: 1px) {\n.n" + std::to_string(i) + " { a: b }\n";
  css.append(depth, '}');
  return css;
}

// `rules` rules, each after a comment that holds braces, quotes, "url(" and a "*".
std::string CommentedRules(std::size_t rules) {
  std::string css;
  for (std::size_t i = 0; i < rules; ++i) {
    css += "/* { \"it's\" } url( * } block " + std::to_string(i) + " */\n.c" + std::to_string(i) +
           " { a: b }\n";
  }
  return css;
}

// One rule whose block holds `depth` nested parentheses, brackets and strings.
std::string DeepBrackets(std::size_t depth) {
  std::string css = "a { b: ";
  for (std::size_t i = 0; i < depth; ++i)
    css += "f([\"}\" ";
  for (std::size_t i = 0; i < depth; ++i)
    css += "])";
  return css + " }";
}

// `rules` rules in @media blocks of eight rules each, under eight different media queries.
std::string RulesInGroups(std::size_t rules, std::string_view prefix) {
  std::string css;
  for (std::size_t i = 0; i < rules; ++i) {
    if (i % 8 == 0)
      css += "@media (min-width: " + std::to_string(i / 8 % 8) + "00px) {\n";
    css += "  " + std::string(prefix) + std::to_string(i) + " { a: b }\n";
    if (i % 8 == 7 || i + 1 == rules)
      css += "}\n";
  }
  return css;
}

std::string WithUrls(std::size_t rules) {
  std::string css;
  css.reserve(rules * 40);
  for (std::size_t i = 0; i < rules; ++i)
    css += ".u" + std::to_string(i) + "{background:url(../img/" + std::to_string(i) + ".png)}\n";
  return css;
}

std::vector<Stage> Stages(const bench::ScratchFolder& folder) {
  const std::string dir = folder.path() + "/";
  std::vector<Stage> stages;

  stages.push_back({"cut and key", "a sheet of N small rules", 1000000, [](std::size_t n) {
                      auto text = std::make_shared<std::string>();
                      auto sheet = std::make_shared<StyleSheet>();
                      return Trial{[=] {
                                     *text = bench::SmallRulesSheet(n, ".p");
                                     *sheet = StyleSheet("/site/a.css", *text);
                                   },
                                   [=] { quorlin::AnalyzeStyleSheet(*sheet); },
                                   [=] { return sheet->objects.size() == n; }};
                    }});

  stages.push_back({"cut and key", "16 selectors, each with a run of N blanks and line ends",
                    1000000, [](std::size_t n) {
                      auto sheet = std::make_shared<StyleSheet>();
                      return Trial{
                          [=] { *sheet = StyleSheet("/site/a.css", bench::BlankRunSheet(16, n)); },
                          [=] { quorlin::AnalyzeStyleSheet(*sheet); },
                          [=] { return sheet->objects.size() == 16; }};
                    }});

  stages.push_back(
      {"merge by key", "a first sheet of N rules whose keys all repeat in 3 later sheets", 1000000,
       [](std::size_t n) {
         auto state = std::make_shared<std::shared_ptr<CssMergeState>>();
         SilentLog log;
         return Trial{[=] {
                        const std::string text = bench::SmallRulesSheet(n, ".r");
                        *state = StateOf({text, text, text, text}, "/site/", "/site/all.css");
                      },
                      [=]() mutable { quorlin::MergeCssFiles(**state, log); },
                      [=] { return (*state)->mergedObjects.size() == n; }};
       }});

  stages.push_back(
      {"rebase url()", "a sheet of N rules with a url() each, in another folder", 250000,
       [](std::size_t n) {
         auto state = std::make_shared<std::shared_ptr<CssMergeState>>();
         return Trial{[=] { *state = StateOf({WithUrls(n)}, "/site/css/", "/site/out/all.css"); },
                      [=] { quorlin::RebaseUrls(**state); },
                      [=] {
                        return (*state)->sheets[0].objects.back().block.find("../img/") !=
                               std::string_view::npos;
                      }};
       }});

  stages.push_back(
      {"merged output", "N small rules written to a file in memory", 1000000, [dir](std::size_t n) {
         return OutputTrial(bench::SmallRulesSheet(n, ".o"), dir, quorlin::MergeMode::CutAtBraces);
       }});

  stages.push_back({"link search", "a head of N link elements, only the last with an HREF", 100000,
                    [](std::size_t n) {
                      auto state = std::make_shared<std::shared_ptr<CssMergeState>>();
                      auto page = std::make_shared<quorlin::HtmlPage>();
                      SilentLog log;
                      return Trial{
                          [=] {
                            *state = StateOf({"a{}", "b{}"}, "/site/", "/site/all.css");
                            *page = {"/other/index.html", bench::HeadWithSparseHrefs(n, n), {}};
                          },
                          [=]() mutable { quorlin::ModifyHtmlPage(**state, *page, log); },
                          [=] { return page->scanText.size() == page->text.size(); }};
                    }});

  stages.push_back({"link rewriting", "a page of N links, all rewritten and saved", 100000,
                    [dir](std::size_t n) {
                      auto state = std::make_shared<std::shared_ptr<CssMergeState>>();
                      auto page = std::make_shared<quorlin::HtmlPage>();
                      SilentLog log;
                      return Trial{[=] {
                                     *state = StateOf({"a{}", "b{}"}, dir, dir + "css/all.css");
                                     (*state)->sheets[0].path = dir + "a.css";
                                     *page = {dir + "index.html", bench::PageWithLinks(n), {}};
                                   },
                                   [=]() mutable { quorlin::ModifyHtmlPage(**state, *page, log); },
                                   [=] {
                                     return page->text.find("href=\"css/all.css\"") !=
                                                std::string::npos &&
                                            page->text.find("href=\"a.css\"") == std::string::npos;
                                   }};
                    }});

  const auto structureCut = [](std::function<std::string(std::size_t)> text,
                               std::function<std::size_t(std::size_t)> statements) {
    return [text, statements](std::size_t n) {
      auto sheet = std::make_shared<StyleSheet>();
      auto found = std::make_shared<std::size_t>(0);
      return Trial{[=] { *sheet = StyleSheet("/site/a.css", text(n)); },
                   [=] { *found = quorlin::AnalyzeStructuredSheet(*sheet); },
                   [=] { return *found == statements(n); }};
    };
  };
  stages.push_back({"keep structure: cut and key", "a sheet of N small rules", 1000000,
                    structureCut([](std::size_t n) { return bench::SmallRulesSheet(n, ".p"); },
                                 [](std::size_t n) { return n; })});
  stages.push_back({"keep structure: cut and key",
                    "N group rules, each nested in the one before, with a rule each", 250000,
                    structureCut(NestedGroups, [](std::size_t n) { return 2 * n; })});
  stages.push_back({"keep structure: cut and key",
                    "N rules, each after a comment holding braces and quotes", 500000,
                    structureCut(CommentedRules, [](std::size_t n) { return n; })});
  stages.push_back({"keep structure: cut and key",
                    "16 selectors, each with a run of N blanks and line ends", 1000000,
                    structureCut([](std::size_t n) { return bench::BlankRunSheet(16, n); },
                                 [](std::size_t) { return std::size_t{16}; })});
  stages.push_back({"keep structure: cut and key",
                    "one block of N nested parentheses, brackets and strings", 1000000,
                    structureCut(DeepBrackets, [](std::size_t) { return std::size_t{1}; })});

  stages.push_back(
      {"keep structure: merge",
       "a first sheet of N rules in @media blocks, all repeated in 3 later sheets", 500000,
       [](std::size_t n) {
         auto state = std::make_shared<std::shared_ptr<CssMergeState>>();
         auto kept = std::make_shared<std::size_t>(0);
         return Trial{
             [=] {
               const std::string text = RulesInGroups(n, ".r");
               *state = StructuredStateOf({text, text, text, text}, "/site/", "/site/all.css");
             },
             [=] { *kept = quorlin::MergeKeepingStructure(**state); },
             [=] { return *kept == n + (n + 7) / 8; }};
       }});
  stages.push_back({"keep structure: merge", "2 sheets of N nested group rules, a rule in each",
                    100000, [](std::size_t n) {
                      auto state = std::make_shared<std::shared_ptr<CssMergeState>>();
                      auto kept = std::make_shared<std::size_t>(0);
                      return Trial{
                          [=] {
                            const std::string text = NestedGroups(n);
                            *state = StructuredStateOf({text, text}, "/site/", "/site/all.css");
                          },
                          [=] { *kept = quorlin::MergeKeepingStructure(**state); },
                          [=] { return *kept == 2 * n; }};
                    }});
  stages.push_back(
      {"keep structure: rebase", "a sheet of N rules with a url() each, in another folder", 250000,
       [](std::size_t n) {
         auto state = std::make_shared<std::shared_ptr<CssMergeState>>();
         return Trial{
             [=] { *state = StructuredStateOf({WithUrls(n)}, "/site/css/", "/site/out/all.css"); },
             [=] { quorlin::RebaseStatements(**state); },
             [=] {
               return (*state)->sheets[0].statements.back().text.find("../img/") !=
                      std::string_view::npos;
             }};
       }});
  stages.push_back(
      {"keep structure: output", "N small rules in @media blocks written to a file in memory",
       1000000, [dir](std::size_t n) {
         return OutputTrial(RulesInGroups(n, ".o"), dir, quorlin::MergeMode::KeepStructure);
       }});

  stages.push_back({"colour table write", "a table of N entries", 1000000, [dir](std::size_t n) {
                      auto table = std::make_shared<velmora::ColorTable>();
                      auto written = std::make_shared<bool>(false);
                      return Trial{
                          [=] { *table = bench::ColorTableOf(n); },
                          [=] { *written = velmora::WriteColorTableFile(dir + "w.xml", *table); },
                          [=] { return *written; }};
                    }});

  stages.push_back(
      {"colour table read", "a file of N entries", 1000000, [dir](std::size_t n) {
         auto table = std::make_shared<velmora::ColorTable>();
         return Trial{[=] { velmora::WriteColorTableFile(dir + "r.xml", bench::ColorTableOf(n)); },
                      [=] { velmora::ReadColorTableFile(dir + "r.xml", *table); },
                      [=] { return table->size() == n; }};
       }});
  return stages;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(__GLIBC__)
  // Memory that a run frees stays with the process for the next run: glibc would otherwise give
  // large blocks back to the system at once, so that every run, not only the uncounted first one,
  // paid for the first touch of its pages, and a stage after a larger one paid for none.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
#endif
  int runs = 5;
  double scale = 1;
  std::vector<std::string> only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--scale") {
      scale = std::atof(argv[i + 1]);
    } else if (option == "--clock") {
      useProcessorTime = std::string(argv[i + 1]) == "cpu";
    } else if (option == "--only") {
      only.emplace_back(argv[i + 1]);
    }
  }
  const bench::ScratchFolder folder;
  std::printf("| stage | input | N | t(N) ms | t(2N) ms | t(4N) ms | t(2N)/t(N) | t(4N)/t(2N) |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
  for (const Stage& stage : Stages(folder)) {
    const auto named = [&stage](const std::string& text) {
      return stage.name.find(text) != std::string::npos ||
             stage.input.find(text) != std::string::npos;
    };
    if (!only.empty() && std::none_of(only.begin(), only.end(), named))
      continue;
    const auto n = std::max<std::size_t>(1, static_cast<std::size_t>(stage.n * scale));
    const double t1 = MedianSeconds(stage, n, runs);
    const double t2 = MedianSeconds(stage, 2 * n, runs);
    const double t4 = MedianSeconds(stage, 4 * n, runs);
    std::printf("| %s | %s | %zu | %.1f | %.1f | %.1f | %.2f | %.2f |\n", stage.name.c_str(),
                stage.input.c_str(), n, t1 * 1e3, t2 * 1e3, t4 * 1e3, t2 / t1, t4 / t2);
    std::fflush(stdout);
  }
  return 0;
}
