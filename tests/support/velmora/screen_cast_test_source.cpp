// screen_cast_test_source: streams a known picture (screen_cast_picture.h) into a PipeWire
// daemon as a desktop's screen cast does, one stream per monitor, with the pointer as cursor
// metadata; and links each reader that targets one of its streams, as a session manager would.
// For the screen-cast tests and the sampler's benchmark.
//   screen_cast_test_source [--no-cursor-meta] [--changing FPS] WIDTHxHEIGHT...
// Prints "node K ID" once stream K has its node and "streaming K" once a reader reads it, which
// first gets a picture with the pointer at the middle of stream 0. Then takes commands on its
// standard input, one a line, and ends at the input's end:
//   frame K X Y         a picture on stream K, the pointer at (X, Y) of its pixels
//   picture K           a picture on stream K, the pointer where it is
//   move K X Y          only the pointer: a buffer with an empty chunk
//   corrupt K X Y       another picture and pointer, the buffer marked corrupted in its header
//   corruptchunk K X Y  the same, marked corrupted in its chunk
// The pointer lies on one stream at a time; the others' buffers carry an invalid cursor. With
// --changing (or the command "changing FPS"), every stream sends a changed picture FPS times a
// second, the pointer staying; "changing 0" stops that.
#include <pipewire/pipewire.h>
#include <spa/buffer/meta.h>
#include <spa/param/buffers.h>
#include <spa/param/video/format-utils.h>
#include <spa/pod/builder.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/velmora/screen_cast_picture.h"

