// make-corpus: builds the large comparison corpus from real style sheets.
//   make-corpus OUT_FOLDER TOTAL_BYTES FILE_COUNT SOURCE.css...
// Writes FILE_COUNT files (file01.css, ...) of about TOTAL_BYTES in all. Each file is made of
// copies of the sources, taken in turn; every selector of a copy's style rules is prefixed with a
// class of its own (".q17 "), so that the copies' keys differ. In every file after the first, each
// fifth copy takes the prefix that the first file gave the same source instead, so that all its
// keys repeat and a merge drops it. "@charset" statements are left out, as they may only open a
// file. Prints one line per file: its name, its size and how many of its copies repeat.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

// At-rules whose block holds style rules; the blocks of all other at-rules are copied unchanged.
bool HoldsStyleRules(std::string_view name) {
  return name == "media" || name == "supports" || name == "container" || name == "layer" ||
         name == "document" || name == "-moz-document" || name == "scope" ||
         name == "starting-style";
}

// The end of the comment or quoted string that starts at `pos`; `pos` itself when none does.
std::size_t EndOfCommentOrString(std::string_view css, std::size_t pos) {
  if (css.compare(pos, 2, "/*") == 0) {
    const std::size_t end = css.find("*/", pos + 2);
    return end == std::string_view::npos ? css.size() : end + 2;
  }
  const char quote = css[pos];
  if (quote != '"' && quote != '\'')
    return pos;
  std::size_t i = pos + 1;
  while (i < css.size() && css[i] != quote)
    i += css[i] == '\\' ? 2 : 1;
  return std::min(i + 1, css.size());
}

// Copies a style sheet with the prefix and a blank before every selector of its style rules.
class Prefixer {
 public:
  Prefixer(std::string_view css, std::string_view prefix, std::string& out)
      : css_(css), prefix_(prefix), out_(out) {}

  void Run() { Rules(/*nested=*/false); }

 private:
  bool AtEnd() const { return pos_ >= css_.size(); }
  char Peek() const { return css_[pos_]; }

  // Copies a comment or a quoted string that starts at the position; false when none does.
  bool CopyCommentOrString() {
    const std::size_t stop = EndOfCommentOrString(css_, pos_);
    if (stop == pos_)
      return false;
    out_.append(css_.substr(pos_, stop - pos_));
    pos_ = stop;
    return true;
  }

