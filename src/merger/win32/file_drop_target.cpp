/*
 * Answers OLE's drag calls for a file list. DragEnter reads the paths and asks offers_, keeping
 * the verdict in taken_; DragOver answers from that flag alone, without reading the data again;
 * DragLeave clears it, and Drop reads and asks afresh before it hands the paths to drop_. The
 * object counts its own references and deletes itself with the last one, so it has to live on the
 * heap.
 */
#include "merger/win32/file_drop_target.h"

#include <shellapi.h>

#include <exception>
#include <utility>

#include "files/wide_text.h"

namespace quorlin {

FileDropTarget* FileDropTarget::Create(std::function<bool(const Paths&)> offers,
                                       std::function<void(const Paths&)> drop) {
  return new FileDropTarget(std::move(offers), std::move(drop));
}

HRESULT FileDropTarget::QueryInterface(REFIID id, void** object) {
  if (object == nullptr)
    return E_POINTER;
  if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG FileDropTarget::AddRef() {
  return ++references_;
}

ULONG FileDropTarget::Release() {
  // The count starts at 1 for the creator: one AddRef and two Release calls take it 1, 2, 1, 0.
  // The result is kept in a local because references_ is gone after the delete.
  const ULONG left = --references_;
  if (left == 0)
    delete this;
  return left;
}

DWORD FileDropTarget::Effect(DWORD allowed) const {
  // The source's mask decides among the effects: copy and move together (1 | 2) give copy, link
  // alone gives link, and move alone gives none.
  if (!taken_)
    return DROPEFFECT_NONE;
  // The files are only named in the list: nothing is moved.
  if (allowed & DROPEFFECT_COPY)
    return DROPEFFECT_COPY;
  if (allowed & DROPEFFECT_LINK)
    return DROPEFFECT_LINK;
  return DROPEFFECT_NONE;
}

HRESULT FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  if (effect == nullptr)
    return E_INVALIDARG;
  // No exception may cross into OLE's drag loop: a drag that cannot be read is refused.
  try {
    const Paths paths = DroppedPaths(data);
    taken_ = !paths.empty() && offers_(paths);
  } catch (const std::exception&) {
    taken_ = false;
  }
  *effect = Effect(*effect);
  return S_OK;
}

HRESULT FileDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  if (effect == nullptr)
    return E_INVALIDARG;
  *effect = Effect(*effect);
  return S_OK;
}

HRESULT FileDropTarget::DragLeave() {
  taken_ = false;
  return S_OK;
}

HRESULT FileDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  if (effect == nullptr)
    return E_INVALIDARG;
  // The parameter carries the source's mask in and the answer out, so the mask is saved first.
  // With none written at once, an exception while reading or asking leaves none as the answer.
  const DWORD allowed = *effect;
  *effect = DROPEFFECT_NONE;
  try {
    // The data are read again: a drop may come without a DragEnter before it.
    const Paths paths = DroppedPaths(data);
    taken_ = !paths.empty() && offers_(paths);
    *effect = Effect(allowed);
    if (*effect != DROPEFFECT_NONE)
      drop_(paths);
  } catch (const std::exception&) {
    taken_ = false;
    return E_OUTOFMEMORY;
  }
  taken_ = false;
  return S_OK;
}

FileDropTarget::Paths DroppedPaths(IDataObject* data) {
  FileDropTarget::Paths paths;
  if (data == nullptr)
    return paths;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  // A failed call returns before the guard below exists, so only a medium that was filled is
  // released.
  if (FAILED(data->GetData(&format, &medium)))
    return paths;
  // Released also when running out of memory while the paths are copied.
  struct Release {
    STGMEDIUM& medium;
    ~Release() { ReleaseStgMedium(&medium); }
  } release{medium};
  if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal != nullptr) {
    auto* drop = static_cast<HDROP>(medium.hGlobal);
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // Without a buffer the call gives the length without its NUL: for C:\a.css that is 8, the
      // buffer gets 9 units, and the resize cuts the NUL off again.
      std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
      path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
      paths.push_back(lumen::Utf8FromWide(path));
    }
  }
  return paths;
}

}  // namespace quorlin