namespace {

// Side of the largest pointer image that the cursor metadata has room for: 64 x 64 x 4 = 16384
// bytes. No image is sent, but the space is part of what is offered to the reader.
constexpr int kCursorBitmap = 64;

enum class Kind { Frame, Picture, Move, Corrupt, CorruptChunk };

// One buffer yet to be sent. The coordinates are pixels of the stream; Picture does not use them.
struct Action {
  Kind kind = Kind::Frame;
  int x = 0;
  int y = 0;
};

struct Source;

// One monitor's output. PipeWire's callbacks and the retry timer hold its bare address, so it is
// kept in a unique_ptr and must not move or go before pw_stream_destroy.
struct Stream {
  Source* source = nullptr;
  int index = 0;
  int width = 0;
  int height = 0;
  pw_stream* stream = nullptr;
  spa_hook listener{};
  std::uint32_t node = SPA_ID_INVALID;
  bool announced = false;
  // True from the first streaming state until the stream leaves it. While false, actions are
  // queued but do not trigger anything.
  bool streaming = false;
  // Sent first in, first out, one buffer for each. OnProcess takes an action off only when it has
  // a buffer for it, so none is lost while the reader holds them all.
  std::deque<Action> pending;
  // Tries again while buffers are out with the reader.
  spa_source* retry = nullptr;
};

// A reader's node that targets one of the streams, and the links made.
struct Reader {
  pw_proxy* proxy = nullptr;
  spa_hook listener{};
  Source* source = nullptr;
  std::uint32_t id = 0;
  std::uint32_t target = SPA_ID_INVALID;
  bool linked = false;
};

// The state that all callbacks share. They run on the main loop's thread, as the streams do not
// ask for real-time processing, so nothing here is locked.
struct Source {
  pw_main_loop* loop = nullptr;
  pw_core* core = nullptr;
  pw_registry* registry = nullptr;
  spa_hook registryListener{};
  std::vector<std::unique_ptr<Stream>> streams;
  // By the node's global id, which is also the key into `inputPorts`.
  std::map<std::uint32_t, std::unique_ptr<Reader>> readers;
  // The first port of each node, by direction.
  std::map<std::uint32_t, std::uint32_t> inputPorts;
  std::map<std::uint32_t, std::uint32_t> outputPorts;
  // Held until the end of main(), which destroys them before the streams they join.
  std::vector<pw_proxy*> links;
  bool cursorMeta = true;
  // Moves the picture's green channel by one a step. OnProcess reads it when it fills a buffer,
  // not when the action is queued.
  int generation = 0;
  // The stream that shows the pointer, and where.
  int pointerStream = 0;
  // Changed as a buffer is filled, not as a command is read, so it agrees with what the reader has
  // been sent.
  int pointerX = 0;
  int pointerY = 0;
  // What has been read but not yet ended by a newline.
  std::string input;
  spa_source* ticker = nullptr;
};

void Print(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

// Writes BGRx, blue first, with 0xFF in the unused byte. Pixel (300, 10) of stream 1 at generation
// 0 has red 300 & 0xFF = 44, green 10 and blue 0x80 | 0x20 | 0x04 = 0xA4, so its bytes are A4 0A
// 2C FF.
void FillPicture(std::uint8_t* data, int width, int height, int stride, int stream,
                 int generation) {
  for (int y = 0; y < height; ++y) {
    std::uint8_t* row = data + static_cast<std::size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      const lumen_test::CastRgb rgb = lumen_test::CastPictureRgb(stream, x, y, generation);
      row[4 * x] = rgb.blue;
      row[4 * x + 1] = rgb.green;
      row[4 * x + 2] = rgb.red;
      row[4 * x + 3] = 0xFF;
    }
  }
}

// Sends everything that is pending, as far as there are buffers. It runs after each
// pw_stream_trigger_process, whether that came from a command, a tick, the start of streaming or
// the retry timer.
void OnProcess(void* data) {
  auto& stream = *static_cast<Stream*>(data);
  Source& source = *stream.source;
  while (!stream.pending.empty()) {
    pw_buffer* buffer = pw_stream_dequeue_buffer(stream.stream);
    if (buffer == nullptr) {
      // Every buffer is out with the reader: again in a moment, as a compositor's next frame.
      timespec soon{0, 5000000};
      // Fires once, after 5 ms, and OnRetry triggers this function again. The action is still in
      // the queue, since it is taken off only below.
      pw_loop_update_timer(pw_main_loop_get_loop(source.loop), stream.retry, &soon, nullptr, false);
      return;
    }
    const Action action = stream.pending.front();
    stream.pending.pop_front();
    spa_buffer* spa = buffer->buffer;
    spa_data& plane = spa->datas[0];
    const int stride = stream.width * 4;
    const bool corrupt = action.kind == Kind::Corrupt || action.kind == Kind::CorruptChunk;
    // A move leaves the old contents in the memory; the chunk size of 0 set below tells the reader
    // that there is no picture in it.
    if (action.kind != Kind::Move && plane.data != nullptr) {
      // The shifted generation makes the green of every pixel differ from the true picture, so a
      // reader that shows a corrupted buffer can be found out.
      FillPicture(static_cast<std::uint8_t*>(plane.data), stream.width, stream.height, stride,
                  stream.index, source.generation + (corrupt ? 77 : 0));
    }
    plane.chunk->offset = 0;
    plane.chunk->stride = stride;
    plane.chunk->size =
        action.kind == Kind::Move ? 0 : static_cast<std::uint32_t>(stride * stream.height);
    // Buffers come back for reuse, so the flags are written each time; a mark from an earlier
    // corrupted buffer would otherwise stay. The same holds for the header's flags.
    plane.chunk->flags = action.kind == Kind::CorruptChunk ? SPA_CHUNK_FLAG_CORRUPTED : 0;
    // Null when the metadata was not agreed on with the reader.
    if (auto* header = static_cast<spa_meta_header*>(
            spa_buffer_find_meta_data(spa, SPA_META_Header, sizeof(spa_meta_header)))) {
      header->flags = action.kind == Kind::Corrupt ? SPA_META_HEADER_FLAG_CORRUPTED : 0;
      header->seq = static_cast<std::uint64_t>(source.generation);
    }
    // Corrupted buffers do not touch the shared position: their coordinates go into their own
    // metadata alone, and the next "picture" still shows the pointer where it was.
    if (!corrupt && action.kind != Kind::Picture) {
      source.pointerStream = stream.index;
      source.pointerX = action.x;
      source.pointerY = action.y;
    }
    if (auto* cursor = static_cast<spa_meta_cursor*>(
            spa_buffer_find_meta_data(spa, SPA_META_Cursor, sizeof(spa_meta_cursor)))) {
      const bool here = corrupt || source.pointerStream == stream.index;
      // Id 0 marks the cursor as invalid. With the pointer on stream 0, a plain picture on stream
      // 1 carries 0 here.
      cursor->id = here ? 1 : 0;
      cursor->flags = 0;
      cursor->position = {corrupt ? action.x : source.pointerX,
                          corrupt ? action.y : source.pointerY};
      // The hotspot is the bitmap's; the position is the pointer's own pixel.
      cursor->hotspot = {3, 5};
      // No bitmap follows in this buffer.
      cursor->bitmap_offset = 0;
    }
    pw_stream_queue_buffer(stream.stream, buffer);
  }
}

void Send(Stream& stream, Action action) {
  // A picture that changes nothing else waits behind any other.
  if (action.kind == Kind::Picture && !stream.pending.empty()) {
    // The request is dropped here, not queued: the stream sends what was already waiting.
    return;
  }
  stream.pending.push_back(action);
  // Before a reader comes the action just waits; OnStateChanged triggers the stream once it
  // streams.
  if (stream.streaming) {
    pw_stream_trigger_process(stream.stream);
  }
}

// Links every reader whose target and both ports are known. The node's info and the ports arrive
// as separate events, so each of them calls this, and the last one to come completes the link.
void TryLinks(Source& source) {
  for (auto& [id, reader] : source.readers) {
    if (reader->linked || reader->target == SPA_ID_INVALID) {
      continue;
    }
    const auto in = source.inputPorts.find(reader->id);
    const auto out = source.outputPorts.find(reader->target);
    if (in == source.inputPorts.end() || out == source.outputPorts.end()) {
      continue;
    }
    // Properties are text. pw_properties_new copies the strings, and the set can be freed as soon
    // as the request is made.
    const std::string outputNode = std::to_string(reader->target);
    const std::string outputPort = std::to_string(out->second);
    const std::string inputNode = std::to_string(reader->id);
    const std::string inputPort = std::to_string(in->second);
    pw_properties* props =
        pw_properties_new(PW_KEY_LINK_OUTPUT_NODE, outputNode.c_str(), PW_KEY_LINK_OUTPUT_PORT,
                          outputPort.c_str(), PW_KEY_LINK_INPUT_NODE, inputNode.c_str(),
                          PW_KEY_LINK_INPUT_PORT, inputPort.c_str(), nullptr);
    // The daemon's link-factory module makes the link; without it in the daemon's configuration no
    // picture would reach a reader.
    source.links.push_back(static_cast<pw_proxy*>(pw_core_create_object(
        source.core, "link-factory", PW_TYPE_INTERFACE_Link, PW_VERSION_LINK, &props->dict, 0)));
    pw_properties_free(props);
    // Keeps later events from asking for a second link between the same ports.
    reader->linked = true;
  }
}

// A missing dictionary or key gives SPA_ID_INVALID; text without leading digits gives 0, as
// strtoul does.
std::uint32_t NumberOf(const spa_dict* props, const char* key) {
  const char* value = props != nullptr ? spa_dict_lookup(props, key) : nullptr;
  return value != nullptr ? static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10))
                          : SPA_ID_INVALID;
}

