// The HTML link rewrite on any bytes. The first byte chooses the output file; up to the first
// "\n%%\n" come the merged sheets' paths, one a line, relative to the page's folder; the rest
// is the page. The page is rewritten and, when a link changed, saved to a real file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "cssmerge/style_sheet.h"
#include "fuzz_check.h"
#include "htmllinks/html_links.h"
#include "scratch_folder.h"
#include "support/quorlin/recording_log.h"

namespace {

using lumen_fuzz::Require;

constexpr std::string_view kPageBreak = "\n%%\n";

// The low two bits choose, so a byte of 6 gives case 2. The output lies in the page's own folder,
// below it, beside it, or on a Windows drive path that shares nothing with it.
std::string OutputFor(int choice, const std::string& work) {
  switch (choice & 3) {
    case 0:
      return work + "/site/all.css";
    case 1:
      return work + "/site/css/all.css";
    case 2:
      return work + "/out/all.css";
    default:
      return "C:\\Other Site\\all.css";
  }
}

// Binary mode keeps line endings as they are on disk, so the result can be compared byte for byte;
// a file that cannot be opened reads as empty.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  const std::string& work = lumen_fuzz::Scratch().path();
  static const bool made = std::filesystem::create_directories(work + "/site");
  (void)made;

  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string_view names;
  const std::size_t cut = rest.find(kPageBreak);
  if (cut != std::string_view::npos) {
    names = rest.substr(0, cut);
    rest.remove_prefix(cut + kPageBreak.size());
  }

  quorlin::CssMergeState state;
  state.outputPath = OutputFor(data[0], work);
  const std::string pageFolder = work + "/site/";
  while (!names.empty()) {
    // A last line without a line feed ends at names.size(), and the removal below is capped the
    // same way: "a\nb" takes 2 bytes, then 1. A blank line adds a sheet whose path is the page
    // folder itself.
    const std::size_t end = std::min(names.find('\n'), names.size());
    state.sheets.emplace_back(pageFolder + std::string(names.substr(0, end)), std::string());
    names.remove_prefix(std::min(end + 1, names.size()));
  }

  // The page gets its own copy of the text, so rest stays as the original for the comparisons
  // below.
  quorlin::HtmlPage page{pageFolder + "index.html", std::string(rest), {}};
  std::error_code ignored;
  // A page left on disk by an earlier run would break the check that an unchanged page is not
  // written.
  std::filesystem::remove(page.path, ignored);
  lumen_test::RecordingLog log;
  const bool saved = quorlin::ModifyHtmlPage(state, page, log);

  Require(!log.lines.empty() && log.lines.front() == "Modifying " + page.path,
          "the page's first line names it");
  Require(page.scanText.size() == rest.size(), "the scan text keeps the page's length");
  // The message is matched exactly, so this literal must stay the same as the logged one; back()
  // relies on the check above that the log is not empty.
  const bool unchanged = log.lines.back() == " - There is nothing to modifiy.";
  if (unchanged) {
    Require(log.lines.size() == 2, "an unchanged page has two lines");
    Require(page.text == rest, "an unchanged page keeps its text");
    Require(!std::filesystem::exists(page.path), "an unchanged page is not written");
    Require(saved, "an unchanged page has nothing left unsaved");
    return 0;
  }
  const std::string prefix = " - Modified the link from \"";
  // Index 0 is the line naming the page, already checked.
  for (std::size_t i = 1; i < log.lines.size(); ++i)
    Require(log.lines[i].starts_with(prefix), "every further line reports a change");
  Require(saved && ReadFile(page.path) == page.text,
          "the changed page is saved as it is in memory");
  std::filesystem::remove(page.path, ignored);
  return 0;
}