  void SkipBlanksAndComments() {
    while (!AtEnd()) {
      const char c = Peek();
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        out_.push_back(c);
        ++pos_;
      } else if (css_.compare(pos_, 2, "/*") == 0) {
        CopyCommentOrString();
      } else {
        return;
      }
    }
  }

  // Copies a block from its "{" through the matching "}".
  void CopyBlock() {
    int depth = 0;
    while (!AtEnd()) {
      if (CopyCommentOrString())
        continue;
      const char c = Peek();
      out_.push_back(c);
      ++pos_;
      if (c == '{') {
        ++depth;
      } else if (c == '}' && --depth == 0) {
        return;
      }
    }
  }

  // Copies text up to (not including) the first ";", "{" or "}" outside strings and brackets.
  std::string_view ReadPrelude() {
    const std::size_t start = pos_;
    int depth = 0;
    while (!AtEnd()) {
      const char c = Peek();
      const std::size_t skipped = EndOfCommentOrString(css_, pos_);
      if (skipped != pos_) {
        pos_ = skipped;
        continue;
      }
      if (c == '(' || c == '[') {
        ++depth;
      } else if ((c == ')' || c == ']') && depth > 0) {
        --depth;
      } else if (depth == 0 && (c == ';' || c == '{' || c == '}')) {
        break;
      }
      ++pos_;
    }
    return css_.substr(start, pos_ - start);
  }

  void WritePrefixedSelectors(std::string_view selectors) {
    bool partStart = true;
    int depth = 0;
    for (std::size_t i = 0; i < selectors.size();) {
      const char c = selectors[i];
      if (partStart) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
          out_.push_back(c);
          ++i;
          continue;
        }
        if (selectors.compare(i, 2, "/*") != 0) {
          out_.append(prefix_).push_back(' ');
          partStart = false;
        }
      }
      const std::size_t skipped = EndOfCommentOrString(selectors, i);
      if (skipped != i) {
        out_.append(selectors.substr(i, skipped - i));
        i = skipped;
        continue;
      }
      if (c == '(' || c == '[') {
        ++depth;
      } else if ((c == ')' || c == ']') && depth > 0) {
        --depth;
      } else if (c == ',' && depth == 0) {
        partStart = true;
      }
      out_.push_back(c);
      ++i;
    }
  }

  void Rules(bool nested) {
    for (;;) {
      SkipBlanksAndComments();
      if (AtEnd())
        return;
      const char c = Peek();
      if (c == '}') {
        out_.push_back(c);
        ++pos_;
        if (nested)
          return;
        continue;
      }
      if (c == '@') {
        std::size_t nameEnd = pos_ + 1;
        while (nameEnd < css_.size() &&
               (std::isalnum(static_cast<unsigned char>(css_[nameEnd])) || css_[nameEnd] == '-'))
          ++nameEnd;
        const std::string_view name = css_.substr(pos_ + 1, nameEnd - pos_ - 1);
        const std::string_view prelude = ReadPrelude();
        if (AtEnd() || Peek() != '{') {
          const bool dropped = name == "charset";
          if (!dropped)
            out_.append(prelude);
          if (!AtEnd() && Peek() == ';') {
            if (!dropped)
              out_.push_back(';');
            ++pos_;
          }
          continue;
        }
        out_.append(prelude);
        if (HoldsStyleRules(name)) {
          out_.push_back('{');
          ++pos_;
          Rules(/*nested=*/true);
        } else {
          CopyBlock();
        }
        continue;
      }
      const std::string_view selectors = ReadPrelude();
      WritePrefixedSelectors(selectors);
      if (AtEnd())
        return;
      if (Peek() == '{') {
        CopyBlock();
      } else {
        // A stray ";" or "}" after text that is not a rule: keep it as it stands.
        out_.push_back(Peek());
        ++pos_;
        if (css_[pos_ - 1] == '}' && nested)
          return;
      }
    }
  }

  std::string_view css_;
  std::string_view prefix_;
  std::string& out_;
  std::size_t pos_ = 0;
};

std::string ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "make-corpus: cannot read " << path << '\n';
    std::exit(1);
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::cerr << "usage: make-corpus OUT_FOLDER TOTAL_BYTES FILE_COUNT SOURCE.css...\n";
    return 2;
  }
  const std::string folder = argv[1];
  const std::size_t totalBytes = std::strtoull(argv[2], nullptr, 10);
  const int fileCount = std::atoi(argv[3]);
  std::vector<std::string> sources;
  for (int i = 4; i < argc; ++i)
    sources.push_back(ReadFile(argv[i]));
  if (fileCount < 1 || totalBytes == 0) {
    std::cerr << "make-corpus: nothing to make\n";
    return 2;
  }
  const std::size_t perFile = totalBytes / static_cast<std::size_t>(fileCount);

  int nextCopy = 0;
  // The prefix that the first file gave each source.
  std::map<std::size_t, std::string> firstFilePrefix;
  for (int f = 0; f < fileCount; ++f) {
    std::string text;
    int copies = 0;
    int repeated = 0;
    std::size_t source = static_cast<std::size_t>(f) % sources.size();
    // A copy is added while it ends nearer the file's share than the file would end without it.
    while (text.empty() || text.size() + sources[source].size() / 2 <= perFile) {
      std::string prefix = ".q" + std::to_string(nextCopy++);
      const bool repeat = f > 0 && copies % 5 == 4 && firstFilePrefix.count(source) != 0;
      if (repeat) {
        prefix = firstFilePrefix[source];
        ++repeated;
      } else if (f == 0 && firstFilePrefix.count(source) == 0) {
        firstFilePrefix[source] = prefix;
      }
      if (!text.empty())
        text.push_back('\n');
      Prefixer(sources[source], prefix, text).Run();
      ++copies;
      source = (source + 1) % sources.size();
    }
    char name[32];
    std::snprintf(name, sizeof name, "file%02d.css", f + 1);
    const std::string path = folder + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) {
      std::cerr << "make-corpus: cannot write " << path << '\n';
      return 1;
    }
    std::cout << name << ' ' << text.size() << " bytes, " << copies << " copies, " << repeated
              << " repeated\n";
  }
  return 0;
}