void OnReaderInfo(void* data, const pw_node_info* info) {
  auto& reader = *static_cast<Reader*>(data);
  // A reader names its stream by node id, in the property that the portal's clients set.
  std::uint32_t target = NumberOf(info->props, "target.object");
  if (target == SPA_ID_INVALID) {
    target = NumberOf(info->props, "node.target");
  }
  // Readers of other nodes keep an invalid target, and TryLinks passes over them.
  for (const auto& stream : reader.source->streams) {
    if (stream->node == target) {
      reader.target = target;
    }
  }
  TryLinks(*reader.source);
}

// Callbacks left null are skipped. PipeWire keeps a pointer to this table, not a copy, so it has
// to outlive the listeners.
const pw_node_events kReaderEvents = [] {
  pw_node_events events{};
  events.version = PW_VERSION_NODE_EVENTS;
  events.info = OnReaderInfo;
  return events;
}();

// Called for each object that the daemon already has and for each that appears later. Ports are
// noted by their node; video input streams become readers; the rest is ignored, this program's own
// streams too, as their class is "Video/Source".
void OnGlobal(void* data, std::uint32_t id, std::uint32_t, const char* type, std::uint32_t,
              const spa_dict* props) {
  auto& source = *static_cast<Source*>(data);
  if (std::strcmp(type, PW_TYPE_INTERFACE_Port) == 0) {
    const std::uint32_t node = NumberOf(props, PW_KEY_NODE_ID);
    const char* direction =
        props != nullptr ? spa_dict_lookup(props, PW_KEY_PORT_DIRECTION) : nullptr;
    if (node != SPA_ID_INVALID && direction != nullptr) {
      auto& ports = std::strcmp(direction, "in") == 0 ? source.inputPorts : source.outputPorts;
      // emplace leaves an existing entry alone, so a node's first port stays the one to link.
      ports.emplace(node, id);
      TryLinks(source);
    }
    return;
  }
  const char* mediaClass = props != nullptr ? spa_dict_lookup(props, PW_KEY_MEDIA_CLASS) : nullptr;
  if (std::strcmp(type, PW_TYPE_INTERFACE_Node) != 0 || mediaClass == nullptr ||
      std::strcmp(mediaClass, "Stream/Input/Video") != 0) {
    return;
  }
  auto reader = std::make_unique<Reader>();
  reader->source = &source;
  reader->id = id;
  // The node's full properties, with the target among them, come with its info event, which needs
  // a bound proxy.
  reader->proxy = static_cast<pw_proxy*>(
      pw_registry_bind(source.registry, id, PW_TYPE_INTERFACE_Node, PW_VERSION_NODE, 0));
  // The Reader keeps its address when the unique_ptr moves into the map below, so the pointer
  // given here stays good.
  pw_node_add_listener(reinterpret_cast<pw_node*>(reader->proxy), &reader->listener, &kReaderEvents,
                       reader.get());
  source.readers[id] = std::move(reader);
}

