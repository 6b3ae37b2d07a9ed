/*
 * Receives the desktop's screen cast streams on a PipeWire thread loop and turns their buffers
 * into snapshots for a handler. Start sets up the loop, the connection and one StreamState for
 * each offer; from then on PipeWire's callbacks drive the work. A format change sets a stream's
 * size and byte order, and Process drains its queue into the shared `cast` and `pointer`, which
 * SendSnapshot combines with the pointer's offset. MovePointerBy enters that same path from
 * another thread by taking the loop's lock. Once End has run, buffers are only handed back.
 */
#include "editor/qt/pipewire_screen_cast.h"

#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/format-utils.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>

#include <unistd.h>

#include <cerrno>
#include <mutex>

namespace velmora {

namespace {

// Cursor metadata with room for a bitmap of width x height 32-bit pixels.
constexpr int CursorMetaSize(int width, int height) {
  // A 64 x 64 bitmap adds 16384 bytes to the two structures; 1024 x 1024, the largest asked for,
  // adds 4194304, well within an int.
  return static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap)) + width * height * 4;
}

// Folds each alpha format onto its twin without alpha, as the result tells only where the colour
// bytes lie. A format added to EnumFormat needs a case here too, or OnParamChanged leaves its
// stream at size 0 x 0.
std::optional<CastPixelOrder> OrderOf(std::uint32_t format) {
  switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
      return CastPixelOrder::BGRx;
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
      return CastPixelOrder::RGBx;
    case SPA_VIDEO_FORMAT_xRGB:
    case SPA_VIDEO_FORMAT_ARGB:
      return CastPixelOrder::xRGB;
    case SPA_VIDEO_FORMAT_xBGR:
    case SPA_VIDEO_FORMAT_ABGR:
      return CastPixelOrder::xBGR;
    default:
      return std::nullopt;
  }
}

// Raw video of 32-bit pixels in any size; no modifiers, so that no producer offers DMA-BUFs,
// which would have to be read back from the graphics card.
const spa_pod* EnumFormat(spa_pod_builder& builder) {
  spa_rectangle size{1920, 1080};
  spa_rectangle minSize{1, 1};
  spa_rectangle maxSize{16384, 16384};
  // In PipeWire a rate of 0/1 stands for a variable frame rate.
  spa_fraction rate{0, 1};
  spa_fraction minRate{0, 1};
  spa_fraction maxRate{1000, 1};
  // An enum choice names its default first and then the alternatives, so nine ids stand for eight
  // formats, with BGRx given twice. The pod lies in the builder's buffer and is valid only as long
  // as that is.
  return static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
      SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype, SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw),
      SPA_FORMAT_VIDEO_format,
      SPA_POD_CHOICE_ENUM_Id(9, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBx,
                             SPA_VIDEO_FORMAT_BGRA, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_xRGB,
                             SPA_VIDEO_FORMAT_xBGR, SPA_VIDEO_FORMAT_ARGB, SPA_VIDEO_FORMAT_ABGR),
      SPA_FORMAT_VIDEO_size, SPA_POD_CHOICE_RANGE_Rectangle(&size, &minSize, &maxSize),
      SPA_FORMAT_VIDEO_framerate, SPA_POD_CHOICE_RANGE_Fraction(&rate, &minRate, &maxRate)));
}

}  // namespace

struct StreamState;

// PipeWire's callbacks hold this object's address, so it must not move once Start has registered
// it; only the unique_ptr to it is moved.
struct PipeWireScreenCast::Impl {
  ~Impl();
  void Process(StreamState& state);
  void SendSnapshot();
  void End(CastEnd why);

  // Null means not created, which lets the destructor clean up after a Start that stopped halfway.
  pw_thread_loop* loop = nullptr;
  pw_context* context = nullptr;
  pw_core* core = nullptr;
  spa_hook coreListener{};
  std::vector<std::unique_ptr<StreamState>> streams;
  SnapshotHandler onSnapshot;
  EndHandler onEnded;

  // Touched on PipeWire's thread only, once the streams are connected.
  std::vector<CastStream> cast;
  // Empty until a first valid cursor arrives; after that the last known position stands.
  std::optional<CastPointer> pointer;
  // The nudges from the pointer; also changed by the window's thread, under the loop's lock.
  PointerOffset offset;
  std::optional<CastSnapshot> lastSent;
  bool ended = false;
};

