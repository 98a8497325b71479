// Loading a form: geometry, flags, the host and player windows and the movie on its road.
#include "forms/form_win.h"
// after windows.h, which they need
#include <objbase.h>

#include <algorithm>
#include <span>
#include <vector>

#include "bridge/argument_list.h"
#include "forms/form_flags.h"
#include "forms/form_settings.h"
#include "forms/movie_files.h"
#include "forms/window_styles.h"
#include "package/movie_protection.h"
#include "support/file_operations.h"
#include "support/file_stream.h"
#include "support/wide_text_win.h"

namespace parlo {
namespace {

constexpr int kLoaderResource = 137;

// The loader movie with a zero after it, so the placeholder search never runs off its end.
std::vector<std::uint8_t> LoaderMovie() {
  const auto resource = LoadBinResource(kLoaderResource);
  // An empty result means the resource is missing; LoadMovie then fails the load.
  if (!resource) return {};
  std::vector<std::uint8_t> copy(resource->begin(), resource->end());
  copy.push_back(0);
  return copy;
}

}  // namespace

// The working state of one load. It borrows the form and the definition, so it must not outlive
// the LoadForm call that makes it. LoadForm settles the placement, parent and mode first, then
// runs one of the two window functions, and LoadMovie comes last because it needs the player
// window they create.
struct FormLoader {
  Form& f;
  const FormDefinition& d;
  FormPlacement place;
  HWND parent = nullptr;
  bool embedded = false;
  bool kiosk = false;

