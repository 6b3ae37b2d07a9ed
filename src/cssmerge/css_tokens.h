// The part of the CSS tokenizer (CSS Syntax Level 3) that decides a style sheet's structure:
// comments, strings with their escapes, url( references, escapes, and the brackets {} () [] that
// nest. Every other byte is passed over without a look. Positions are byte offsets; the bytes are
// never changed.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorlin {

// CSS white space: space, tab, line feed, carriage return and form feed (not vertical tab).
constexpr bool IsCssWhiteSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// A byte that continues a name (an identifier or at-keyword): a letter, a digit, "-", "_" or any
// byte of a non-ASCII character.
constexpr bool IsCssNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Where a comment or string token ends, and what the end of the text left open in it.
struct TokenEnd {
  // Just past the token; for a string cut by a line end, that line end (it is not part of it).
  std::size_t end;
  // The bytes that would close the token when the text ended inside it ("*/", a quote, or a line
  // end and a quote after a lone backslash); empty otherwise.
  std::string_view closer;
  // True when the token ends with its own closing bytes, not at a line end or the text's end.
  bool closed;
};

// The comment that starts with the "/*" at `pos`.
TokenEnd CssCommentEnd(std::string_view text, std::size_t pos);

// The string that starts with the quote at `pos`. A backslash escapes the next byte, a line end
// included; a line end that is not escaped ends the string.
TokenEnd CssStringEnd(std::string_view text, std::size_t pos);

// One place where a scan stopped.
struct CssStop {
  // The byte's position; for a url( reference, the position of its "u"; text.size() at the end.
  std::size_t position;
  // Just past the stop: position + 1, or just past the ")" of a url( reference.
  std::size_t end;
  // "{", "}", "(", ")", "[", "]" or ";"; 'u' for a url( reference; '\0' at the end of the text.
  char byte;
};

// Walks CSS text from stop to stop: each bracket and ";" that stands outside comments, strings,
// escapes and url( references, and each url( reference whole. A url( reference is "url(" (in any
// letter case, not part of a longer name) with an unquoted reference up to the first ")" that is
// not escaped, or with one string and white space up to ")"; a "url(" followed by more than that
// is a function like any other, whose "(" is a stop. One scan reads each byte a fixed number of
// times, so that walking a whole text is linear in its size.
class CssScanner {
 public:
  explicit CssScanner(std::string_view text) : text_(text) {}

  std::string_view text() const { return text_; }

  // The first stop at or after `pos`.
  CssStop Next(std::size_t pos) { return Find(pos, true); }
  // The same, passing over ";" like any other byte.
  CssStop NextBracket(std::size_t pos) { return Find(pos, false); }

  // The first byte at or after `pos` that is neither white space nor inside a comment;
  // text.size() when there is none.
  std::size_t SkipWhiteSpaceAndComments(std::size_t pos);

  // After a call that reached the end of the text: the bytes that close the comment, string,
  // url( reference or escape that the end left unfinished; empty when nothing was open.
  std::string_view OpenAtEnd() const { return openAtEnd_; }

 private:
  CssStop Find(std::size_t pos, bool semicolons);
  // Find's way on where the window around `pos` has no stop, or the stop needs a closer look.
  CssStop FindFurther(std::size_t pos, bool semicolons);
  // The structural bytes of the 64 bytes from `base` on, one bit each, and the ";" among them.
  void LoadWindow(std::size_t base);
  // After the "(" at `paren` of a "url(": the whole reference's stop, or the "(" alone.
  CssStop UrlStop(std::size_t paren);

  std::string_view text_;
  // Which of the 64 bytes from windowBase_ on are structural, and which are ";": bit i stands
  // for byte windowBase_ + i. A window without bits (also the first) is loaded again.
  std::size_t windowBase_ = 0;
  std::uint64_t windowBits_ = 0;
  std::uint64_t semicolonBits_ = 0;
  std::string_view openAtEnd_;
};

// Most stops are brackets found in the window already loaded; only the rest leave this line.
inline CssStop CssScanner::Find(std::size_t pos, bool semicolons) {
  const std::size_t offset = pos - windowBase_;
  if (offset < 64) {
    const std::uint64_t bits = (windowBits_ & ~(semicolons ? 0 : semicolonBits_)) >> offset;
    if (bits != 0) {
      const std::size_t at = pos + static_cast<std::size_t>(std::countr_zero(bits));
      const char c = text_[at];
      // A "(" after an "l" may open a url( reference, which needs the closer look.
      if (c == '{' || c == '}' || c == ')' || c == ';' || c == '[' || c == ']' ||
          (c == '(' && (at == 0 || (text_[at - 1] | 0x20) != 'l'))) {
        return {at, at + 1, c};
      }
    }
  }
  return FindFurther(pos, semicolons);
}

// The bracket that closes the one that `opening` ("{", "(" or "[") opens.
constexpr char ClosingBracketOf(char opening) {
  return opening == '{' ? '}' : opening == '(' ? ')' : ']';
}

// The number of bytes of the text equal to `byte`, wherever they stand (inside comments and
// strings too): the "}" give room for the statements cut from a text, the line feeds its lines.
std::size_t CountByte(std::string_view text, char byte);

}  // namespace quorlin
