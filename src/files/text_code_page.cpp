/*
 * Returns the bytes unchanged in both directions, so FromUtf8 here always has a value. One static
 * object, made at first use, serves every caller.
 */
#include "files/text_code_page.h"

namespace lumen {
namespace {

class Identity final : public TextCodePage {
 public:
  std::string ToUtf8(std::string_view bytes) const override { return std::string(bytes); }
  std::optional<std::string> FromUtf8(std::string_view text) const override {
    return std::string(text);
  }
};

}  // namespace

const TextCodePage& IdentityCodePage() {
  static const Identity identity;
  return identity;
}

}  // namespace lumen
