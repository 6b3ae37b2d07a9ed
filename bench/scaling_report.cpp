// scaling-report: times each stage of both programs at the sizes N, 2N and 4N, on inputs made to
// hurt code whose work is not linear in its input, and prints the ratios of the times.
//   scaling-report [--runs R] [--scale S] [--only TEXT]
// Each time is the median of R runs (default 5) of the stage alone, its input made beforehand,
// after one run that is not counted.
// --scale multiplies every N (default 1), for a quick look at smaller sizes; --only keeps the
// stages whose name or input contains TEXT.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench_inputs.h"
#include "colortable/color_table_file.h"
#include "cssmerge/css_merge.h"
#include "cssmerge/css_output.h"
#include "cssmerge/css_reading.h"
#include "cssmerge/style_sheet.h"
#include "htmllinks/html_links.h"

namespace {

using quorlin::MergeState;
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

double MedianSeconds(const Stage& stage, std::size_t n, int runs) {
  std::vector<double> seconds;
  // One run more than counted: the first, at each size, meets memory that the process has not
  // used before, which costs the same whatever the stage's work.
  for (int r = -1; r < runs; ++r) {
    Trial trial = stage.make(n);
    trial.prepare();
    const auto start = std::chrono::steady_clock::now();
    trial.run();
    const auto end = std::chrono::steady_clock::now();
    if (!trial.check()) {
      std::fprintf(stderr, "scaling-report: %s at %zu gave a wrong result\n", stage.name.c_str(),
                   n);
      std::exit(1);
    }
    if (r >= 0)
      seconds.push_back(std::chrono::duration<double>(end - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds[seconds.size() / 2];
}

// A state holding the sheets analysed from `texts`, all in `folder`.
std::shared_ptr<MergeState> StateOf(const std::vector<std::string>& texts,
                                    const std::string& folder, const std::string& outputPath) {
  auto state = std::make_shared<MergeState>();
  state->outputPath = outputPath;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    StyleSheet sheet(folder + "s" + std::to_string(i) + ".css", texts[i]);
    quorlin::AnalyzeStyleSheet(sheet);
    state->sheets.push_back(std::move(sheet));
  }
  return state;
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
         auto state = std::make_shared<std::shared_ptr<MergeState>>();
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
         auto state = std::make_shared<std::shared_ptr<MergeState>>();
         return Trial{[=] { *state = StateOf({WithUrls(n)}, "/site/css/", "/site/out/all.css"); },
                      [=] { quorlin::RebaseUrls(**state); },
                      [=] {
                        return (*state)->sheets[0].objects.back().block.find("../img/") !=
                               std::string_view::npos;
                      }};
       }});

  stages.push_back(
      {"merged output", "N small rules written to a file in memory", 1000000, [dir](std::size_t n) {
         auto state = std::make_shared<std::shared_ptr<MergeState>>();
         auto saved = std::make_shared<bool>(false);
         SilentLog log;
         return Trial{
             [=]() mutable {
               *state = StateOf({bench::SmallRulesSheet(n, ".o"), "z{}"}, dir, dir + "out.css");
               quorlin::MergeCssFiles(**state, log);
             },
             [=]() mutable { *saved = quorlin::SaveMergedCss(**state, log); },
             [=] { return *saved; }};
       }});

  stages.push_back({"link search", "a head of N link elements, only the last with an HREF", 100000,
                    [](std::size_t n) {
                      auto state = std::make_shared<std::shared_ptr<MergeState>>();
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
                      auto state = std::make_shared<std::shared_ptr<MergeState>>();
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
  int runs = 5;
  double scale = 1;
  std::string only;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--runs") {
      runs = std::max(1, std::atoi(argv[i + 1]));
    } else if (option == "--scale") {
      scale = std::atof(argv[i + 1]);
    } else if (option == "--only") {
      only = argv[i + 1];
    }
  }
  const bench::ScratchFolder folder;
  std::printf("| stage | input | N | t(N) ms | t(2N) ms | t(4N) ms | t(2N)/t(N) | t(4N)/t(2N) |\n");
  std::printf("|---|---|---:|---:|---:|---:|---:|---:|\n");
  for (const Stage& stage : Stages(folder)) {
    if (stage.name.find(only) == std::string::npos && stage.input.find(only) == std::string::npos)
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