// The data that PipeWire's stream callbacks get back. `index` is the stream's place in Impl's
// `cast`, and the size is 0 x 0 while no usable format is agreed.
struct StreamState {
  PipeWireScreenCast::Impl* owner = nullptr;
  std::size_t index = 0;
  pw_stream* stream = nullptr;
  spa_hook listener{};
  int width = 0;
  int height = 0;
  CastPixelOrder order = CastPixelOrder::BGRx;
  // The buffer that holds the stream's last picture, kept from PipeWire until a newer picture
  // comes: buffers that carry only the pointer leave the picture as it was.
  pw_buffer* held = nullptr;
};

namespace {

// One stream that fails or disconnects ends the whole cast, even if others still run.
void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char*) {
  auto& stream = *static_cast<StreamState*>(data);
  if (state == PW_STREAM_STATE_ERROR || state == PW_STREAM_STATE_UNCONNECTED) {
    stream.owner->End(CastEnd::StreamFailed);
  }
}

// The frame points into the held buffer's memory, so the two are given up together.
void DropPicture(StreamState& stream) {
  if (stream.held != nullptr) {
    pw_stream_queue_buffer(stream.stream, stream.held);
    stream.held = nullptr;
  }
  stream.owner->cast[stream.index].frame = {};
}

// Any change of format voids the old picture, so the size and the frame are cleared before the new
// format is looked at; a null or unusable one then leaves the stream without a picture.
void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
  auto& stream = *static_cast<StreamState*>(data);
  if (id != SPA_PARAM_Format) {
    return;
  }
  DropPicture(stream);
  stream.width = 0;
  stream.height = 0;
  std::uint32_t mediaType = 0;
  std::uint32_t mediaSubtype = 0;
  spa_video_info_raw info{};
  if (param == nullptr || spa_format_parse(param, &mediaType, &mediaSubtype) < 0 ||
      mediaType != SPA_MEDIA_TYPE_video || mediaSubtype != SPA_MEDIA_SUBTYPE_raw ||
      spa_format_video_raw_parse(param, &info) < 0) {
    return;
  }
  const std::optional<CastPixelOrder> order = OrderOf(info.format);
  if (!order) {
    return;
  }
  stream.order = *order;
  stream.width = static_cast<int>(info.size.width);
  stream.height = static_cast<int>(info.size.height);

  // Memory that the process can read in place: plain or memfd, never a DMA-BUF. At least two
  // buffers, as the last picture keeps one. The cursor metadata's size is a range, as each
  // desktop sizes its bitmap its own way.
  std::uint8_t bytes[1024];
  // All three params are built in this one stack buffer, which must last until
  // pw_stream_update_params has been called.
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof(bytes));
  const spa_pod* params[3];
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(8, 2, 64), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int((1 << SPA_DATA_MemPtr) | (1 << SPA_DATA_MemFd))));
  // The header's flags tell Process which buffers are corrupted.
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
      SPA_POD_Int(static_cast<int>(sizeof(spa_meta_header)))));
  params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
      SPA_POD_CHOICE_RANGE_Int(CursorMetaSize(64, 64), CursorMetaSize(1, 1),
                               CursorMetaSize(1024, 1024))));
  pw_stream_update_params(stream.stream, params, 3);
}

// PipeWire is taking this buffer away, so a frame pointing into it must be forgotten. Unlike in
// DropPicture, the buffer is not queued again.
void OnRemoveBuffer(void* data, pw_buffer* buffer) {
  auto& stream = *static_cast<StreamState*>(data);
  if (buffer == stream.held) {
    stream.held = nullptr;
    stream.owner->cast[stream.index].frame = {};
  }
}

void OnProcess(void* data) {
  auto& stream = *static_cast<StreamState*>(data);
  stream.owner->Process(stream);
}

void OnCoreError(void* data, std::uint32_t id, int, int res, const char*) {
  // A broken connection ends everything; other errors name one object, whose stream reports
  // its own state.
  if (id == PW_ID_CORE && res == -EPIPE) {
    static_cast<PipeWireScreenCast::Impl*>(data)->End(CastEnd::StreamFailed);
  }
}

pw_stream_events StreamEvents() {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.state_changed = OnStateChanged;
  events.param_changed = OnParamChanged;
  events.remove_buffer = OnRemoveBuffer;
  events.process = OnProcess;
  return events;
}

pw_core_events CoreEvents() {
  pw_core_events events{};
  events.version = PW_VERSION_CORE_EVENTS;
  events.error = OnCoreError;
  return events;
}

// A registered listener keeps a pointer to its table, so the tables need static storage and could
// not be locals of Start.
const pw_stream_events kStreamEvents = StreamEvents();
const pw_core_events kCoreEvents = CoreEvents();

}  // namespace