void OnGlobalRemove(void* data, std::uint32_t id) {
  auto& source = *static_cast<Source*>(data);
  const auto reader = source.readers.find(id);
  if (reader != source.readers.end()) {
    // The hook lies inside the Reader, so it must leave the proxy's list before the Reader's
    // memory goes.
    spa_hook_remove(&reader->second->listener);
    pw_proxy_destroy(reader->second->proxy);
    source.readers.erase(reader);
  }
  // The key is the node's id. The daemon may give that id to another node later, and since emplace
  // keeps the first entry, a stale port would then be linked.
  source.inputPorts.erase(id);
}

const pw_registry_events kRegistryEvents = [] {
  pw_registry_events events{};
  events.version = PW_VERSION_REGISTRY_EVENTS;
  events.global = OnGlobal;
  events.global_remove = OnGlobalRemove;
  return events;
}();

void OnStateChanged(void* data, pw_stream_state, pw_stream_state state, const char* error) {
  auto& stream = *static_cast<Stream*>(data);
  if (state == PW_STREAM_STATE_ERROR) {
    std::fprintf(stderr, "screen_cast_test_source: stream %d: %s\n", stream.index,
                 error != nullptr ? error : "error");
    pw_main_loop_quit(stream.source->loop);
    return;
  }
  // The id is known once the daemon has made the node, which may take several state changes. The
  // flag keeps the line to one for each stream, and ScreenCastDesktop reads the id from it for the
  // portal.
  if (!stream.announced && pw_stream_get_node_id(stream.stream) != SPA_ID_INVALID) {
    stream.node = pw_stream_get_node_id(stream.stream);
    stream.announced = true;
    Print("node " + std::to_string(stream.index) + " " + std::to_string(stream.node));
  }
  if (state == PW_STREAM_STATE_STREAMING && !stream.streaming) {
    stream.streaming = true;
    Source& source = *stream.source;
    // The first picture, as a desktop sends one when a reader comes.
    const bool here = source.pointerStream == stream.index;
    // Put before commands that came while there was no reader, so that the reader's first buffer
    // holds a whole picture.
    stream.pending.push_front(
        {Kind::Frame, here ? source.pointerX : 0, here ? source.pointerY : 0});
    Print("streaming " + std::to_string(stream.index));
    pw_stream_trigger_process(stream.stream);
  } else if (state != PW_STREAM_STATE_STREAMING) {
    // The next reader gets a first picture and a "streaming" line again. What is pending stays
    // queued.
    stream.streaming = false;
  }
}

