// Velmora's file-system helper as the shared test helpers reach it (support/file_faults.h).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "markup/file_system.h"
#include "support/file_faults.h"

namespace lumen_test {

// Chosen by the type velmora::FileStep, so that a template that knows only this type reaches the
// matching functions and result types. Each function passes its arguments straight on and returns
// the result unchanged; no state is kept here.
template <>
struct FileSystemOf<velmora::FileStep> {
  using FileStep = velmora::FileStep;
  using ReadOutcome = velmora::ReadOutcome;
  using SaveOutcome = velmora::SaveOutcome;
  using PathKind = velmora::PathKind;

  static void SetFileFaultHook(velmora::FileFaultHook hook) {
    // The hook arrives by value and is moved on, so this wrapper holds no copy.
    velmora::SetFileFaultHook(std::move(hook));
  }
  static ReadOutcome ReadWholeFile(const std::string& path, std::string& content) {
    return velmora::ReadWholeFile(path, content);
  }
  static SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    return velmora::ReplaceFileAtomically(path, bytes);
  }
  static PathKind KindOfPath(const std::string& path) { return velmora::KindOfPath(path); }
  static bool CreateOneFolder(const std::string& path) { return velmora::CreateOneFolder(path); }
};

}  // namespace lumen_test
