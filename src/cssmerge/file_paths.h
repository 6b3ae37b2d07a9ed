// Whole-file loading and saving, and the path operations that the merge and the link rewriting
// share. Paths are byte strings; '/' and '\\' both separate names, so that paths written either
// way give the same results. Folder strings end with their separator; an empty folder is none.
// Where roots matter, the rules of the system the program runs on apply unless a PathStyle is
// given.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "files/file_system.h"

namespace quorlin {

// True when `c` is white space: space, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// `text` without leading and trailing white space.
std::string_view Trim(std::string_view text);

// ASCII upper case of one byte; other bytes, including those of multibyte characters, stay.
constexpr char UpperCaseByte(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// True when the two texts are equal byte for byte apart from ASCII letter case.
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// Loads the whole file at `path` into `content`, letting no other program open it meanwhile.
// Fails, leaving `content` alone, when the file cannot be opened or read, or is empty; throws
// std::bad_alloc or std::length_error when it does not fit in memory.
bool LoadWholeFile(const std::string& path, std::string& content);
bool LoadWholeFile(const std::string& path, lumen::ByteBuffer& content);

// Replaces the file at `path` with `text`; a failed save leaves the old file whole. An empty text
// fails and changes nothing.
bool SaveWholeFile(const std::string& path, std::string_view text);

// The same for a text that `writeText` hands to the writer piece by piece, in order, so that a
// large text need not be joined in memory first.
bool SaveWholeFile(const std::string& path,
                   const std::function<void(lumen::FileReplacement& writer)>& writeText);

// The path up to and including its last separator; empty when it has none.
std::string FolderOfPath(std::string_view path);

// The folder one level up, ending with its separator: "C:/site/css/" and "C:/site/css" give
// "C:/site/"; "C:/" and "" give "".
std::string ParentFolder(std::string_view folder);

// Joins a reference as written in a CSS file (quotes, blanks and backslashes allowed) to
// `baseFolder`: leading "../" go up one folder each, then one leading "./" is dropped. Gives a
// slash-separated path; nothing else is resolved.
std::string ResolveReference(std::string_view baseFolder, std::string_view reference);

// True when a reference, read as ResolveReference reads it, does not lead from the folder it is
// written in: it has a scheme ("http:", "data:"; a drive letter counts) or starts with "/", "//",
// "\\" or "#".
bool IsNonRelativeReference(std::string_view reference);

// A reference that leads from `fromFolder` to `target`, both slash-separated and compared without
// regard to letter case: one "../" for each folder of `fromFolder` below the part they share, then
// the rest of `target` in its own case. The shared part ends at a separator, so that the result
// always leads to the target. With nothing shared (other drives), `target` itself; with Windows
// rules also when the two start at different roots ("C:/", "D:/", "//server/share/"), as no
// relative path leads from one drive or share to another.
std::string RelativePath(std::string_view fromFolder, std::string_view target,
                         lumen::PathStyle style = lumen::kHostPathStyle);

// `path` with "." and ".." names and doubled separators resolved lexically; every separator that
// stays is kept as written. ".." at the root is dropped, at the start of a relative path kept.
// With Windows rules the root includes a drive ("C:\") or a share ("\\server\share\").
std::string NormalPath(std::string_view path, lumen::PathStyle style = lumen::kHostPathStyle);

// The form in which paths are compared without regard to letter case: normalised, ASCII letters
// upper-cased, every separator a slash.
std::string FoldedPath(std::string_view path, lumen::PathStyle style = lumen::kHostPathStyle);

// True when the two paths name the same file by their folded forms.
bool SamePathIgnoringCase(std::string_view a, std::string_view b,
                          lumen::PathStyle style = lumen::kHostPathStyle);

// True when `path` names a file without help from a current folder: with POSIX rules it starts
// with "/"; with Windows rules it starts with a drive and a separator ("C:\", "C:/") or with two
// separators (a share, "\\server\share", or a device path, "\\?\C:\").
bool IsAbsolutePath(std::string_view path, lumen::PathStyle style = lumen::kHostPathStyle);

// The path that `path` names when it is taken from `folder` (the full path of a current folder):
// an absolute path, or any path with an empty folder, as given; otherwise the folder, a separator
// unless it ends with one, and the path. With Windows rules the joined part's slashes become
// backslashes, "\x" starts at the folder's drive or share, and "D:x" joins the folder only when
// the folder lies on drive D:; a path on another drive stays as given, for the system to take
// from that drive's own current folder.
std::string JoinToFolder(std::string_view folder, std::string_view path,
                         lumen::PathStyle style = lumen::kHostPathStyle);

}  // namespace quorlin