void OnParamChanged(void* data, std::uint32_t id, const spa_pod* param) {
  auto& stream = *static_cast<Stream*>(data);
  // A null format means that it was taken back, and then there are no buffers to describe.
  if (id != SPA_PARAM_Format || param == nullptr) {
    return;
  }
  const int stride = stream.width * 4;
  std::uint8_t bytes[1024];
  // The pods built below lie in `bytes`, which must therefore last until pw_stream_update_params
  // has been called.
  spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof(bytes));
  const spa_pod* params[3];
  // Four buffers, or 2 to 16 if the reader wishes, each one block of shared memory. At 640 x 480
  // the stride is 2560 bytes and the size 1228800.
  params[0] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamBuffers, SPA_PARAM_Buffers, SPA_PARAM_BUFFERS_buffers,
      SPA_POD_CHOICE_RANGE_Int(4, 2, 16), SPA_PARAM_BUFFERS_blocks, SPA_POD_Int(1),
      SPA_PARAM_BUFFERS_size, SPA_POD_Int(stride * stream.height), SPA_PARAM_BUFFERS_stride,
      SPA_POD_Int(stride), SPA_PARAM_BUFFERS_dataType,
      SPA_POD_CHOICE_FLAGS_Int(1 << SPA_DATA_MemFd)));
  params[1] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Header), SPA_PARAM_META_size,
      SPA_POD_Int(static_cast<int>(sizeof(spa_meta_header)))));
  params[2] = static_cast<const spa_pod*>(spa_pod_builder_add_object(
      &builder, SPA_TYPE_OBJECT_ParamMeta, SPA_PARAM_Meta, SPA_PARAM_META_type,
      SPA_POD_Id(SPA_META_Cursor), SPA_PARAM_META_size,
      SPA_POD_Int(static_cast<int>(sizeof(spa_meta_cursor) + sizeof(spa_meta_bitmap) +
                                   kCursorBitmap * kCursorBitmap * 4))));
  // The cursor comes last in the array, so passing 2 leaves it out; OnProcess then finds no cursor
  // metadata to fill.
  pw_stream_update_params(stream.stream, params, stream.source->cursorMeta ? 3 : 2);
}

const pw_stream_events kStreamEvents = [] {
  pw_stream_events events{};
  events.version = PW_VERSION_STREAM_EVENTS;
  events.state_changed = OnStateChanged;
  events.param_changed = OnParamChanged;
  events.process = OnProcess;
  return events;
}();

void OnTick(void* data, std::uint64_t);

// Sends a changed picture on every stream `fps` times a second from now on; 0 stops.
void SetChanging(Source& source, int fps) {
  pw_loop* loop = pw_main_loop_get_loop(source.loop);
  if (source.ticker == nullptr) {
    source.ticker = pw_loop_add_timer(loop, OnTick, &source);
  }
  // The same span serves for the first tick and the repeats: 25 a second gives 40000000 ns, or 40
  // ms. A span of zero disarms the timer.
  timespec interval{0, fps > 0 ? 1000000000L / fps : 0};
  pw_loop_update_timer(loop, source.ticker, &interval, &interval, false);
}