// Drains the whole queue before it reports, so three waiting pictures cause at most one snapshot,
// made from the newest. Every buffer taken must either be queued again or be kept in `held`; one
// that is forgotten is lost to the producer.
void PipeWireScreenCast::Impl::Process(StreamState& state) {
  if (ended) {
    // Hand every buffer back at once, so that the producer is never held up.
    while (pw_buffer* buffer = pw_stream_dequeue_buffer(state.stream)) {
      pw_stream_queue_buffer(state.stream, buffer);
    }
    return;
  }
  while (pw_buffer* buffer = pw_stream_dequeue_buffer(state.stream)) {
    spa_buffer* spa = buffer->buffer;
    const auto* header = static_cast<const spa_meta_header*>(
        spa_buffer_find_meta_data(spa, SPA_META_Header, sizeof(spa_meta_header)));
    // The count of data blocks is tested before the first block is touched. A buffer without a
    // header is judged by its chunk's flag alone.
    const bool corrupted =
        (header != nullptr && (header->flags & SPA_META_HEADER_FLAG_CORRUPTED) != 0) ||
        spa->n_datas < 1 || (spa->datas[0].chunk->flags & SPA_CHUNK_FLAG_CORRUPTED) != 0;
    if (corrupted) {
      pw_stream_queue_buffer(state.stream, buffer);
      continue;
    }
    const spa_meta* cursorMeta = spa_buffer_find_meta(spa, SPA_META_Cursor);
    if (cursorMeta == nullptr || cursorMeta->size < sizeof(spa_meta_cursor)) {
      // Handed back before End, because the return skips the rest of the loop.
      pw_stream_queue_buffer(state.stream, buffer);
      End(CastEnd::NoPointerMetadata);
      return;
    }
    // An invalid cursor says that the pointer is not on this stream (or did not move).
    const auto* cursor = static_cast<const spa_meta_cursor*>(cursorMeta->data);
    if (spa_meta_cursor_is_valid(cursor)) {
      // The stream that last reported a valid cursor owns the pointer. When the pointer moves from
      // stream 0 to stream 1, invalid cursors from stream 0 do not disturb the new position.
      pointer = CastPointer{state.index, {cursor->position.x, cursor->position.y}};
    }
    // A buffer with an empty chunk carries only the pointer; the picture stays.
    const spa_data& plane = spa->datas[0];
    const spa_chunk& chunk = *plane.chunk;
    // A stride of 0 is read as rows without padding: 1920 pixels make 7680 bytes.
    const int stride = chunk.stride != 0 ? chunk.stride : state.width * 4;
    const bool picture =
        plane.data != nullptr && chunk.size > 0 &&
        (plane.type == SPA_DATA_MemPtr || plane.type == SPA_DATA_MemFd) &&
        CastFrameFits(state.width, state.height, stride, chunk.offset, plane.maxsize);
    if (!picture) {
      pw_stream_queue_buffer(state.stream, buffer);
      continue;
    }
    // The older picture is given back only once its successor has passed the tests, so an unusable
    // buffer cannot leave the stream without one.
    if (state.held != nullptr) {
      pw_stream_queue_buffer(state.stream, state.held);
    }
    state.held = buffer;
    cast[state.index].frame = {static_cast<const std::uint8_t*>(plane.data) + chunk.offset,
                               state.width, state.height, stride, state.order};
  }
  SendSnapshot();
}

void PipeWireScreenCast::Impl::SendSnapshot() {
  std::optional<CastSnapshot> snapshot = SnapshotOfCast(cast, pointer, &offset);
  if (!snapshot || (lastSent && SameSnapshot(*snapshot, *lastSent))) {
    return;
  }
  // Stored before the handler runs, so the next comparison is with what was really handed over.
  lastSent = std::move(snapshot);
  onSnapshot(*lastSent);
}

// The flag is set before the handler is called, so when several streams fail together only the
// first reason is reported. Nothing is torn down here, as the caller is still inside a PipeWire
// callback.
void PipeWireScreenCast::Impl::End(CastEnd why) {
  if (!ended) {
    ended = true;
    onEnded(why);
  }
}

// The thread is stopped first, so no callback can run during the rest and no lock is needed.
// Streams then go before the core, the core before the context and the context before the loop
// each depends on. Stopping waits for the thread, so this must not run on that thread, for example
// from within a handler.
PipeWireScreenCast::Impl::~Impl() {
  if (loop != nullptr) {
    pw_thread_loop_stop(loop);
  }
  // Destroying the streams changes their state; that is no end to report.
  ended = true;
  for (const std::unique_ptr<StreamState>& state : streams) {
    if (state->stream != nullptr) {
      // With the hook gone, destroying the stream no longer calls back into its StreamState. A
      // buffer still held goes with the stream.
      spa_hook_remove(&state->listener);
      pw_stream_destroy(state->stream);
    }
  }
  if (core != nullptr) {
    spa_hook_remove(&coreListener);
    pw_core_disconnect(core);
  }
  if (context != nullptr) {
    pw_context_destroy(context);
  }
  if (loop != nullptr) {
    pw_thread_loop_destroy(loop);
  }
}

