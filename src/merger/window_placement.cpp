#include "merger/window_placement.h"

#include <algorithm>

namespace quorlin {
namespace {

// The start of a length of `size` centred on [from, to); never before `from`.
int CentredStart(int from, int to, int size) {
  return std::max(from, from + (to - from - size) / 2);
}

}  // namespace

ScreenPoint CentredTopLeft(const ScreenRect& workArea, int width, int height) {
  return {CentredStart(workArea.left, workArea.right, width),
          CentredStart(workArea.top, workArea.bottom, height)};
}

}  // namespace quorlin
