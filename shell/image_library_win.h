// The image library: "FreeImage.dll" beside the executable, when it is there. Loaded with its
// external plug-ins enabled when the application object is made, de-initialised and freed when it
// goes. Without the file nothing happens; the runtime's own code loads no image through it.
#pragma once
#include <windows.h>

namespace parlo {

class ImageLibrary {
 public:
  ImageLibrary() = default;
  ImageLibrary(const ImageLibrary&) = delete;
  ImageLibrary& operator=(const ImageLibrary&) = delete;
  ~ImageLibrary() { Unload(); }

  void Load();
  void Unload();
  bool loaded() const { return module_ != nullptr; }

 private:
  HMODULE module_ = nullptr;
};

}  // namespace parlo
