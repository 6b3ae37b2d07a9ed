// Cache-busting output names: NAME.HASH.css, HASH being the first 8 hexadecimal digits of the
// SHA-256 of the output's bytes, or the name with "[hash]" replaced by them.
#pragma once

#include <string>
#include <string_view>

namespace quorlin {

// An output path cut around the place of its hash: the folder (with its separator), the file
// name's part before the hash and its part after it.
struct HashedOutputName {
  std::string folder;
  std::string prefix;
  std::string suffix;
};

// The number of hexadecimal digits of a hash in a name.
inline constexpr std::size_t kNameHashDigits = 8;

// Cuts `outputPath`: a file name holding "[hash]" around its first "[hash]"; otherwise before
// its last "." (not a leading one), with a "." added before the hash, or at its end with a "."
// added when it has none: "all.css" gives "all." and ".css", "all" gives "all." and "".
HashedOutputName SplitForHash(std::string_view outputPath);

// The path with `hash` (the digits) in its place.
std::string HashedOutputPath(const HashedOutputName& name, std::string_view hash);

// True when `path` names a file of that name with any 8 hexadecimal digits in the hash's place,
// paths compared as FoldedPath compares them.
bool NamesHashedOutput(const HashedOutputName& name, std::string_view path);

// `outputPath` as given with "[hash]" dropped, together with a ".", "-" or "_" just before it: the
// name from which the files beside the output are named, so that their names do not depend on
// the hash.
std::string UnhashedOutputPath(std::string_view outputPath);

// The source map's path for `outputPath` as given: UnhashedOutputPath with ".map" appended.
std::string SourceMapPathFor(std::string_view outputPath);

}  // namespace quorlin
