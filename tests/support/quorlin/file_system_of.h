// Quorlin's file-system helper as the shared test helpers reach it (support/file_faults.h).
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "cssmerge/file_system.h"
#include "support/file_faults.h"

namespace lumen_test {

// Gathers the types and functions under the names that the shared tests use through TypeParam, so
// that one test body serves different helpers.
template <>
struct FileSystemOf<quorlin::FileStep> {
  using FileStep = quorlin::FileStep;
  using ReadOutcome = quorlin::ReadOutcome;
  using SaveOutcome = quorlin::SaveOutcome;
  using PathKind = quorlin::PathKind;

  // Takes the hook by value and moves it on, which spares a copy of what it captured.
  static void SetFileFaultHook(quorlin::FileFaultHook hook) {
    quorlin::SetFileFaultHook(std::move(hook));
  }
  // Like the functions below, passes arguments and result through unchanged, so that the tests
  // judge the helper itself.
  static ReadOutcome ReadWholeFile(const std::string& path, std::string& content) {
    return quorlin::ReadWholeFile(path, content);
  }
  static SaveOutcome ReplaceFileAtomically(const std::string& path, std::string_view bytes) {
    return quorlin::ReplaceFileAtomically(path, bytes);
  }
  static PathKind KindOfPath(const std::string& path) { return quorlin::KindOfPath(path); }
  static bool CreateOneFolder(const std::string& path) { return quorlin::CreateOneFolder(path); }
};

}  // namespace lumen_test
