/*
 * Puts the merger's questions to the user through message boxes and the shell's file dialogs. Both
 * pickers run ChooseFile and differ only in the dialog class and the settings they pass. Texts
 * turn into UTF-16 on the way in, and the chosen path returns as UTF-8.
 */
#include "merger/win32/merger_user.h"

#include <shobjidl.h>

#include "merger/win32/window_text.h"
#include "winui/com_pointer.h"

namespace quorlin {
namespace {

using lumen::ComPointer;

// An empty title or extension leaves the dialog's own in place. The views are not copied, so their
// texts must last until ChooseFile returns.
struct ChooserSettings {
  FileFilter filter;
  FILEOPENDIALOGOPTIONS options;
  std::string_view title;
  std::string_view defaultExtension;
};

// Shows a common item dialog of `kind` (open or save) and gives the chosen file's full path, or
// empty when the user cancels or the dialog cannot be shown.
template <class Dialog>
std::string ChooseFile(REFCLSID kind, HWND owner, const ChooserSettings& settings) {
  ComPointer<Dialog> dialog;
  if (FAILED(CoCreateInstance(kind, nullptr, CLSCTX_INPROC_SERVER, __uuidof(Dialog),
                              reinterpret_cast<void**>(dialog.Out()))))
    return {};
  // The dialog's default options are read first and the new ones added to them, since SetOptions
  // replaces the whole set.
  FILEOPENDIALOGOPTIONS options = 0;
  if (FAILED(dialog->GetOptions(&options)) ||
      FAILED(dialog->SetOptions(options | settings.options)))
    return {};
  // The filter entry holds bare pointers, so both converted strings need names that outlive the
  // SetFileTypes call.
  const std::wstring description = lumen::WideFromUtf8(settings.filter.description);
  const std::wstring pattern = lumen::WideFromUtf8(settings.filter.pattern);
  const COMDLG_FILTERSPEC type{description.c_str(), pattern.c_str()};
  if (FAILED(dialog->SetFileTypes(1, &type)))
    return {};
  if (!settings.title.empty() &&
      FAILED(dialog->SetTitle(lumen::WideFromUtf8(settings.title).c_str())))
    return {};
  if (!settings.defaultExtension.empty() &&
      FAILED(dialog->SetDefaultExtension(lumen::WideFromUtf8(settings.defaultExtension).c_str())))
    return {};
  // Show blocks until the dialog closes and reports a cancel as a failure code, so a cancel leaves
  // here too.
  if (FAILED(dialog->Show(owner)))
    return {};
  ComPointer<IShellItem> item;
  if (FAILED(dialog->GetResult(item.Out())))
    return {};
  PWSTR path = nullptr;
  if (FAILED(item->GetDisplayName(SIGDN_FILESYSPATH, &path)))
    return {};
  // The path is the caller's to free with CoTaskMemFree, so it is copied out before that.
  std::string chosen = lumen::Utf8FromWide(path);
  CoTaskMemFree(path);
  return chosen;
}

}  // namespace

Answer DesktopMergerUser::ShowMessage(std::string_view text, MessageButtons buttons) {
  const UINT type = (buttons == MessageButtons::Ok ? MB_OK : MB_YESNO) | MB_ICONQUESTION;
  switch (MessageBoxW(owner_, lumen::WideFromUtf8(text).c_str(),
                      lumen::WideFromUtf8(kMessageTitle).c_str(), type)) {
    case IDYES:
      return Answer::Yes;
    case IDNO:
      return Answer::No;
    default:
      // Reached by the OK button and also when the box could not be shown (result 0): a yes-or-no
      // question then counts as No, so nothing goes ahead without a clear Yes.
      return buttons == MessageButtons::Ok ? Answer::Ok : Answer::No;
  }
}

std::string DesktopMergerUser::PickOpenFile(const FileFilter& filter) {
  return ChooseFile<IFileOpenDialog>(
      CLSID_FileOpenDialog, owner_,
      {filter, FOS_FILEMUSTEXIST | FOS_PATHMUSTEXIST | FOS_FORCEFILESYSTEM, {}, {}});
}

std::string DesktopMergerUser::PickOutputFile() {
  return ChooseFile<IFileSaveDialog>(
      CLSID_FileSaveDialog, owner_,
      {OpenFileFilter(FileListKind::Css), FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM,
       kOutputChooserTitle, kOutputDefaultExtension});
}

}  // namespace quorlin
