// quorlin-merge's source maps read by an independent consumer, npm's source-map package (installed
// by tools/install-deps), through one run of node: for the fixture site and for generated sites
// (non-ASCII text, CR LF line ends, rebased references, inputs with their own maps in a file and
// in a data: URL), the first character of every kept object maps to its file, line and column,
// and no mapping leads into a dropped object. Skips when node or the package is missing.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cssmerge/source_map.h"
#include "merger/merge_command.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"

namespace quorlin {
namespace {

using lumen_test::ReadBytes;
using lumen_test::TempFolder;
using lumen_test::WriteBytes;

// A place as the consumer counts it: lines from 1, columns in UTF-16 units from 0, lines ending
// at LF, CR LF or CR, and a byte-order mark taking no column. Counted here on its own, apart from
// the program's counting.
struct Place {
  int line = 1;
  int column = 0;
};

Place PlaceOf(const std::string& text, std::size_t offset) {
  Place place;
  std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < offset) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
      ++place.line;
      place.column = 0;
      ++i;
    } else if (c < 0x80 || c == '\r') {
      ++place.column;
      ++i;
    } else {
      const int length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      place.column += length == 4 ? 2 : 1;
      i += static_cast<std::size_t>(length);
    }
  }
  return place;
}

std::string Json(std::string_view text) {
  std::string json;
  AppendJsonString(json, text);
  return json;
}

// One merge to check: the map, the kept objects' first characters and the dropped objects.
class MapCase {
 public:
  MapCase(std::string map, std::string output) : map_(std::move(map)), output_(std::move(output)) {}

  // The object that starts with `start` in the output comes from `source` (as the map names it),
  // where `sourceText` has `start` (or `originalStart`) at the place expected.
  void Kept(std::string_view start, const std::string& source, const std::string& sourceText,
            std::string_view originalStart = {}) {
    const std::string text = ReadBytes(output_);
    const std::size_t at = text.find(start);
    const std::size_t from = sourceText.find(originalStart.empty() ? start : originalStart);
    ASSERT_NE(at, std::string::npos) << start;
    ASSERT_NE(from, std::string::npos) << start;
    const Place generated = PlaceOf(text, at);
    const Place original = PlaceOf(sourceText, from);
    Expect(generated, source, original);
  }

  void Expect(Place generated, const std::string& source, Place original) {
    probes_.push_back("{\"line\":" + std::to_string(generated.line) + ",\"column\":" +
                      std::to_string(generated.column) + ",\"source\":" + Json(source) +
                      ",\"originalLine\":" + std::to_string(original.line) +
                      ",\"originalColumn\":" + std::to_string(original.column) + "}");
  }

  // The object `text` of `sourceText` was dropped: no mapping may lead into it.
  void Dropped(std::string_view text, const std::string& source, const std::string& sourceText) {
    const std::size_t at = sourceText.find(text);
    ASSERT_NE(at, std::string::npos) << text;
    const Place from = PlaceOf(sourceText, at);
    const Place to = PlaceOf(sourceText, at + text.size());
    dropped_.push_back("{\"source\":" + Json(source) +
                       ",\"fromLine\":" + std::to_string(from.line) + ",\"fromColumn\":" +
                       std::to_string(from.column) + ",\"toLine\":" + std::to_string(to.line) +
                       ",\"toColumn\":" + std::to_string(to.column) + "}");
  }

  std::string ToJson() const {
    std::string json = "{\"map\":" + Json(map_) + ",\"probes\":[";
    for (std::size_t i = 0; i < probes_.size(); ++i)
      json += (i == 0 ? "" : ",") + probes_[i];
    json += "],\"dropped\":[";
    for (std::size_t i = 0; i < dropped_.size(); ++i)
      json += (i == 0 ? "" : ",") + dropped_[i];
    return json + "]}";
  }

 private:
  std::string map_;
  std::string output_;
  std::vector<std::string> probes_;
  std::vector<std::string> dropped_;
};

int Merge(const std::string& folder, std::vector<std::string> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = RunMergeCommand(arguments, folder, out, err);
  EXPECT_EQ(err.str(), "");
  return status;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kDigits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size())
      group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    if (i + 2 < bytes.size())
      group |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[group >> 18 & 63];
    out += kDigits[group >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[group >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[group & 63] : '=';
  }
  return out;
}

