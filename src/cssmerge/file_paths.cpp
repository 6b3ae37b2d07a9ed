#include "cssmerge/file_paths.h"

#include <algorithm>
#include <vector>

namespace quorlin {
namespace {

constexpr bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

// The byte as path comparisons see it: letter case and the kind of separator do not count.
constexpr char FoldForPath(char c) {
  return c == '\\' ? '/' : UpperCaseByte(c);
}

constexpr bool IsQuote(char c) {
  return c == '\'' || c == '"';
}

constexpr bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool HasDrive(std::string_view path) {
  return path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == ':';
}

// A path that starts at a root of its own: a separator or a drive ("C:").
bool IsRootedPath(std::string_view path) {
  return (!path.empty() && IsSeparator(path.front())) || HasDrive(path);
}

std::size_t SeparatorsFrom(std::string_view path, std::size_t pos) {
  std::size_t end = pos;
  while (end < path.size() && IsSeparator(path[end]))
    ++end;
  return end;
}

// Where a path starts: the length of its root, and whether the root is absolute. POSIX: leading
// separators. Windows: a share ("\\server\share\", which ".." never leaves), a drive with the
// separators after it ("C:\"; "C:" alone is relative to that drive's current folder), or leading
// separators (the current drive's root).
struct PathRoot {
  std::size_t length;
  bool absolute;
};

PathRoot RootOf(std::string_view path, lumen::PathStyle style) {
  const std::size_t separators = SeparatorsFrom(path, 0);
  if (style == lumen::PathStyle::Windows) {
    if (separators >= 2) {
      std::size_t end = separators;
      for (int name = 0; name < 2; ++name) {
        while (end < path.size() && !IsSeparator(path[end]))
          ++end;
        end = SeparatorsFrom(path, end);
      }
      return {end, true};
    }
    if (HasDrive(path)) {
      const std::size_t end = SeparatorsFrom(path, 2);
      return {end, end > 2};
    }
  }
  return {separators, separators > 0};
}

std::size_t ParentFolderLength(std::string_view folder) {
  if (!folder.empty() && IsSeparator(folder.back()))
    folder.remove_suffix(1);
  for (std::size_t i = folder.size(); i > 0; --i) {
    if (IsSeparator(folder[i - 1]))
      return i;
  }
  return 0;
}

std::string WithSlashes(std::string_view text) {
  std::string result(text);
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

// The reference as ResolveReference joins it: quotes become blanks, backslashes slashes, and the
// result is trimmed.
std::string CleanReference(std::string_view reference) {
  std::string cleaned(reference);
  for (char& c : cleaned) {
    if (c == '\'' || c == '"') {
      c = ' ';
    } else if (c == '\\') {
      c = '/';
    }
  }
  const std::string_view trimmed = Trim(cleaned);
  return std::string(trimmed);
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsWhiteSpace(text.back()))
    text.remove_suffix(1);
  while (!text.empty() && IsWhiteSpace(text.front()))
    text.remove_prefix(1);
  return text;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return UpperCaseByte(x) == UpperCaseByte(y);
         });
}

// While a file is read, no other program may have it open, so that it is read as one version.
constexpr lumen::ReadSharing kLoadSharing = lumen::ReadSharing::NoOtherAccess;

bool LoadWholeFile(const std::string& path, std::string& content) {
  std::string bytes;
  if (lumen::ReadWholeFile(path, bytes, kLoadSharing) != lumen::ReadOutcome::Read || bytes.empty())
    return false;
  content = std::move(bytes);
  return true;
}

bool LoadWholeFile(const std::string& path, lumen::ByteBuffer& content) {
  lumen::ByteBuffer bytes;
  if (lumen::ReadWholeFile(path, bytes, kLoadSharing) != lumen::ReadOutcome::Read ||
      bytes.size() == 0)
    return false;
  content = std::move(bytes);
  return true;
}

bool SaveWholeFile(const std::string& path, std::string_view text) {
  return SaveWholeFile(path, [text](lumen::FileReplacement& writer) { writer.Write(text); });
}

bool SaveWholeFile(const std::string& path,
                   const std::function<void(lumen::FileReplacement& writer)>& writeText) {
  lumen::FileReplacement file(path);
  writeText(file);
  // Nothing to write replaces nothing: the file stays as it was, and the save fails.
  return file.BytesWritten() != 0 && file.Commit() == lumen::SaveOutcome::Saved;
}

std::string FolderOfPath(std::string_view path) {
  for (std::size_t i = path.size(); i > 0; --i) {
    if (IsSeparator(path[i - 1]))
      return std::string(path.substr(0, i));
  }
  return {};
}

std::string ParentFolder(std::string_view folder) {
  return std::string(folder.substr(0, ParentFolderLength(folder)));
}

std::string ResolveReference(std::string_view baseFolder, std::string_view reference) {
  const std::string base = WithSlashes(baseFolder);
  std::string_view folder = Trim(base);
  const std::string cleaned = CleanReference(reference);
  std::string_view rest = cleaned;
  // A bare "../" is not consumed: it must be followed by at least one more character.
  while (rest.size() >= 4 && rest.starts_with("../")) {
    folder = folder.substr(0, ParentFolderLength(folder));
    rest.remove_prefix(3);
  }
  if (rest.size() >= 3 && rest.starts_with("./"))
    rest.remove_prefix(2);
  std::string result;
  result.reserve(folder.size() + rest.size());
  result.append(folder).append(rest);
  return result;
}