  bool CreateHostAndPlayer(HINSTANCE instance) {
    window_styles::Styles s = window_styles::HostStyles(f.flags_, f.titleBarHidden_);
    int width = place.width, height = place.height;
    if (embedded) {
      s = {window_styles::kEmbeddedChildStyle, 0};
    } else if (kiosk) {
      s = {window_styles::kKioskPopupStyle, 0};
      width = GetSystemMetrics(SM_CXSCREEN);
      height = GetSystemMetrics(SM_CYSCREEN);
    } else {
      // The placement gives the client size, so the frame is added around it. If the frame takes 8
      // at the sides and bottom and 31 at the top, 800 by 600 grows to 816 by 639. Only the size
      // is taken from the result; the window's corner stays at the placed position.
      RECT r = {place.x, place.y, place.x + place.width, place.y + place.height};
      AdjustWindowRectEx(&r, s.style, FALSE, s.exStyle);
      width = r.right - r.left;
      height = r.bottom - r.top;
    }
    // Runs to its end before the host exists, so the main window cannot appear behind the splash.
    if (f.isMain()) RunSplash();
    f.hostWindow_ = CreateWindowExW(s.exStyle, kFormWindowClass, L"", s.style | WS_CLIPCHILDREN, place.x,
                                    place.y, width, height, parent, nullptr, instance, &f);
    const bool visible = f.flags_ & FormFlags::Visible;
    // Maximized wins when both start flags are set, and neither has an effect on a form that is
    // not visible.
    if (f.hostWindow_ && visible && (f.flags_ & FormFlags::StartMaximized))
      ShowWindow(f.hostWindow_, SW_SHOWMAXIMIZED);
    else if (f.hostWindow_ && visible && (f.flags_ & FormFlags::StartMinimized))
      ShowWindow(f.hostWindow_, SW_SHOWMINIMIZED);
    if (!f.hostWindow_) return false;
    // Start opacity and mask are applied before UpdateWindow forces the first paint.
    if (f.flags_ & FormFlags::Translucent) ApplyStartAlpha();
    if (f.flags_ & FormFlags::Shaped) {
      FormUi* ui = f.application_.Ui();
      if (ui && !ui->ApplyMask(f, d)) return false;
    }
    UpdateWindow(f.hostWindow_);
    if (f.flags_ & FormFlags::Topmost)
      SetWindowPos(f.hostWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    RECT client;
    // Measured after the window may have been maximized, so the player fills the final area. A
    // client rectangle starts at 0, 0, which makes right and bottom its width and height.
    GetClientRect(f.hostWindow_, &client);
    f.playerWindow_ = player::CreatePlayer(f.control_, 0, window_styles::kPlayerChildStyle, 0, 0,
                                           client.right, client.bottom, f.hostWindow_);
    if (!f.playerWindow_) return false;
    player::PlayerEnableContextMenu(f.playerWindow_, true);
    player::PlayerPutWMode(f.playerWindow_, L"opaque");
    // Centres the movie at its fixed size: 800 by 600 in a 1000 by 700 client area goes to 100,
    // 50. A movie larger than the client area gets a negative position and is cut evenly on both
    // sides.
    if (f.flags_ & FormFlags::FixedMovieSize)
      MoveWindow(f.playerWindow_, client.right / 2 - f.fixedWidth_ / 2,
                 client.bottom / 2 - f.fixedHeight_ / 2, f.fixedWidth_, f.fixedHeight_, TRUE);
    return true;
  }

  // Here the player is a layered popup of its own, placed in screen coordinates and owned by the
  // host, not a child inside it. Visibility, top-most placement and opacity therefore go to the
  // player window.
  bool CreateTransparentHostAndPlayer(HINSTANCE instance) {
    if (!player::TransparentPlayersAvailable()) return false;
    f.hostWindow_ = CreateWindowExW(WS_EX_LAYERED, kFormWindowClass, L"", WS_VISIBLE | WS_SYSMENU, place.x,
                                    place.y, place.width, place.height, parent, nullptr, instance, &f);
    if (!f.hostWindow_) return false;
    // The host only carries position, focus and keyboard input: it is never seen.
    SetWindowLongW(f.hostWindow_, GWL_EXSTYLE, GetWindowLongW(f.hostWindow_, GWL_EXSTYLE) | WS_EX_LAYERED);
    SetLayeredWindowAttributes(f.hostWindow_, 0, 0, LWA_ALPHA);
    f.playerWindow_ =
        player::CreatePlayer(f.control_, WS_EX_LAYERED, WS_POPUP | player::kTransparentPlayerStyle, place.x,
                             place.y, place.width, place.height, f.hostWindow_);
    if (!f.playerWindow_) return false;
    if (f.isMain()) RunSplash();
    UpdateWindow(f.playerWindow_);
    int show = SW_HIDE;
    if (f.flags_ & FormFlags::Visible)
      show = (f.flags_ & FormFlags::StartMinimized)   ? SW_SHOWMINIMIZED
             : (f.flags_ & FormFlags::StartMaximized) ? SW_SHOWMAXIMIZED
                                                      : SW_SHOW;
    ShowWindow(f.playerWindow_, show);
    if (f.flags_ & FormFlags::Topmost)
      SetWindowPos(f.playerWindow_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Clamped before its first use, as this is also the ceiling the fade thread climbs to.
    f.targetAlpha_ = std::clamp(f.targetAlpha_, 0, 255);
    f.ApplyAlpha(f.targetAlpha_);
    ApplyStartAlpha();
    SetFocus(f.hostWindow_);
    return true;
  }

  // Sets where the fade thread starts from. With a fade-in the window begins at 0 and the thread
  // raises it; otherwise it is at its target at once. This has to happen before ready_ is set,
  // because the thread then works on from currentAlpha_.
  void ApplyStartAlpha() {
    const std::int32_t start = f.fadeIn_ ? 0 : f.targetAlpha_;
    f.ApplyAlpha(start);
    f.currentAlpha_ = start;
  }

  void RunSplash() {
    if (FormUi* ui = f.application_.Ui()) ui->RunSplash(f);
  }

  void SetScaleMode(bool noScale = false) {
    const std::u16string mode(noScale ? u"NoScale" : ScaleModeText(f.flags_));
    player::PlayerPutScale(f.playerWindow_, Wide(mode));
  }

  // Fails both when there are no bytes and when the player refuses them. The scale mode is set
  // only once a movie is in.
  bool PutFromMemory(const std::optional<std::vector<std::uint8_t>>& bytes) {
    if (!bytes || !player::PlayerPutMovieFromMemory(f.playerWindow_, bytes->data(), bytes->size()))
      return false;
    SetScaleMode();
    return true;
  }

  // The movie's version chooses the road. From 9 up the bytes go straight from memory to the
  // player. Older movies are raised to at least 8 and then, unless a reduced preview is shown,
  // written to a .dat file, while the player opens a loader movie patched with the form's id from
  // a .swf file beside it.
  bool LoadMovie(FormDefinition& movie, const std::u16string& folder) {
    std::int32_t version = MovieVersion(movie);
    const std::u16string loaderPath = SwdFilePath(folder, f.id_, u".swf");
    if (version >= 9) {
      // A movie given from memory has no location of its own, so the base for its relative
      // addresses is set before it starts.
      if (!player::PlayerPutBase(f.playerWindow_, Wide(f.application_.ExecutionPath()))) return false;
      return PutFromMemory(f.embeddedAtReducedSize_ ? PreviewMovieBytes(movie) : MovieBytes(movie));
    }
    if (version < 8) SetMovieVersion(movie, 8);
    if (f.embeddedAtReducedSize_) return PutFromMemory(PreviewMovieBytes(movie));
    if (!WriteMovieFile(movie, SwdFilePath(folder, f.id_, u".dat"))) return false;
    std::vector<std::uint8_t> loader = LoaderMovie();
    if (loader.empty() || !PatchLoaderMovie(loader, f.id_)) return false;
    // Leaves out the zero LoaderMovie appended, which serves the search and is not part of the
    // movie.
    if (!WriteWholeFile(loaderPath, std::span(loader).first(loader.size() - 1))) return false;
    if (!player::PlayerPutMovie(f.playerWindow_, Wide(loaderPath))) return false;
    // A movie of fixed size is shown unscaled, whatever scale flags the form has.
    SetScaleMode(f.flags_ & FormFlags::FixedMovieSize);
    // The package stores 0x00RRGGBB and the player takes 0x00RRGGBB: exchanging red and blue here
    // would show every manifest colour with the two swapped.
    player::PlayerPutBackgroundColor(f.playerWindow_, d.backgroundColour);
    return true;
  }
};

// The numbers beside the statements give the order of the steps. The fade thread starts first but
// only sleeps until ready_ is set. The definition is taken by value, so raising the movie's
// version changes this copy alone. A false result leaves the thread and the windows made so far in
// place.
bool Form::LoadForm(HINSTANCE instance, FormDefinition definition, const std::u16string& temporaryFolder) {
  if (!StartFadeThread()) return false;  // 1
  AssignText(name, definition.name);     // 2
  const int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  FormLoader load{*this, definition, PlaceForm(definition, screenWidth, screenHeight)};  // 3, 4
  const FormOptions options = FormOptionsOf(definition);                                 // 5, 6, 7
  flags_ = options.flags;
  transparentPlayer = options.transparentPlayer;
  fadeIn_ = options.fadeIn;
  fadeOut_ = options.fadeOut;
  escCloses_ = definition.escCloses;
  altF4Closes_ = definition.altF4Closes;
  titleBarHidden_ = definition.titleBarHidden;
  if (definition.fixedMovieSize) {
    fixedWidth_ = definition.fixedWidth;
    fixedHeight_ = definition.fixedHeight;
    // Stored as 0x00RRGGBB like every package colour; GDI brushes take 0x00BBGGRR.
    surroundColour_ = static_cast<COLORREF>(SwapRedAndBlue(definition.surroundColour));
  }
  // Milliseconds for each unit of opacity, so a fade from 0 to 200 takes about two seconds.
  fadeStep_ = 10;  // 8
  targetAlpha_ = definition.alpha;
  buttonModes_[0] = definition.leftButtonMode;
  buttonModes_[1] = definition.middleButtonMode;
  buttonModes_[2] = definition.rightButtonMode;
  load.parent = isMain() ? application_.HiddenOwnerWindow() : ownerWindow_;  // 9
  // A screen saver shown inside another window takes that window's client area as its place. A 152
  // by 112 pane on a 1920 by 1080 screen counts as reduced, which makes LoadMovie use the preview
  // bytes.
  if (isMain() && application_.ApplicationType() == 1 && embeddingHost_) {   // 10
    RECT client;
    GetClientRect(embeddingHost_, &client);
    embeddedAtReducedSize_ = client.right < screenWidth || client.bottom < screenHeight;
    load.place = {0, 0, client.right, client.bottom};
    load.parent = embeddingHost_;
    load.embedded = !transparentPlayer;
  } else if (isMain() && application_.ApplicationType() == 2) {
    load.kiosk = true;
  }

  bool loaded = transparentPlayer ? load.CreateTransparentHostAndPlayer(instance)  // 11
                                  : load.CreateHostAndPlayer(instance);
  if (loaded) {
    // A transparent player is entered by its own window, an ordinary one by the window inside it.
    AddToPlayerWindowTable(transparentPlayer ? playerWindow_
                                             : player::PlayerInnerWindow(playerWindow_));  // 12
    playerConfigured_ = true;                                                              // 13
    // Passed before the movie is loaded, because a movie receives these variables when it starts.
    if (!flashVars_.empty()) player::PlayerPutFlashVars(playerWindow_, Wide(flashVars_));
    player::PlayerEnableContextMenu(static_cast<HWND>(GetPlayerWindow()), true);
    SetWindowTextW(hostWindow_, Wide(definition.title));
    AssignText(title_, definition.title);
    loaded = load.LoadMovie(definition, temporaryFolder);  // 14-16
    // Comes last because it releases the fade thread, which uses the windows and opacity values
    // set above.
    if (loaded) ready_ = true;                             // 17
  }
  // Depends on the player window alone, so the focus moves even when the movie failed to load.
  if (isMain() && playerWindow_) SetFocus(player::PlayerInnerWindow(playerWindow_));  // 18
  return loaded;
}

// Each style name changes the frame bits it names; any call drops the top-most placement.
void Form::SetStyle(const ExtChar* style) {
  if (!hostWindow_) return;
  // Starts from the current bits, so those the style name does not concern are kept.
  window_styles::Styles s{static_cast<std::uint32_t>(GetWindowLongW(hostWindow_, GWL_STYLE)),
                          static_cast<std::uint32_t>(GetWindowLongW(hostWindow_, GWL_EXSTYLE))};
  window_styles::ApplyStyleName(FromExt(style), s);
  SetWindowLongW(hostWindow_, GWL_EXSTYLE, static_cast<LONG>(s.exStyle));
  SetWindowLongW(hostWindow_, GWL_STYLE, static_cast<LONG>(s.style));
  // Windows caches the frame, so the new style bits take full effect only with SWP_FRAMECHANGED.
  SetWindowPos(hostWindow_, HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

// Answers a resource request with a memory copy of the file. On success the caller receives the
// stream's one reference and has to release it.
HRESULT Form::ResourceHandler(void* self, const wchar_t* url, IStream** content) {
  const Form& form = *static_cast<Form*>(self);
  const std::u16string path = ResourcePath(FromWide(url), form.application_.ExecutionPath());
  HANDLE file = CreateFileW(Wide(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  IStream* stream = nullptr;
  // TRUE ties the memory to the stream, so the last release frees both.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
    CloseHandle(file);
    return E_FAIL;
  }
  std::vector<std::uint8_t> block(0x100000);
  DWORD read = 0;
  // Copies in blocks of 1 MiB; a read of zero bytes marks the end of the file.
  while (ReadFile(file, block.data(), static_cast<DWORD>(block.size()), &read, nullptr) && read > 0)
    stream->Write(block.data(), read, nullptr);
  CloseHandle(file);
  const LARGE_INTEGER start = {};
  // Writing left the position at the end, where a reader would find nothing, so it goes back to
  // the start.
  stream->Seek(start, STREAM_SEEK_SET, nullptr);
  *content = stream;
  return S_OK;
}

}  // namespace parlo
