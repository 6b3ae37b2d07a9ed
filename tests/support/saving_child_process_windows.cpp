#include <windows.h>

#include "support/saving_child_process.h"
#include "support/utf8_path.h"

namespace lumen_test {
namespace {

// The exit code that the killer gives the child, which the child never gives itself.
constexpr UINT kKilled = 0xDEAD;

// `argument` as one argument of a command line. Paths hold no double quotes, and the ones here do
// not end in a backslash, so that quotes around them suffice.
std::wstring Quoted(const std::string& argument) {
  return L"\"" + FileSystemPath(argument).wstring() + L"\"";
}

}  // namespace

struct SavingChild::Process {
  HANDLE process = nullptr;
  // The read end of the pipe that is the child's standard output.
  HANDLE reports = nullptr;
};

SavingChild::SavingChild(const std::string& program, const std::string& path,
                         const std::vector<std::string>& versionFiles)
    : process_(std::make_unique<Process>()) {
  std::wstring commandLine = Quoted(program) + L" " + Quoted(path);
  for (const std::string& file : versionFiles)
    commandLine += L" " + Quoted(file);
  SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE childOutput = nullptr;
  if (!CreatePipe(&process_->reports, &childOutput, &inherited, 0))
    return;
  SetHandleInformation(process_->reports, HANDLE_FLAG_INHERIT, 0);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = childOutput;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION started{};
  const std::wstring programPath = FileSystemPath(program).wstring();
  if (CreateProcessW(programPath.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                     nullptr, &startup, &started)) {
    CloseHandle(started.hThread);
    process_->process = started.hProcess;
  }
  CloseHandle(childOutput);
  started_ = process_->process != nullptr && NextReport() == 'r';
}

SavingChild::~SavingChild() {
  if (process_->process != nullptr)
    Kill();
  if (process_->reports != nullptr)
    CloseHandle(process_->reports);
}

bool SavingChild::WaitForSaves(int count) {
  for (int i = 0; i < count; ++i) {
    if (NextReport() != 's')
      return false;
  }
  return true;
}

bool SavingChild::Kill() {
  TerminateProcess(process_->process, kKilled);
  WaitForSingleObject(process_->process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process_->process, &code);
  CloseHandle(process_->process);
  process_->process = nullptr;
  return code == kKilled;
}

char SavingChild::NextReport() {
  char byte = 0;
  DWORD read = 0;
  return ReadFile(process_->reports, &byte, 1, &read, nullptr) && read == 1 ? byte : '\0';
}

}  // namespace lumen_test
