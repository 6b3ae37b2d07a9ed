#include "editor/win32/desktop_color_table_user.h"

#include <shobjidl.h>

#include "editor/win32/window_text.h"
#include "editor/window_texts.h"

namespace velmora {

namespace {

// Releases a COM interface when it goes.
template <typename Interface>
class ComPointer {
 public:
  ComPointer() = default;
  ~ComPointer() {
    if (pointer_ != nullptr) {
      pointer_->Release();
    }
  }
  ComPointer(const ComPointer&) = delete;
  ComPointer& operator=(const ComPointer&) = delete;
  Interface* operator->() const { return pointer_; }
  Interface** Out() { return &pointer_; }
  explicit operator bool() const { return pointer_ != nullptr; }

 private:
  Interface* pointer_ = nullptr;
};

std::optional<std::string> RunChooser(IFileDialog& chooser, HWND owner) {
  const std::wstring filterName = WideFromCodePage(kColorTableFilterName);
  const std::wstring filterPattern = WideFromCodePage(kColorTableFilterPattern);
  const COMDLG_FILTERSPEC filter{filterName.c_str(), filterPattern.c_str()};
  chooser.SetFileTypes(1, &filter);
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
  std::string chosen = Utf8FromWide(path);
  CoTaskMemFree(path);
  return chosen;
}

}  // namespace

void DesktopColorTableUser::ShowMessage(const std::string& text) {
  MessageBoxW(owner_, WideFromCodePage(text).c_str(), WideFromCodePage(kProgramTitle).c_str(),
              MB_OK | MB_ICONEXCLAMATION);
}

ColorTableUser::Answer DesktopColorTableUser::Ask(const std::string& question, bool withCancel) {
  const int answer = MessageBoxW(owner_, WideFromCodePage(question).c_str(),
                                 WideFromCodePage(kProgramTitle).c_str(),
                                 (withCancel ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
  switch (answer) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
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
  chooser->SetFileName(WideFromCodePage(kImportInitialFileName).c_str());
  return RunChooser(*chooser.operator->(), owner_);
}

std::optional<std::string> DesktopColorTableUser::ChooseExportFile() {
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
  chooser->SetDefaultExtension(L"xml");
  return RunChooser(*chooser.operator->(), owner_);
}

}  // namespace velmora
