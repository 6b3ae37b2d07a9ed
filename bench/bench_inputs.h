// Inputs made for the benchmarks and the scaling report: style sheets, HTML pages and colour
// tables of a given size, each shaped to hurt one kind of naive code.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "colortable/color_table.h"

namespace bench {

// A pretty-printed sheet of `rules` rules as frameworks ship them: comments, selector lists over
// several lines, @media blocks, url() references and var()/calc() values. Every selector starts
// with `prefix`, so that sheets with other prefixes share no key.
std::string FrameworkSheet(std::size_t rules, std::string_view prefix);

// `rules` rules of one short selector and a short block each, one per line: ".p17{a:b}".
std::string SmallRulesSheet(std::size_t rules, std::string_view prefix);

// `rules` rules whose selectors hold runs of `run` blanks, tabs and line ends between their
// parts, so that every key needs normalising.
std::string BlankRunSheet(std::size_t rules, std::size_t run);

// A page whose head holds `links` link elements; only every `hrefEvery`-th has an HREF value
// (naming "a.css"), so that the search for HREF runs on past most elements.
std::string HeadWithSparseHrefs(std::size_t links, std::size_t hrefEvery);

// A page whose head holds `links` link elements that all name "a.css", so that each is rewritten.
std::string PageWithLinks(std::size_t links);

// `entries` colour entries with distinct names and colours.
velmora::ColorTable ColorTableOf(std::size_t entries);

// A fresh folder, in memory where the system offers one (/dev/shm), so that the timings show the
// program's work rather than the disk's; removed with its content at the end.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

 private:
  std::string path_;
};

// Writes `bytes` to the file at `path`, replacing it.
void WriteFile(const std::string& path, std::string_view bytes);

}  // namespace bench