PipeWireScreenCast::PipeWireScreenCast(std::unique_ptr<Impl> impl) : impl(std::move(impl)) {}

PipeWireScreenCast::~PipeWireScreenCast() = default;

// True means that the step was taken, not that a snapshot went out: one equal to the last is still
// held back. The handler runs here on the calling thread, with the loop's lock held.
bool PipeWireScreenCast::MovePointerBy(PixelPoint step) {
  // The loop's thread holds the lock while it handles buffers, so the offset and the pictures
  // stay still meanwhile.
  pw_thread_loop_lock(impl->loop);
  const bool known = !impl->ended && impl->lastSent.has_value();
  if (known) {
    impl->offset.Nudge(step);
    impl->SendSnapshot();
  }
  pw_thread_loop_unlock(impl->loop);
  return known;
}

// A result says only that the requests were made; a stream refused later is reported through
// `ended`. On failure `impl` goes out of scope and its destructor undoes the steps done so far.
std::unique_ptr<PipeWireScreenCast> PipeWireScreenCast::Start(
    int fd, const std::vector<CastStreamOffer>& offers, SnapshotHandler snapshot,
    EndHandler ended) {
  static std::once_flag initialised;
  std::call_once(initialised, [] { pw_init(nullptr, nullptr); });

  auto impl = std::make_unique<Impl>();
  impl->onSnapshot = std::move(snapshot);
  impl->onEnded = std::move(ended);
  impl->loop = pw_thread_loop_new("velmora-cast", nullptr);
  impl->context = impl->loop != nullptr
                      ? pw_context_new(pw_thread_loop_get_loop(impl->loop), nullptr, 0)
                      : nullptr;
  if (impl->context == nullptr || pw_thread_loop_start(impl->loop) < 0) {
    // Closed by hand only here, as nothing owns the descriptor yet; pw_context_connect_fd takes it
    // over, even when it fails.
    close(fd);
    return nullptr;
  }
  // The thread is already running, so the lock keeps callbacks out until all streams are set up.
  pw_thread_loop_lock(impl->loop);
  impl->core = pw_context_connect_fd(impl->context, fd, nullptr, 0);
  bool connected = impl->core != nullptr;
  if (connected) {
    pw_core_add_listener(impl->core, &impl->coreListener, &kCoreEvents, impl.get());
    // Sized in full before any stream connects, as the callbacks index it without a check.
    impl->cast.resize(offers.size());
    for (std::size_t k = 0; k < offers.size() && connected; ++k) {
      impl->cast[k].logicalPlace = offers[k].logicalPlace;
      auto state = std::make_unique<StreamState>();
      state->owner = impl.get();
      state->index = k;
      state->stream =
          pw_stream_new(impl->core, "Velmora screen",
                        pw_properties_new(PW_KEY_MEDIA_TYPE, "Video", PW_KEY_MEDIA_CATEGORY,
                                          "Capture", PW_KEY_MEDIA_ROLE, "Screen", nullptr));
      if (state->stream == nullptr) {
        connected = false;
        break;
      }
      // The address stays good after the move into `streams`, since only the unique_ptr moves.
      pw_stream_add_listener(state->stream, &state->listener, &kStreamEvents, state.get());
      std::uint8_t bytes[1024];
      spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof(bytes));
      const spa_pod* params[] = {EnumFormat(builder)};
      // Stored before connecting, so that the destructor also finds a stream whose connection
      // fails.
      StreamState& added = *impl->streams.emplace_back(std::move(state));
      connected = pw_stream_connect(added.stream, PW_DIRECTION_INPUT, offers[k].node,
                                    static_cast<pw_stream_flags>(PW_STREAM_FLAG_AUTOCONNECT |
                                                                 PW_STREAM_FLAG_MAP_BUFFERS),
                                    params, 1) >= 0;
    }
  }
  pw_thread_loop_unlock(impl->loop);
  // Tested only after unlocking, because the destructor waits for the thread, which could not
  // finish while this one held the lock.
  if (!connected) {
    return nullptr;  // the destructor stops the thread and closes the connection
  }
  return std::unique_ptr<PipeWireScreenCast>(new PipeWireScreenCast(std::move(impl)));
}

}  // namespace velmora
