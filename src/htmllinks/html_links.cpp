#include "htmllinks/html_links.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "cssmerge/file_paths.h"
#include "cssmerge/hashed_name.h"
#include "htmllinks/page_text.h"

namespace quorlin {
namespace {

// The first and the last byte of one HREF value in a page's text.
struct LinkRange {
  std::size_t first;
  std::size_t last;
};

// Finds a needle at or after positions that never decrease. Each answer is remembered, so that
// many questions about one long stretch without the needle scan it once.
class ForwardFinder {
 public:
  ForwardFinder(std::string_view text, std::string_view needle) : text_(text), needle_(needle) {}

  std::size_t FindFrom(std::size_t pos) {
    if (searched_ && pos >= from_ && (found_ == std::string_view::npos || found_ >= pos)) {
      return found_;
    }
    searched_ = true;
    from_ = pos;
    found_ = text_.find(needle_, pos);
    return found_;
  }

 private:
  std::string_view text_;
  std::string_view needle_;
  bool searched_ = false;
  std::size_t from_ = 0;
  std::size_t found_ = std::string_view::npos;
};

void BlankComments(std::string& scan) {
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = scan.find("<!--", pos);
    if (open == std::string::npos)
      return;
    // Searched from the comment's start, so that "<!-->" is a whole comment.
    const std::size_t close = scan.find("-->", open);
    if (close == std::string::npos)
      return;
    const std::size_t end = close + 2;
    std::fill(scan.begin() + static_cast<std::ptrdiff_t>(open),
              scan.begin() + static_cast<std::ptrdiff_t>(end) + 1, ' ');
    pos = end;
  }
}

// The double-quoted HREF values of the link elements that end before the end of a head section,
// in document order. `scan` is upper-cased, so names match in any letter case.
std::vector<LinkRange> CollectLinkRanges(std::string_view scan) {
  constexpr auto npos = std::string_view::npos;
  ForwardFinder headStart(scan, "<HEAD>");
  ForwardFinder headEnd(scan, "</HEAD>");
  ForwardFinder linkStart(scan, "<LINK");
  ForwardFinder linkEnd(scan, ">");
  ForwardFinder href(scan, "HREF");
  ForwardFinder openQuote(scan, "\"");
  ForwardFinder closeQuote(scan, "\"");

  std::vector<LinkRange> ranges;
  std::size_t outer = 0;
  for (;;) {
    const std::size_t head = headStart.FindFrom(outer);
    if (head == npos)
      break;
    const std::size_t end = headEnd.FindFrom(head);
    if (end == npos)
      break;
    // From the outer position, not from "<HEAD>": a link before the head tag counts too.
    std::size_t inner = outer;
    for (;;) {
      const std::size_t link = linkStart.FindFrom(inner);
      if (link == npos)
        break;
      const std::size_t gt = linkEnd.FindFrom(link);
      if (link > end || gt == npos || gt > end)
        break;
      // "HREF" may lie beyond the element's end; its value counts only if its quote does not.
      const std::size_t name = href.FindFrom(link);
      if (name != npos) {
        const std::size_t open = openQuote.FindFrom(name + 4);
        const std::size_t close = open == npos ? npos : closeQuote.FindFrom(open + 1);
        if (close != npos && open < gt && close - open > 1)
          ranges.push_back({open + 1, close - 1});
      }
      inner = gt;
    }
    outer = end;
  }
  return ranges;
}

}  // namespace

bool ReadHtmlFiles(std::vector<HtmlPage>& pages, const std::vector<std::string>& htmlPaths,
                   ProgressLog& log) {
  log.AppendLogLine("** Reading HTML files to modify CSS path...");
  log.AppendLogLine(LogSeparator);
  log.SetProgressPosition(50);
  log.RefreshLog();
  pages.clear();
  for (const std::string& path : htmlPaths) {
    log.AppendLogLine("  Reading " + path);
    std::string text;
    if (!LoadWholeFile(path, text)) {
      log.AppendLogLine("  -> Error on loading.");
      return false;
    }
    log.AppendLogLine("  -> Complete. ");
    pages.push_back({path, std::move(text), {}});
  }
  log.AppendLogLine(LogSeparator);
  log.AppendLogLine("");
  log.Pause(100);
  return true;
}