void RunCommand(Source& source, const std::string& line) {
  std::istringstream words(line);
  std::string command;
  int index = -1;
  Action action;
  // For "changing" the number is the rate, for the other commands the stream.
  words >> command >> index;
  if (command == "changing" && words && index >= 0) {
    SetChanging(source, index);
    return;
  }
  if (command != "picture") {
    words >> action.x >> action.y;
  }
  // A missing or unreadable number leaves `words` failed. The range check also guards the index
  // into `streams` at the end of this function.
  if (!words || index < 0 || index >= static_cast<int>(source.streams.size())) {
    std::fprintf(stderr, "screen_cast_test_source: bad command: %s\n", line.c_str());
    return;
  }
  if (command == "frame") {
    action.kind = Kind::Frame;
  } else if (command == "picture") {
    action.kind = Kind::Picture;
  } else if (command == "move") {
    action.kind = Kind::Move;
  } else if (command == "corrupt") {
    action.kind = Kind::Corrupt;
  } else if (command == "corruptchunk") {
    action.kind = Kind::CorruptChunk;
  } else {
    std::fprintf(stderr, "screen_cast_test_source: unknown command: %s\n", line.c_str());
    return;
  }
  Send(*source.streams[index], action);
}

void OnRetry(void* data, std::uint64_t) {
  auto& stream = *static_cast<Stream*>(data);
  // The stream may have stopped or been emptied since the timer was set. If the buffers are still
  // out, OnProcess sets it again.
  if (stream.streaming && !stream.pending.empty()) {
    pw_stream_trigger_process(stream.stream);
  }
}

void OnInput(void* data, int fd, std::uint32_t) {
  auto& source = *static_cast<Source*>(data);
  char bytes[4096];
  const ssize_t got = read(fd, bytes, sizeof(bytes));
  // The end of the input ends the program, which is how ScreenCastDesktop stops it. An unfinished
  // last line is not run.
  if (got <= 0) {
    pw_main_loop_quit(source.loop);
    return;
  }
  source.input.append(bytes, static_cast<std::size_t>(got));
  // One read may bring several commands or part of one: "move 0 1" followed by "0 20\n" runs once,
  // as "move 0 10 20".
  for (std::size_t end = source.input.find('\n'); end != std::string::npos;
       end = source.input.find('\n')) {
    RunCommand(source, source.input.substr(0, end));
    source.input.erase(0, end + 1);
  }
}

