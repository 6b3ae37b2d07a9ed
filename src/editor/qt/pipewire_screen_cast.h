// The streams of a desktop's screen cast, read through PipeWire on a thread of its own: each
// stream's last picture stays in its memory-mapped buffer (never a DMA-BUF), the pointer comes
// from the cursor metadata, and each picture or pointer move that changes what the sampler shows
// hands over the 20 x 20 pixels around the pointer, nothing more.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "editor/pixel_rect.h"
#include "editor/screen_cast_frames.h"

namespace velmora {

// One stream as the desktop portal hands it over: its PipeWire node and its place in the
// compositor's logical pixels, when given.
struct CastStreamOffer {
  std::uint32_t node = 0;
  std::optional<PixelRect> logicalPlace;
};

// Why a cast ended by itself.
enum class CastEnd {
  // PipeWire refused or lost the connection or a stream.
  StreamFailed,
  // The streams' buffers carry no cursor metadata, so the pointer cannot be found.
  NoPointerMetadata,
};

class PipeWireScreenCast {
 public:
  // Both are called on PipeWire's thread: `snapshot` with each new snapshot that differs from
  // the one before, `ended` at most once, after which nothing more is reported.
  using SnapshotHandler = std::function<void(const CastSnapshot&)>;
  using EndHandler = std::function<void(CastEnd)>;

  // Connects to the PipeWire remote `fd`, which it takes over (closed also on failure), and
  // reads the offered streams. Nothing when PipeWire cannot be reached.
  static std::unique_ptr<PipeWireScreenCast> Start(int fd,
                                                   const std::vector<CastStreamOffer>& streams,
                                                   SnapshotHandler snapshot, EndHandler ended);
  // Stops the thread and disconnects; no handler runs once this returns.
  ~PipeWireScreenCast();

  // Moves the pick point by `step` physical pixels from the pointer (PointerOffset) and hands
  // the snapshot around it over as any other, after those already handed over. False while the
  // pointer is unknown or the cast has ended.
  bool MovePointerBy(PixelPoint step);

  PipeWireScreenCast(const PipeWireScreenCast&) = delete;
  PipeWireScreenCast& operator=(const PipeWireScreenCast&) = delete;

  struct Impl;

 private:
  explicit PipeWireScreenCast(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl;
};

}  // namespace velmora
