// Micro-benchmarks of Velmora's colour-table file: writing and reading it whole, and the markup
// formatting and parsing underneath.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_inputs.h"
#include "colortable/color_table_file.h"
#include "markup/markup_document.h"

namespace {

// Builds the tree directly from the table, without any file, so that the two markup benchmarks
// leave file access out. Each element is filled before it is moved into its parent, as the local
// object must not be relied on afterwards. Element names count from one: table[0] becomes
// "Color1".
velmora::MarkupDocument DocumentOf(const velmora::ColorTable& table) {
  velmora::MarkupDocument document;
  document.root = velmora::MarkupElement("PlumvantorColorListXML");
  document.root.AppendAttribute({"Version", "1.0"});
  velmora::MarkupElement list("ColorList");
  for (std::size_t i = 0; i < table.size(); ++i) {
    velmora::MarkupElement element("Color" + std::to_string(i + 1));
    element.AppendAttribute({"Name", table[i].name});
    element.AppendAttribute({"Color", velmora::FormatColor(table[i].color)});
    list.AppendChild(std::move(element));
  }
  document.root.AppendChild(std::move(list));
  return document;
}

// Written to a file in memory, so that the disk does not count.
void BM_WriteColorTableFile(benchmark::State& state) {
  const velmora::ColorTable table = bench::ColorTableOf(static_cast<std::size_t>(state.range(0)));
  const bench::ScratchFolder folder;
  for (auto _ : state) {
    // Every iteration writes to the same path, so from the second on the file already exists.
    if (!velmora::WriteColorTableFile(folder / "color.xml", table))
      state.SkipWithError("cannot write");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// If the cost is linear, the larger table takes about 671 times as long (100000 / 149) and the
// items per second stay level.
BENCHMARK(BM_WriteColorTableFile)->Arg(149)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ReadColorTableFile(benchmark::State& state) {
  const velmora::ColorTable table = bench::ColorTableOf(static_cast<std::size_t>(state.range(0)));
  const bench::ScratchFolder folder;
  velmora::WriteColorTableFile(folder / "color.xml", table);
  for (auto _ : state) {
    // A new table each time keeps entries of earlier iterations out; making and freeing it is part
    // of the timed span.
    velmora::ColorTable read;
    if (velmora::ReadColorTableFile(folder / "color.xml", read) !=
        velmora::ReadColorTableResult::Read)
      state.SkipWithError("cannot read");
    benchmark::DoNotOptimize(read.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadColorTableFile)->Arg(149)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FormatMarkup(benchmark::State& state) {
  const velmora::MarkupDocument document =
      DocumentOf(bench::ColorTableOf(static_cast<std::size_t>(state.range(0))));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = velmora::FormatMarkupDocument(document);
    // The size is known only once the text exists; the document never changes, so the last value
    // holds for every iteration.
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FormatMarkup)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseMarkup(benchmark::State& state) {
  // Formatted once, ahead of the loop, so that only parsing is timed and the throughput counts
  // bytes of input.
  const std::string text = velmora::FormatMarkupDocument(
      DocumentOf(bench::ColorTableOf(static_cast<std::size_t>(state.range(0)))));
  for (auto _ : state) {
    velmora::MarkupDocument document;
    velmora::ParseMarkupDocument(text, document);
    benchmark::DoNotOptimize(document.root.children.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMarkup)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, which runs what the BENCHMARK lines registered during static initialisation, so a
// new benchmark needs only its own such line.
BENCHMARK_MAIN();