void OnTick(void* data, std::uint64_t) {
  auto& source = *static_cast<Source*>(data);
  ++source.generation;
  for (const auto& stream : source.streams) {
    const bool here = source.pointerStream == stream->index;
    // Skips a stream that still has work, so that ticks do not pile up frames while its reader is
    // slow or absent. The one that waits shows the generation of the moment it is filled.
    if (stream->pending.empty()) {
      Send(*stream, {Kind::Frame, here ? source.pointerX : 0, here ? source.pointerY : 0});
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  Source source;
  int fps = 0;
  std::vector<std::pair<int, int>> sizes;
  for (int k = 1; k < argc; ++k) {
    const std::string argument = argv[k];
    int width = 0;
    int height = 0;
    if (argument == "--no-cursor-meta") {
      source.cursorMeta = false;
    } else if (argument == "--changing" && k + 1 < argc) {
      fps = std::atoi(argv[++k]);
    } else if (std::sscanf(argument.c_str(), "%dx%d", &width, &height) == 2 && width > 0 &&
               height > 0 && width <= 2048 && height <= 1024) {
      // The limits are those of CastPictureRgb: 8 bits of x in red and 3 in blue make 2048
      // columns, 8 bits of y in green and 2 in blue make 1024 rows, and 2 bits hold the stream,
      // hence four at most.
      sizes.emplace_back(width, height);
    } else {
      std::fprintf(stderr,
                   "usage: screen_cast_test_source [--no-cursor-meta] [--changing FPS] "
                   "WIDTHxHEIGHT...\n");
      return 2;
    }
  }
  if (sizes.empty() || sizes.size() > 4) {
    std::fprintf(stderr, "screen_cast_test_source: one to four streams\n");
    return 2;
  }
  pw_init(&argc, &argv);
  source.loop = pw_main_loop_new(nullptr);
  pw_loop* loop = pw_main_loop_get_loop(source.loop);
  pw_context* context = pw_context_new(loop, nullptr, 0);
  // With no remote named, the environment decides which daemon this is; ScreenCastDesktop sets it
  // for its own.
  source.core = pw_context_connect(context, nullptr, 0);
  if (source.core == nullptr) {
    std::fprintf(stderr, "screen_cast_test_source: no PipeWire daemon\n");
    return 1;
  }
  source.registry = pw_core_get_registry(source.core, PW_VERSION_REGISTRY, 0);
  // Listening before the loop runs means that no object's event is missed.
  pw_registry_add_listener(source.registry, &source.registryListener, &kRegistryEvents, &source);
  source.pointerX = sizes[0].first / 2;
  source.pointerY = sizes[0].second / 2;

  for (std::size_t k = 0; k < sizes.size(); ++k) {
    auto stream = std::make_unique<Stream>();
    stream->source = &source;
    stream->index = static_cast<int>(k);
    stream->width = sizes[k].first;
    stream->height = sizes[k].second;
    const std::string name = "velmora-test-monitor-" + std::to_string(k);
    stream->stream = pw_stream_new(source.core, name.c_str(),
                                   pw_properties_new(PW_KEY_MEDIA_CLASS, "Video/Source",
                                                     PW_KEY_NODE_NAME, name.c_str(), nullptr));
    // The listener comes before the connection, so that the first state changes, which bring the
    // node id, are seen.
    pw_stream_add_listener(stream->stream, &stream->listener, &kStreamEvents, stream.get());
    stream->retry = pw_loop_add_timer(loop, OnRetry, stream.get());
    std::uint8_t bytes[1024];
    spa_pod_builder builder = SPA_POD_BUILDER_INIT(bytes, sizeof(bytes));
    spa_rectangle size{static_cast<std::uint32_t>(stream->width),
                       static_cast<std::uint32_t>(stream->height)};
    // A rate of 0/1 means a variable one: buffers go out when there is something to send.
    spa_fraction rate{0, 1};
    const spa_pod* params[] = {static_cast<const spa_pod*>(spa_pod_builder_add_object(
        &builder, SPA_TYPE_OBJECT_Format, SPA_PARAM_EnumFormat, SPA_FORMAT_mediaType,
        SPA_POD_Id(SPA_MEDIA_TYPE_video), SPA_FORMAT_mediaSubtype,
        SPA_POD_Id(SPA_MEDIA_SUBTYPE_raw), SPA_FORMAT_VIDEO_format,
        SPA_POD_Id(SPA_VIDEO_FORMAT_BGRx), SPA_FORMAT_VIDEO_size, SPA_POD_Rectangle(&size),
        SPA_FORMAT_VIDEO_framerate, SPA_POD_Fraction(&rate)))};
    // As a driver the stream starts its own cycles, which pw_stream_trigger_process relies on.
    // MAP_BUFFERS gives `plane.data` an address to write the picture to. Without the autoconnect
    // flag, the links come from TryLinks.
    pw_stream_connect(
        stream->stream, PW_DIRECTION_OUTPUT, PW_ID_ANY,
        static_cast<pw_stream_flags>(PW_STREAM_FLAG_DRIVER | PW_STREAM_FLAG_MAP_BUFFERS), params,
        1);
    source.streams.push_back(std::move(stream));
  }
  pw_loop_add_io(loop, STDIN_FILENO, SPA_IO_IN | SPA_IO_HUP, false, OnInput, &source);
  if (fps > 0) {
    SetChanging(source, fps);
  }
  pw_main_loop_run(source.loop);

  // What depends on the connection is taken down first, then the connection, the context and the
  // loop. The Stream and Reader objects themselves last until main() returns, so callbacks during
  // the teardown still find them.
  for (pw_proxy* link : source.links) {
    pw_proxy_destroy(link);
  }
  for (auto& [id, reader] : source.readers) {
    spa_hook_remove(&reader->listener);
    pw_proxy_destroy(reader->proxy);
  }
  for (const auto& stream : source.streams) {
    pw_stream_destroy(stream->stream);
  }
  spa_hook_remove(&source.registryListener);
  pw_proxy_destroy(reinterpret_cast<pw_proxy*>(source.registry));
  pw_core_disconnect(source.core);
  pw_context_destroy(context);
  pw_main_loop_destroy(source.loop);
  pw_deinit();
  return 0;
}
