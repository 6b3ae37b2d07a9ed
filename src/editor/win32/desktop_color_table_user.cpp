/*
 * Talks to the user for the storage commands through modal Win32 boxes and the shell's item
 * dialogs. Texts come in the code page and are widened for each call, and a chosen path goes back
 * as UTF-8. Both choosers go the same way: create the COM object, add options to its own, set the
 * filters, then let RunChooser show it and read the result. COM must already be initialised on the
 * calling thread.
 */
#include "editor/win32/desktop_color_table_user.h"

#include <shobjidl.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "editor/win32/window_text.h"
#include "editor/window_texts.h"
#include "winui/com_pointer.h"

namespace velmora {

namespace {

using lumen::ComPointer;

// Offers `filters`, the first one selected at first.
template <std::size_t Count>
void SetFilters(IFileDialog& chooser, const std::array<FileFilter, Count>& filters) {
  // The filter specs hold bare pointers into these strings, so both arrays must stay filled and
  // unmoved until SetFileTypes returns.
  std::array<std::wstring, Count> descriptions;
  std::array<std::wstring, Count> patterns;
  std::array<COMDLG_FILTERSPEC, Count> specs;
  for (std::size_t i = 0; i < Count; ++i) {
    descriptions[i] = lumen::WideFromCodePage(filters[i].description);
    patterns[i] = lumen::WideFromCodePage(filters[i].pattern);
    specs[i] = {descriptions[i].c_str(), patterns[i].c_str()};
  }
  chooser.SetFileTypes(static_cast<UINT>(Count), specs.data());
  chooser.SetFileTypeIndex(1);
}

// Gives the chosen file's path, or nothing at the first step that fails, so callers cannot tell a
// cancel from an error.
std::optional<std::string> RunChooser(IFileDialog& chooser, HWND owner) {
  if (FAILED(chooser.Show(owner))) {
    return std::nullopt;  // cancelled, or the chooser could not open
  }
  ComPointer<IShellItem> item;
  if (FAILED(chooser.GetResult(item.Out())) || !item) {
    return std::nullopt;
  }
  PWSTR path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) {
    return std::nullopt;
  }
  std::string chosen = lumen::Utf8FromWide(path);
  // The shell allocated the path, so it is released here once the UTF-8 copy exists.
  CoTaskMemFree(path);
  return chosen;
}

}  // namespace

void DesktopColorTableUser::ShowMessage(const std::string& text) {
  MessageBoxW(owner_, lumen::WideFromCodePage(text).c_str(),
              lumen::WideFromCodePage(kProgramTitle).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

ColorTableUser::Answer DesktopColorTableUser::Ask(const std::string& question, bool withCancel) {
  const int answer = MessageBoxW(owner_, lumen::WideFromCodePage(question).c_str(),
                                 lumen::WideFromCodePage(kProgramTitle).c_str(),
                                 (withCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
  switch (answer) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    // A box that could not open answers 0 and lands here too: it counts as Cancel where that was
    // offered, else as No.
    default:
      return withCancel ? Answer::Cancel : Answer::No;
  }
}

std::optional<std::string> DesktopColorTableUser::ChooseImportFile() {
  ComPointer<IFileOpenDialog> chooser;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(chooser.Out())))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  chooser->GetOptions(&options);
  chooser->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST);
  chooser->SetFileName(lumen::WideFromCodePage(kImportInitialFileName).c_str());
  SetFilters(*chooser, kImportFilters);
  return RunChooser(*chooser, owner_);
}

std::optional<ExportChoice> DesktopColorTableUser::ChooseExportFile() {
  ComPointer<IFileSaveDialog> chooser;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_PPV_ARGS(chooser.Out())))) {
    return std::nullopt;
  }
  FILEOPENDIALOGOPTIONS options = 0;
  chooser->GetOptions(&options);
  // Replacing an existing file is confirmed first.
  chooser->SetOptions(options | FOS_FORCEFILESYSTEM | FOS_OVERWRITEPROMPT | FOS_PATHMUSTEXIST);
  chooser->SetTitle(L"Export as");
  // The chooser follows the selected filter's extension once a default one is set.
  chooser->SetDefaultExtension(L"xml");
  SetFilters(*chooser, kExportFilters);
  std::optional<std::string> path = RunChooser(*chooser, owner_);
  if (!path) {
    return std::nullopt;
  }
  UINT filter = 1;
  chooser->GetFileTypeIndex(&filter);
  // The chooser counts filters from 1 and the array from 0, so the second filter gives index 1; a
  // number out of range falls back to the first. The cast needs kExportFilters in PaletteFormat's
  // order.
  const std::size_t index = filter >= 1 && filter <= kExportFilters.size() ? filter - 1 : 0;
  return ExportChoice{std::move(*path), static_cast<PaletteFormat>(index)};
}

}  // namespace velmora
