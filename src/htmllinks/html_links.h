// Steps 4 and 5 of a merge run: reading the HTML pages, then pointing the link elements of their
// heads that name a merged CSS file at the output file. Everything outside the replaced values
// is written back byte for byte.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cssmerge/progress_log.h"
#include "cssmerge/style_sheet.h"
#include "files/text_code_page.h"
#include "htmllinks/html_page.h"

namespace quorlin {

// Step 4: reads every page of the HTML list, in order, into `pages` (emptied first). Fails at the
// first page that cannot be loaded or is empty, before any page is changed.
bool ReadHtmlFiles(std::vector<HtmlPage>& pages, const std::vector<std::string>& htmlPaths,
                   ProgressLog& log);

// Step 5: rewrites the links of every page with ModifyHtmlPage. A page that cannot be saved is
// logged and counted in `pagesNotSaved`, and the others are still done, so the step always
// succeeds.
bool ModifyHtmlFiles(const CssMergeState& css, std::vector<HtmlPage>& pages, ProgressLog& log,
                     std::size_t& pagesNotSaved, const lumen::TextCodePage* codePage = nullptr);

// Replaces each double-quoted HREF value of a link element up to the end of a head section that,
// joined to the page's folder, names one of the sheets of `css`, by the output file's path
// relative to the page's folder; logs every change, last link first, and saves the page once
// when anything changed. When step 3 named the output by its hash (`hashedOutput`), a value that
// names an earlier hashed output of the same name is replaced too. False only when the page changed
// and could not be saved: the log says so, and the new text stays in `page` alone.
// A page that is not UTF-8 is text in `codePage` where one is given (PageCodePage): its values are
// compared with the paths as the text they stand for and logged as UTF-8, and the new value is
// written in that code page; where the code page cannot hold it, the page stays as it is and the
// log says that it could not be saved.
bool ModifyHtmlPage(const CssMergeState& css, HtmlPage& page, ProgressLog& log,
                    const lumen::TextCodePage* codePage = nullptr);

// The output file's path relative to the folder of `matchedPath`, with slashes. The two paths are
// related by their names, as web addresses are: "." and ".." in them are resolved first.
std::string RelativeLinkPath(std::string_view matchedPath, std::string_view outputPath);

}  // namespace quorlin
