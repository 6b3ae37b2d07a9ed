/*
 * Turns an output path into a name that carries a content hash, and back into one without.
 * SplitForHash cuts the path once and HashedOutputPath joins the parts around the digits;
 * NamesHashedOutput builds its pattern through that same join, so making and recognising names
 * stay in step. The placeholder and the dot are looked for in the file name alone, so a folder
 * called "[hash]" or "v1.2" is left as it is.
 */
#include "cssmerge/hashed_name.h"

#include "cssmerge/file_paths.h"

namespace quorlin {
namespace {

constexpr std::string_view kHashPlaceholder = "[hash]";

std::size_t FileNameStart(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  return separator == std::string_view::npos ? 0 : separator + 1;
}

bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

HashedOutputName SplitForHash(std::string_view outputPath) {
  const std::size_t nameStart = FileNameStart(outputPath);
  const std::string_view name = outputPath.substr(nameStart);
  HashedOutputName split{std::string(outputPath.substr(0, nameStart)), {}, {}};
  const std::size_t placeholder = name.find(kHashPlaceholder);
  if (placeholder != std::string_view::npos) {
    split.prefix = name.substr(0, placeholder);
    split.suffix = name.substr(placeholder + kHashPlaceholder.size());
    return split;
  }
  const std::size_t dot = name.rfind('.');
  // A leading dot does not start an extension: ".css" gives the prefix ".css." and an empty
  // suffix.
  if (dot == std::string_view::npos || dot == 0) {
    split.prefix = std::string(name) + ".";
    return split;
  }
  // Both parts take the dot: in "all.css" it is at 3, giving "all." and ".css", so the hash lands
  // between two dots.
  split.prefix = std::string(name.substr(0, dot + 1));
  split.suffix = name.substr(dot);
  return split;
}

std::string HashedOutputPath(const HashedOutputName& name, std::string_view hash) {
  return name.folder + name.prefix + std::string(hash) + name.suffix;
}

bool NamesHashedOutput(const HashedOutputName& name, std::string_view path) {
  const std::string placeholder(kNameHashDigits, '0');
  const std::string pattern = FoldedPath(HashedOutputPath(name, placeholder));
  const std::string folded = FoldedPath(path);
  // Equal lengths let the loop below index both strings with one counter.
  if (folded.size() != pattern.size())
    return false;
  // The digits stand where the pattern's zeros do, counted from the end, as the folder part is
  // the same length in both when the paths match.
  const std::size_t digits = pattern.size() - name.suffix.size() - kNameHashDigits;
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const bool inHash = i >= digits && i < digits + kNameHashDigits;
    if (inHash ? !IsHexDigit(folded[i]) : folded[i] != pattern[i])
      return false;
  }
  return true;
}

std::string UnhashedOutputPath(std::string_view outputPath) {
  std::string path(outputPath);
  const std::size_t nameStart = FileNameStart(path);
  const std::size_t placeholder = path.find(kHashPlaceholder, nameStart);
  if (placeholder != std::string::npos) {
    std::size_t from = placeholder;
    // The bound keeps path[from - 1] inside the string when the name begins with "[hash]" and has
    // no folder. For "app-[hash].css", from moves from 4 to 3 and seven characters go, leaving
    // "app.css".
    if (from > nameStart &&
        (path[from - 1] == '.' || path[from - 1] == '-' || path[from - 1] == '_'))
      --from;
    path.erase(from, placeholder + kHashPlaceholder.size() - from);
  }
  return path;
}

std::string SourceMapPathFor(std::string_view outputPath) {
  return UnhashedOutputPath(outputPath) + ".map";
}

}  // namespace quorlin