TEST(SourceMapConsumerTest, KeptObjectsMapToTheirPlacesAndDroppedOnesToNothing) {
  const std::string node = LUMEN_NODE;
  const std::string modules = std::string(LUMEN_TEST_NPM_MODULES) + "/node_modules";
  if (node.empty() || !std::filesystem::exists(modules + "/source-map/package.json")) {
    GTEST_SKIP() << "node or npm's source-map (tools/install-deps) is missing";
  }
  TempFolder folder;
  std::vector<std::string> cases;

  // The fixture site, both merge modes.
  for (const bool keepStructure : {false, true}) {
    const std::string site = folder / (keepStructure ? "site-keep" : "site");
    std::filesystem::copy(std::string(LUMEN_TEST_DATA) + "/quorlin/site", site,
                          std::filesystem::copy_options::recursive);
    std::filesystem::create_directory(site + "/dist");
    std::vector<std::string> arguments = {"--output",        "dist/all.css",
                                          "--source-map",    "--source-map-contents",
                                          "styles/base.css", "theme/extra.css"};
    if (keepStructure)
      arguments.push_back("--keep-structure");
    ASSERT_EQ(Merge(site, arguments), kMergeSucceeded);
    const std::string base = ReadBytes(site + "/styles/base.css");
    const std::string extra = ReadBytes(site + "/theme/extra.css");
    MapCase check(site + "/dist/all.css.map", site + "/dist/all.css");
    for (const char* start : {"/* Base styles */", "h2 {", "@font-face", ".logo"})
      check.Kept(start, "../styles/base.css", base);
    for (const char* start : {".button", ".icon", ".caf"})
      check.Kept(start, "../theme/extra.css", extra);
    // The body rule of extra.css is new by its key only where the comment before base.css's
    // counts.
    if (keepStructure)
      check.Dropped("body { margin: 4px; }", "../theme/extra.css", extra);
    else
      check.Kept("body { margin: 4px", "../theme/extra.css", extra);
    check.Dropped("h1, h2 { color: navy; }", "../theme/extra.css", extra);
    cases.push_back(check.ToJson());
  }

  // Non-ASCII text, CR LF line ends and a reference rebased from another folder.
  {
    const std::string site = folder / "utf";
    const std::string a =
        "\xEF\xBB\xBF.\xC3\xA9t\xC3\xA9 { content: \"\xF0\x9F\x8E\xA8\"; }\r\n"
        "  .\xF0\x9F\x8E\xA8 .b { background: url( img/x.png ) }\r\n\r\n.c{x:1}";
    const std::string b = ".c{x:2}\r\n.\xE2\x86\x92 .d { color: red }";
    WriteBytes(site + "/css/a.css", a);
    WriteBytes(site + "/other/b.css", b);
    std::filesystem::create_directory(site + "/dist");
    ASSERT_EQ(Merge(site, {"--output", "dist/all.css", "--source-map", "css/a.css", "other/b.css"}),
              kMergeSucceeded);
    MapCase check(site + "/dist/all.css.map", site + "/dist/all.css");
    check.Kept(".\xC3\xA9t\xC3\xA9", "../css/a.css", a);
    check.Kept(".\xF0\x9F\x8E\xA8 .b", "../css/a.css", a);
    check.Kept("\"../css/img/x.png\"", "../css/a.css", a, " img/x.png ");
    check.Kept(".c{x:1}", "../css/a.css", a);
    check.Kept(".\xE2\x86\x92 .d", "../other/b.css", b);
    check.Dropped(".c{x:2}", "../other/b.css", b);
    cases.push_back(check.ToJson());
  }

  // Inputs compiled from Sass, with their maps in a file and in a data: URL.
  {
    const std::string site = folder / "sass";
    const std::string c =
        ".x {\n  color: red;\n}\n.y {\n  color: blue;\n}\n"
        "/*# sourceMappingURL=c.css.map */\n";
    // .x from c.scss line 5 column 2, .y from line 10 column 4.
    WriteBytes(site + "/css/c.css.map",
               R"({"version":3,"file":"c.css","sources":["../scss/c.scss"],"names":[],)"
               R"("mappings":"AAIE;;;AAKE"})");
    const std::string dMap = R"({"version":3,"sources":["d.scss"],"mappings":"AACA;;;AAGE"})";
    const std::string d =
        ".z {\n  margin: 0;\n}\n.x { color: green; }\n"
        "/*# sourceMappingURL=data:application/json;charset=utf-8;base64," +
        Base64(dMap) + " */";
    WriteBytes(site + "/css/c.css", c);
    WriteBytes(site + "/lib/d.css", d);
    ASSERT_EQ(Merge(site, {"--output", "all.css", "--source-map", "css/c.css", "lib/d.css"}),
              kMergeSucceeded);
    const std::string output = ReadBytes(site + "/all.css");
    EXPECT_EQ(output.find("c.css.map"), std::string::npos);
    EXPECT_EQ(output.find("base64"), std::string::npos);
    MapCase check(site + "/all.css.map", site + "/all.css");
    const auto at = [&output](std::string_view start) {
      return PlaceOf(output, output.find(start));
    };
    check.Expect(at(".x {"), "scss/c.scss", {5, 2});
    check.Expect(at(".y {"), "scss/c.scss", {10, 4});
    check.Expect(at(".z {"), "lib/d.scss", {2, 0});
    cases.push_back(check.ToJson());
  }

  std::string json = "[";
  for (std::size_t i = 0; i < cases.size(); ++i)
    json += (i == 0 ? "" : ",") + cases[i];
  WriteBytes(folder / "probes.json", json + "]");
  const std::string command = "NODE_PATH='" + modules + "' '" + node + "' '" + SOURCE_MAP_CHECK +
                              "' '" + (folder / "probes.json") + "' >'" + (folder / "node.txt") +
                              "' 2>&1";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadBytes(folder / "node.txt");
  EXPECT_NE(ReadBytes(folder / "node.txt").find(" passed, 0 failed"), std::string::npos)
      << ReadBytes(folder / "node.txt");
}

}  // namespace
}  // namespace quorlin
#endif
