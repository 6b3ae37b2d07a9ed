/*
 * Builds style sheets, pages and colour tables in memory from their arguments alone, without
 * randomness, so that equal arguments give equal bytes and timings of separate runs can be
 * compared. The builders share no state. Only the scratch folder and the file writer touch the
 * file system, and the folder lasts just as long as its object, so files in it must be used before
 * that object goes out of scope.
 */
#include "bench_inputs.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace bench {

std::string FrameworkSheet(std::size_t rules, std::string_view prefix) {
  const std::string p(prefix);
  std::string css = "/*!\n * A framework of " + std::to_string(rules) + " rules\n */\n";
  css.reserve(rules * 160);
  for (std::size_t i = 0; i < rules; ++i) {
    const std::string n = std::to_string(i);
    // Eight shapes take turns and four of them fall to the default, so half of each full cycle is
    // plain utility rules.
    switch (i % 8) {
      case 0:
        css += "/* Buttons " + n + " */\n";
        // The prefix loses its first character to form a variable name: ".f-" gives
        // "var(--f-color-0)" for rule 0. An empty prefix would make substr(1) throw.
        css += p + "btn-" + n + ",\n" + p + "btn-" + n + ":hover,\n" + p + "btn-" + n +
               ":focus-visible {\n  color: var(--" + p.substr(1) + "color-" + n +
               ");\n  background: url(\"../img/b" + n +
               ".png\") no-repeat center;\n  margin: 0 calc(1rem + 2px);\n}\n";
        break;
      case 1:
        css += "@media (min-width: 768px) {\n  " + p + "col-md-" + n +
               " {\n    flex: 0 0 auto;\n"
               "    width: 50%;\n  }\n}\n";
        break;
      case 2:
        css += p + "card-" + n + " > " + p + "list-group:first-child " + p +
               "list-group-item:first-child {\n  border-top-left-radius: "
               "var(--bs-card-inner-border-radius);\n}\n";
        break;
      case 3:
        // At most three digits follow the "f", so rule 1235 gets "\f123".
        css += p + "icon-" + n + "::before {\n  content: \"\\f" + n.substr(0, 3) + "\";\n}\n";
        break;
      default:
        css += p + "u-" + n + " {\n  padding-left: " + std::to_string(i % 97) +
               "px !important;\n  transition: color 0.15s ease-in-out, background-color 0.15s "
               "ease-in-out;\n}\n";
        break;
    }
  }
  return css;
}

std::string SmallRulesSheet(std::size_t rules, std::string_view prefix) {
  std::string css;
  // Six of the 14 bytes are "{a:b}" and the line end, which leaves eight for the digits of the
  // number.
  css.reserve(rules * (prefix.size() + 14));
  for (std::size_t i = 0; i < rules; ++i) {
    css += prefix;
    css += std::to_string(i);
    css += "{a:b}\n";
  }
  return css;
}

std::string BlankRunSheet(std::size_t rules, std::size_t run) {
  std::string blanks;
  for (std::size_t i = 0; i < run; ++i)
    blanks.push_back(" \t\r\n"[i % 4]);
  std::string css;
  css.reserve(rules * (2 * run + 24));
  for (std::size_t i = 0; i < rules; ++i) {
    css += blanks + ".a" + std::to_string(i) + "," + blanks + ".b" + blanks + "{x:y}";
  }
  return css;
}

std::string HeadWithSparseHrefs(std::size_t links, std::size_t hrefEvery) {
  std::string page = "<!DOCTYPE html>\n<html>\n<HEAD>\n";
  page.reserve(links * 40 + 100);
  for (std::size_t i = 0; i < links; ++i) {
    // Counting from one puts the value last in each group: with 50, links 50 and 100 have it.
    // hrefEvery must not be zero.
    if ((i + 1) % hrefEvery == 0) {
      page += "<link rel=\"stylesheet\" href=\"a.css\">\n";
    } else {
      page += "<link rel=\"preload\" as=\"font\">\n";
    }
  }
  page += "</head>\n<body><p>text</p></body>\n</html>\n";
  return page;
}

std::string PageWithLinks(std::size_t links) {
  std::string page = "<!DOCTYPE html>\n<html>\n<head>\n";
  page.reserve(links * 40 + 100);
  for (std::size_t i = 0; i < links; ++i)
    page += "<link rel=\"stylesheet\" href=\"a.css\">\n";
  page += "</head>\n<body><p>text</p></body>\n</html>\n";
  return page;
}

velmora::ColorTable ColorTableOf(std::size_t entries) {
  velmora::ColorTable table;
  table.reserve(entries);
  for (std::size_t i = 0; i < entries; ++i) {
    // The mask keeps the low 24 bits, so colours repeat from entry 16777216 on, while names stay
    // distinct.
    table.push_back(
        {"colour " + std::to_string(i), static_cast<velmora::ColorValue>(i & 0xFFFFFF)});
  }
  return table;
}

ScratchFolder::ScratchFolder() {
  const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                         ? "/dev/shm"
                                         : std::filesystem::temp_directory_path();
  std::string pattern = (base / "lumen-bench-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, hence the writable buffer, and creates the folder
  // under that unique name.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("no scratch folder");
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  std::error_code ignored;
  // The overload with an error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ignored);
}

void WriteFile(const std::string& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  // After a failed open this writes nothing and the stream stays failed, so the one check below
  // covers both steps.
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!file)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace bench
