// A dialog template resource (DLGTEMPLATEEX) of the test program as its bytes give it, so that
// tests hold a program's templates against the tables that its windows follow.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace lumen_test {

// A rectangle in dialog units: left, top, width, height.
struct TemplateUnitsRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct TemplateItem {
  DWORD style = 0;
  DWORD exStyle = 0;
  TemplateUnitsRect rect;
  int id = 0;
  // The class: a name, or the predefined class's number (0x80 button, 0x81 edit, 0x83 list box).
  std::wstring className;
  WORD classNumber = 0;
  std::wstring text;
};

struct DialogResource {
  DWORD style = 0;
  DWORD exStyle = 0;
  TemplateUnitsRect rect;
  std::wstring caption;
  // The font, with DS_SETFONT.
  WORD pointSize = 0;
  std::wstring typeface;
  std::vector<TemplateItem> items;
};

class TemplateReader {
 public:
  explicit TemplateReader(const BYTE* bytes) : at_(bytes), start_(bytes) {}

  template <class Value>
  Value Read() {
    Value value;
    std::memcpy(&value, at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  std::wstring ReadText() {
    std::wstring text;
    for (wchar_t unit = Read<wchar_t>(); unit != L'\0'; unit = Read<wchar_t>())
      text.push_back(unit);
    return text;
  }
  // A name or a number: 0xFFFF announces a number, 0 nothing.
  void ReadNameOrNumber(std::wstring& name, WORD& number) {
    const WORD first = Read<WORD>();
    if (first == 0xFFFF) {
      number = Read<WORD>();
    } else if (first != 0) {
      name.push_back(static_cast<wchar_t>(first));
      name += ReadText();
    }
  }
  TemplateUnitsRect ReadRect() {
    const short x = Read<short>();
    const short y = Read<short>();
    const short width = Read<short>();
    const short height = Read<short>();
    return {x, y, width, height};
  }
  void AlignToDword() {
    while ((at_ - start_) % 4 != 0)
      ++at_;
  }

 private:
  const BYTE* at_;
  const BYTE* start_;
};

// Dialog template `id` of the test program; empty when it has none.
inline DialogResource ReadDialogResource(int id) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5));  // RT_DIALOG
  if (found == nullptr)
    return {};
  TemplateReader reader(static_cast<const BYTE*>(LockResource(LoadResource(module, found))));
  DialogResource dialog;
  EXPECT_EQ(reader.Read<WORD>(), 1);       // version
  EXPECT_EQ(reader.Read<WORD>(), 0xFFFF);  // the extended form
  reader.Read<DWORD>();                    // help id
  dialog.exStyle = reader.Read<DWORD>();
  dialog.style = reader.Read<DWORD>();
  const WORD count = reader.Read<WORD>();
  dialog.rect = reader.ReadRect();
  std::wstring name;
  WORD number = 0;
  reader.ReadNameOrNumber(name, number);  // menu
  reader.ReadNameOrNumber(name, number);  // window class
  dialog.caption = reader.ReadText();
  if (dialog.style & DS_SETFONT) {
    dialog.pointSize = reader.Read<WORD>();
    reader.Read<WORD>();  // weight
    reader.Read<BYTE>();  // italic
    reader.Read<BYTE>();  // character set
    dialog.typeface = reader.ReadText();
  }
  for (WORD i = 0; i < count; ++i) {
    reader.AlignToDword();
    TemplateItem item;
    reader.Read<DWORD>();  // help id
    item.exStyle = reader.Read<DWORD>();
    item.style = reader.Read<DWORD>();
    item.rect = reader.ReadRect();
    item.id = static_cast<int>(reader.Read<DWORD>());
    reader.ReadNameOrNumber(item.className, item.classNumber);
    WORD textNumber = 0;
    reader.ReadNameOrNumber(item.text, textNumber);
    const WORD extra = reader.Read<WORD>();
    for (WORD byte = 0; byte < extra; ++byte)
      reader.Read<BYTE>();
    dialog.items.push_back(item);
  }
  return dialog;
}

// 8 points of "MS Shell Dlg" with the shell-font flag (DS_SHELLFONT), which Windows takes as
// its shell font ("MS Shell Dlg 2": Tahoma or Segoe UI).
inline void ExpectShellFont(const DialogResource& dialog) {
  EXPECT_EQ(dialog.style & DS_SHELLFONT, DWORD{DS_SHELLFONT});
  EXPECT_EQ(dialog.pointSize, 8);
  EXPECT_EQ(dialog.typeface, L"MS Shell Dlg");
}

}  // namespace lumen_test