bool ModifyHtmlFiles(const CssMergeState& css, std::vector<HtmlPage>& pages, ProgressLog& log,
                     std::size_t& pagesNotSaved, const lumen::TextCodePage* codePage) {
  log.AppendLogLine("** Modifing the CSS path in the HTML files.");
  log.AppendLogLine(LogSeparator);
  log.SetProgressPosition(70);
  log.RefreshLog();
  pagesNotSaved = 0;
  for (HtmlPage& page : pages) {
    if (!ModifyHtmlPage(css, page, log, codePage))
      ++pagesNotSaved;
  }
  log.AppendLogLine(LogSeparator);
  log.Pause(100);
  return true;
}

bool ModifyHtmlPage(const CssMergeState& state, HtmlPage& page, ProgressLog& log,
                    const lumen::TextCodePage* codePage) {
  log.AppendLogLine("Modifying " + page.path);
  page.scanText = page.text;
  for (char& c : page.scanText)
    c = UpperCaseByte(c);
  BlankComments(page.scanText);
  const std::vector<LinkRange> ranges = CollectLinkRanges(page.scanText);

  // The sheets' paths in the form they are compared in.
  std::unordered_set<std::string> sheetPaths;
  for (const StyleSheet& sheet : state.sheets)
    sheetPaths.insert(FoldedPath(sheet.path));
  const std::string pageFolder = FolderOfPath(page.path);
  // Every matching link leads to the same file from the same page.
  const std::string newValue = RelativeLinkPath(page.path, state.outputPath);

  // Links are handled from the last to the first, which is the order of their log lines.
  std::vector<bool> matched(ranges.size(), false);
  bool changed = false;
  // The paths are UTF-8; a page in a code page is compared and logged as the text it stands for.
  const lumen::TextCodePage* const pageCodePage = PageCodePage(page.text, codePage);
  for (std::size_t r = ranges.size(); r-- > 0;) {
    const std::string_view bytes =
        std::string_view(page.text).substr(ranges[r].first, ranges[r].last - ranges[r].first + 1);
    const std::string value = pageCodePage ? pageCodePage->ToUtf8(bytes) : std::string(bytes);
    // The value is resolved from the page's folder, so that "../css/a.css" can name a sheet. A
    // value that does not lead from there ("/main.css", "http:...") names none.
    if (IsNonRelativeReference(value))
      continue;
    const std::string candidate = pageFolder + std::string(value);
    // With a hashed output, a link to an earlier hashed output of the same name moves too; one
    // that already names this output stays as it is.
    const bool earlierOutput = state.hashedOutput && value != newValue &&
                               NamesHashedOutput(*state.hashedOutput, candidate);
    if (!earlierOutput && !sheetPaths.contains(FoldedPath(candidate)))
      continue;
    log.AppendLogLine(" - Modified the link from \"" + value + "\" to \"" + newValue + "\"");
    matched[r] = true;
    changed = true;
  }
  if (!changed) {
    log.AppendLogLine(" - There is nothing to modifiy.");
    return true;
  }

  // A page in a code page gets the new value in it; one that the code page cannot hold would
  // break the page, which then stays as it is.
  const std::optional<std::string> pageValue =
      pageCodePage ? pageCodePage->FromUtf8(newValue) : std::optional<std::string>(newValue);
  if (!pageValue) {
    log.AppendLogLine("Error on saving the HTML file.");
    return false;
  }
  // One pass over the page, so that many replaced links cost no more than the page's length.
  std::string text;
  text.reserve(page.text.size() + ranges.size() * pageValue->size());
  std::size_t copied = 0;
  for (std::size_t r = 0; r < ranges.size(); ++r) {
    if (!matched[r])
      continue;
    text.append(page.text, copied, ranges[r].first - copied);
    text.append(*pageValue);
    copied = ranges[r].last + 1;
  }
  text.append(page.text, copied);
  page.text = std::move(text);
  if (!SaveWholeFile(page.path, page.text)) {
    log.AppendLogLine("Error on saving the HTML file.");
    return false;
  }
  return true;
}

std::string RelativeLinkPath(std::string_view matchedPath, std::string_view outputPath) {
  std::string from(Trim(FolderOfPath(matchedPath)));
  std::replace(from.begin(), from.end(), '\\', '/');
  std::string to(outputPath);
  std::replace(to.begin(), to.end(), '\\', '/');
  return RelativePath(NormalPath(from), NormalPath(to));
}

}  // namespace quorlin