bool IsNonRelativeReference(std::string_view reference) {
  // As ResolveReference sees it: quotes are blanks, a backslash a slash, and the ends trimmed.
  std::size_t first = 0;
  while (first < reference.size() &&
         (IsWhiteSpace(reference[first]) || IsQuote(reference[first]))) {
    ++first;
  }
  const std::string_view rest = reference.substr(first);
  if (rest.empty())
    return false;
  if (IsSeparator(rest.front()) || rest.front() == '#')
    return true;
  // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":". A drive letter counts.
  if (!IsAsciiLetter(rest.front()))
    return false;
  for (const char c : rest) {
    if (c == ':')
      return true;
    if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') {
      return false;
    }
  }
  return false;
}

std::string RelativePath(std::string_view fromFolder, std::string_view target,
                         lumen::PathStyle style) {
  if (style == lumen::PathStyle::Windows) {
    const std::string_view fromRoot = fromFolder.substr(0, RootOf(fromFolder, style).length);
    const std::string_view targetRoot = target.substr(0, RootOf(target, style).length);
    const auto sameByte = [](char a, char b) { return FoldForPath(a) == FoldForPath(b); };
    if (!targetRoot.empty() && !std::equal(fromRoot.begin(), fromRoot.end(), targetRoot.begin(),
                                           targetRoot.end(), sameByte)) {
      return std::string(target);
    }
  }
  const std::size_t limit = std::min(fromFolder.size(), target.size());
  std::size_t common = 0;
  while (common < limit && FoldForPath(fromFolder[common]) == FoldForPath(target[common])) {
    ++common;
  }
  // The shared part ends after the last separator within the common part, so that a name the
  // two only begin alike ("css2/" and "css/") is not cut in two.
  std::size_t shared = 0;
  for (std::size_t i = common; i > 0; --i) {
    if (IsSeparator(fromFolder[i - 1])) {
      shared = i;
      break;
    }
  }
  if (shared == 0 && IsRootedPath(target))
    return std::string(target);
  const auto ups = std::count_if(fromFolder.begin() + static_cast<std::ptrdiff_t>(shared),
                                 fromFolder.end(), IsSeparator);
  std::string result;
  result.reserve(static_cast<std::size_t>(ups) * 3 + target.size() - shared);
  for (std::ptrdiff_t i = 0; i < ups; ++i)
    result.append("../");
  result.append(target.substr(shared));
  return result;
}

std::string NormalPath(std::string_view path, lumen::PathStyle style) {
  const PathRoot root = RootOf(path, style);
  const std::size_t rootLength = root.length;
  const bool rooted = root.absolute;

  // Each kept name with the separator that followed it as written (none after the last name).
  struct Name {
    std::string_view text;
    std::string_view separator;
  };
  std::vector<Name> names;
  std::size_t pos = rootLength;
  while (pos < path.size()) {
    std::size_t end = pos;
    while (end < path.size() && !IsSeparator(path[end]))
      ++end;
    const std::string_view name = path.substr(pos, end - pos);
    const std::string_view separator = path.substr(end, end < path.size() ? 1 : 0);
    while (end < path.size() && IsSeparator(path[end]))
      ++end;
    pos = end;
    if (name.empty() || name == ".") {
      // A dropped last name leaves the name before it a folder, ending with its separator.
      continue;
    }
    if (name == "..") {
      if (!names.empty() && names.back().text != "..") {
        names.pop_back();
        continue;
      }
      if (rooted)
        continue;
    }
    names.push_back({name, separator});
  }

  std::string result(path.substr(0, rootLength));
  // A first name that looks like a drive ("c:x", left first once "./" or "a/.." went) would read
  // as one: "./" keeps it a name.
  if (style == lumen::PathStyle::Windows && rootLength == 0 && !names.empty() &&
      HasDrive(names.front().text)) {
    result.append("./");
  }
  result.reserve(path.size());
  for (const Name& name : names)
    result.append(name.text).append(name.separator);
  return result;
}

std::string FoldedPath(std::string_view path, lumen::PathStyle style) {
  std::string folded = NormalPath(path, style);
  for (char& c : folded)
    c = FoldForPath(c);
  return folded;
}

bool SamePathIgnoringCase(std::string_view a, std::string_view b, lumen::PathStyle style) {
  return FoldedPath(a, style) == FoldedPath(b, style);
}

bool IsAbsolutePath(std::string_view path, lumen::PathStyle style) {
  // A POSIX name may hold backslashes, so that only a slash starts at the root there.
  if (style == lumen::PathStyle::Posix)
    return path.starts_with('/');
  if (HasDrive(path))
    return path.size() > 2 && IsSeparator(path[2]);
  return path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]);
}

std::string JoinToFolder(std::string_view folder, std::string_view path, lumen::PathStyle style) {
  if (folder.empty() || IsAbsolutePath(path, style))
    return std::string(path);
  const char separator = style == lumen::PathStyle::Windows ? '\\' : '/';
  std::string joined;
  joined.reserve(folder.size() + path.size() + 1);
  if (style == lumen::PathStyle::Windows && HasDrive(path)) {
    if (!HasDrive(folder) || UpperCaseByte(folder[0]) != UpperCaseByte(path[0]))
      return std::string(path);
    path.remove_prefix(2);
  }
  if (style == lumen::PathStyle::Windows && !path.empty() && IsSeparator(path.front())) {
    joined.append(folder.substr(0, RootOf(folder, style).length));
    path.remove_prefix(SeparatorsFrom(path, 0));
  } else {
    joined.append(folder);
  }
  if (joined.empty() || !IsSeparator(joined.back()))
    joined.push_back(separator);
  for (const char c : path)
    joined.push_back(style == lumen::PathStyle::Windows && c == '/' ? separator : c);
  return joined;
}

}  // namespace quorlin
