// The OLE drop target of a file list: it reads the paths of the files that a drag carries
// (CF_HDROP) and lets its owner decide, before the drop, whether the list takes the drag, so that
// the pointer shows a refusal over a list that would take none of them.
#pragma once

#include <windows.h>

#include <oleidl.h>

#include <functional>
#include <string>
#include <vector>

namespace quorlin {

class FileDropTarget final : public IDropTarget {
 public:
  // Paths in UTF-8, in the order the drag carries them.
  using Paths = std::vector<std::string>;

  // A new target with one reference, which the caller owns. `offers` says whether a drag that
  // carries the paths is taken; `drop` gets the paths of a drop that is taken.
  static FileDropTarget* Create(std::function<bool(const Paths&)> offers,
                                std::function<void(const Paths&)> drop);

  // IUnknown
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // IDropTarget: a drag that `offers` refuses, or that carries no files, gets DROPEFFECT_NONE;
  // one it takes gets the copy effect (a link where the source allows no copy). Drop hands the
  // paths to `drop` only when the drag is taken.
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                      DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                 DWORD* effect) override;

 private:
  FileDropTarget(std::function<bool(const Paths&)> offers, std::function<void(const Paths&)> drop)
      : offers_(std::move(offers)), drop_(std::move(drop)) {}
  ~FileDropTarget() = default;

  // The effect shown for a drag whose source allows `allowed`.
  DWORD Effect(DWORD allowed) const;

  ULONG references_ = 1;
  std::function<bool(const Paths&)> offers_;
  std::function<void(const Paths&)> drop_;
  // Whether the drag under way is taken, decided once when it enters.
  bool taken_ = false;
};

// The paths of the files in `data` as CF_HDROP holds them; empty when it holds none.
FileDropTarget::Paths DroppedPaths(IDataObject* data);

}  // namespace quorlin
