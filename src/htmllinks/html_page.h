// One HTML file of a merge run, as the link rewriting reads and edits it.
#pragma once

#include <string>

namespace quorlin {

struct HtmlPage {
  // The file's path as the HTML list holds it.
  std::string path;
  // The whole content as read, edited only where links are replaced.
  std::string text;
  // While the page is rewritten: `text` upper-cased with comments blanked, for searching only;
  // always as long as `text` was when the links were found. Empty after reading.
  std::string scanText;
};

}  // namespace quorlin
