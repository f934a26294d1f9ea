// The Windows platform player: a DirectShow filter graph per movie, shown in
// a child video window of the stack's window, with a hidden window of its
// own that takes the graph's events and a 100 ms timer that reports the time
// and the markers passed while the movie runs. Times are milliseconds.
//
// A machine without audio output cannot render a sound with the graph's own
// choice of filters: the streams then go to null renderers, which keep the
// movie's time, so that a movie still plays to its end and reports it.
#include "engine/win32/platform-player-win32.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#define NOMINMAX
#include <windows.h>
#include <dshow.h>

#include "engine/runtime/system.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/string.h"

namespace {

constexpr UINT kGraphNotify = WM_APP + 1;
constexpr UINT_PTR kTickTimer = 1;
constexpr UINT kTickMilliseconds = 100;
// Media time is in 100 ns units; the player's unit is the millisecond.
constexpr LONGLONG kUnit = 10000;
constexpr uint64_t kTimescale = 10000000 / kUnit;
constexpr const char16_t kEventClass[] = u"DSEVENTWINDOWCLASS";
constexpr const char16_t kVideoClass[] = u"DSVIDEOWINDOWCLASS";

template <typename T>
void Drop(T *&x_interface) {
  if (x_interface != nullptr) x_interface->Release();
  x_interface = nullptr;
}

LRESULT CALLBACK EventProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

bool RegisterClasses() {
  static bool s_registered = false;
  if (s_registered) return true;
  WNDCLASSW event_class = {};
  event_class.lpfnWndProc = EventProc;
  event_class.hInstance = GetModuleHandleW(nullptr);
  event_class.lpszClassName = Wide(kEventClass);
  WNDCLASSW video_class = {};
  video_class.lpfnWndProc = DefWindowProcW;
  video_class.hInstance = GetModuleHandleW(nullptr);
  video_class.hbrBackground = HBRUSH(GetStockObject(BLACK_BRUSH));
  video_class.lpszClassName = Wide(kVideoClass);
  s_registered = RegisterClassW(&event_class) != 0 && RegisterClassW(&video_class) != 0;
  return s_registered;
}

// Volume 0..100 as the graph's hundredths of a decibel, -10000 (silence)
// to 0, and back.
LONG Attenuation(uint16_t volume) {
  if (volume == 0) return -10000;
  return std::max<LONG>(-10000, LONG(std::lround(2000.0 * std::log10(std::min<uint16_t>(volume, 100) / 100.0))));
}
uint16_t VolumeOf(LONG attenuation) {
  if (attenuation <= -10000) return 0;
  return uint16_t(std::lround(100.0 * std::pow(10.0, attenuation / 2000.0)));
}

class KrWin32DSPlayer final : public KrPlatformPlayer {
 public:
  ~KrWin32DSPlayer() override {
    unload();
    if (m_video_window != nullptr) DestroyWindow(m_video_window);
    if (m_event_window != nullptr) DestroyWindow(m_event_window);
    if (m_com) CoUninitialize();
  }

  bool make() {
    m_com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    if (!RegisterClasses()) return false;
    m_event_window = CreateWindowExW(0, Wide(kEventClass), Wide(u""), 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
    if (m_event_window == nullptr) return false;
    SetWindowLongPtrW(m_event_window, GWLP_USERDATA, LONG_PTR(this));
    return true;
  }

  bool getNativeView(void *&r_view) override {
    r_view = m_video_window;
    return m_video_window != nullptr;
  }

  // Without a window to live in, sounds still play; a movie's picture then
  // has nowhere to show.
  bool attach(void *parent) override {
    HWND owner = HWND(parent);
    if (owner == m_parent && (owner == nullptr || m_video_window != nullptr)) return true;
    if (m_video_window != nullptr) DestroyWindow(m_video_window);
    m_video_window = nullptr;
    m_parent = owner;
    if (owner == nullptr) return true;
    m_video_window = CreateWindowExW(0, Wide(kVideoClass), Wide(u""), WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, owner,
                                     nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_video_window == nullptr) return false;
    ownVideo();
    return true;
  }

  // Running from a start to a stop or the end: the graph's own state lags
  // behind a start while it changes. The graph's events are drained here
  // too, so that a run without a window pump (no user interface) still sees
  // its movie end.
  bool isPlaying() override {
    onGraphEvent();
    return m_running;
  }

  void start(double rate) override {
    if (m_control == nullptr) return;
    m_rate = rate;
    // The graph plays forwards only; a rate below zero plays at its size.
    if (rate != 0) m_seeking->SetRate(std::fabs(rate));
    applyStop();
    if (position() >= stopTime()) seek(firstTime());
    m_last_tick = m_run_from = position();
    m_run_tick = GetTickCount();
    m_began = true;
    m_running = SUCCEEDED(m_control->Run());
    if (m_running) SetTimer(m_event_window, kTickTimer, kTickMilliseconds, nullptr);
  }

  void stop() override {
    m_running = false;
    m_complete = false;
    KillTimer(m_event_window, kTickTimer);
    if (m_control != nullptr) m_control->Pause();
  }

  void step(int32_t direction) override {
    if (m_control == nullptr) return;
    stop();
    REFTIME frame = 0;
    if (m_basic_video == nullptr || FAILED(m_basic_video->get_AvgTimePerFrame(&frame)) || frame <= 0) frame = 0.04;
    const int64_t delta = int64_t(frame * 1000.0 + 0.5);
    const int64_t target = std::clamp<int64_t>(int64_t(position()) + (direction < 0 ? -delta : delta), 0,
                                               int64_t(duration()));
    seek(uint64_t(target));
  }

  bool lockBitmap(KrRectangle, KrImageBitmap *&r_bitmap) override {
    r_bitmap = nullptr;
    return false;
  }
  void unlockBitmap(KrImageBitmap *) override {}

  void setProperty(KrPlatformPlayerProperty id, KrPlatformPlayerPropertyType, void *value) override {
    switch (id) {
      case kKrPlatformPlayerPropertyURL:
      case kKrPlatformPlayerPropertyFilename:
        load(*static_cast<__KrString **>(value), id == kKrPlatformPlayerPropertyURL);
        return;
      case kKrPlatformPlayerPropertyCurrentTime:
        seek(*static_cast<uint64_t *>(value));
        return;
      case kKrPlatformPlayerPropertyStartTime:
        m_start = *static_cast<uint64_t *>(value);
        applyStop();
        return;
      case kKrPlatformPlayerPropertyEndTime:
        m_end = *static_cast<uint64_t *>(value);
        applyStop();
        return;
      case kKrPlatformPlayerPropertyPlayRate:
        m_rate = *static_cast<double *>(value);
        if (m_seeking != nullptr && m_rate != 0) m_seeking->SetRate(std::fabs(m_rate));
        return;
      case kKrPlatformPlayerPropertyVolume:
        m_volume = *static_cast<uint16_t *>(value);
        if (m_audio != nullptr) m_audio->put_Volume(Attenuation(m_volume));
        return;
      case kKrPlatformPlayerPropertyMarkers: {
        const KrPlatformPlayerMarkers &markers = *static_cast<KrPlatformPlayerMarkers *>(value);
        m_markers.assign(markers.times, markers.times + markers.count);
        std::sort(m_markers.begin(), m_markers.end());
        return;
      }
      case kKrPlatformPlayerPropertyPlaySelection:
        m_play_selection = *static_cast<bool *>(value);
        applyStop();
        return;
      case kKrPlatformPlayerPropertyLoop:
        m_loop = *static_cast<bool *>(value);
        return;
      case kKrPlatformPlayerPropertyMirrored:
        m_mirrored = *static_cast<bool *>(value);
        return;
      default:
        return;
    }
  }

  void getProperty(KrPlatformPlayerProperty id, KrPlatformPlayerPropertyType, void *value) override {
    switch (id) {
      case kKrPlatformPlayerPropertyLoadError:
        *static_cast<bool *>(value) = m_load_error;
        return;
      case kKrPlatformPlayerPropertyOffscreen:
        *static_cast<bool *>(value) = false;
        return;
      case kKrPlatformPlayerPropertyMovieRect:
        *static_cast<KrRectangle *>(value) = {0, 0, m_width, m_height};
        return;
      case kKrPlatformPlayerPropertyMediaTypes:
        *static_cast<uint32_t *>(value) = (m_height != 0 ? uint32_t(kKrPlayerMediaVideo) : 0u) |
                                          (m_audio != nullptr ? uint32_t(kKrPlayerMediaAudio) : 0u);
        return;
      case kKrPlatformPlayerPropertyDuration:
        *static_cast<uint64_t *>(value) = duration();
        return;
      case kKrPlatformPlayerPropertyTimescale:
        *static_cast<uint64_t *>(value) = kTimescale;
        return;
      case kKrPlatformPlayerPropertyCurrentTime:
        *static_cast<uint64_t *>(value) = position();
        return;
      case kKrPlatformPlayerPropertyStartTime:
        *static_cast<uint64_t *>(value) = m_start;
        return;
      case kKrPlatformPlayerPropertyEndTime:
        *static_cast<uint64_t *>(value) = m_end;
        return;
      case kKrPlatformPlayerPropertyPlayRate:
        *static_cast<double *>(value) = m_rate;
        return;
      case kKrPlatformPlayerPropertyVolume: {
        LONG attenuation = 0;
        *static_cast<uint16_t *>(value) =
            m_audio != nullptr && SUCCEEDED(m_audio->get_Volume(&attenuation)) ? VolumeOf(attenuation) : m_volume;
        return;
      }
      case kKrPlatformPlayerPropertyLoadedTime:
        *static_cast<uint64_t *>(value) = 0;
        return;
      case kKrPlatformPlayerPropertyPlaySelection:
        *static_cast<bool *>(value) = m_play_selection;
        return;
      case kKrPlatformPlayerPropertyLoop:
        *static_cast<bool *>(value) = m_loop;
        return;
      case kKrPlatformPlayerPropertyMirrored:
        *static_cast<bool *>(value) = m_mirrored;
        return;
      default:
        return;
    }
  }

  void countTracks(uint32_t &r_count) override { r_count = 0; }
  bool findTrackWithId(uint32_t, uint32_t &) override { return false; }
  void setTrackProperty(uint32_t, KrPlatformPlayerTrackProperty, KrPlatformPlayerPropertyType, void *) override {}
  void getTrackProperty(uint32_t, KrPlatformPlayerTrackProperty, KrPlatformPlayerPropertyType, void *) override {}

  // The graph's events, drained from the event window. A null renderer
  // reports the end once its last sample begins, so the end counts only
  // once the clock says the movie has played to it.
  void onGraphEvent() {
    if (m_events == nullptr) return;
    LONG code;
    LONG_PTR first, second;
    while (m_events != nullptr && m_events->GetEvent(&code, &first, &second, 0) == S_OK) {
      m_events->FreeEventParams(code, first, second);
      if (!m_running || m_complete) continue;
      if (code == EC_COMPLETE || code == EC_USERABORT || code == EC_ERRORABORT) m_complete = true;
    }
    finishIfDue();
  }

  void finishIfDue() {
    if (!m_complete || clockTime() < stopTime()) return;
    m_complete = false;
    if (m_loop) {
      seek(firstTime());
      m_last_tick = m_run_from = firstTime();
      m_run_tick = GetTickCount();
      m_began = true;
      if (m_control != nullptr) m_control->Run();
      return;
    }
    stop();
    // The graph may stop short of the end it was given.
    m_at_end = true;
    tick();
    KrPlatformPlayerNotify(this, kKrPlatformPlayerEventFinished, 0);
  }

  // The last marker passed since the previous tick (a marker at the time
  // playing began counts as passed), then the time.
  void tick() {
    finishIfDue();
    const uint64_t now = position();
    const uint64_t from = m_last_tick;
    const bool began = m_began;
    m_last_tick = now;
    m_began = false;
    auto passed = std::upper_bound(m_markers.begin(), m_markers.end(), now);
    if (now >= from && passed != m_markers.begin()) {
      const uint64_t marker = *(passed - 1);
      if (marker > from || (began && marker == from))
        KrPlatformPlayerNotify(this, kKrPlatformPlayerEventMarkerReached, marker);
    }
    KrPlatformPlayerNotify(this, kKrPlatformPlayerEventCurrentTimeChanged, 0);
  }

 private:
  void unload() {
    m_running = false;
    m_complete = false;
    KillTimer(m_event_window, kTickTimer);
    if (m_control != nullptr) m_control->Stop();
    if (m_video != nullptr) {
      m_video->put_Visible(OAFALSE);
      m_video->put_Owner(0);
    }
    if (m_events != nullptr) m_events->SetNotifyWindow(0, 0, 0);
    Drop(m_video);
    Drop(m_basic_video);
    Drop(m_audio);
    Drop(m_events);
    Drop(m_seeking);
    Drop(m_control);
    Drop(m_graph);
    m_width = m_height = 0;
    m_at_end = false;
  }

  void load(__KrString *name, bool url) {
    unload();
    m_load_error = false;
    if (name == nullptr || KrStringIsEmpty(name)) return;
    m_load_error = true;
    KrAutoValue<__KrString> native;
    KrWideText wide;
    if (!(url ? KrStringCopy(name, native.out()) : KrSystemPathToNative(name, native.out())) ||
        !wide.make(native.get())) {
      KrErrorReset();
      return;
    }
    // A graph that would hold nothing to play, or never end, is no movie.
    if (!build(Wide(wide.get())) || duration() == 0) {
      unload();
      return;
    }
    m_load_error = false;
    m_graph->QueryInterface(IID_IBasicAudio, reinterpret_cast<void **>(&m_audio));
    if (m_audio != nullptr) {
      LONG attenuation;
      // A graph whose audio went to the null renderer has no volume.
      if (FAILED(m_audio->get_Volume(&attenuation))) Drop(m_audio);
    }
    m_graph->QueryInterface(IID_IBasicVideo, reinterpret_cast<void **>(&m_basic_video));
    LONG width = 0, height = 0;
    if (m_basic_video != nullptr && SUCCEEDED(m_basic_video->GetVideoSize(&width, &height)) && width > 0 &&
        height > 0) {
      m_width = uint16_t(std::min<LONG>(width, UINT16_MAX));
      m_height = uint16_t(std::min<LONG>(height, UINT16_MAX));
      m_graph->QueryInterface(IID_IVideoWindow, reinterpret_cast<void **>(&m_video));
      ownVideo();
    }
    if (m_audio != nullptr) m_audio->put_Volume(Attenuation(m_volume));
    m_control->Pause();
  }

  // The graph for the file: the graph's own choice of filters; streams it
  // found no renderer for go to null renderers. When it rendered nothing, a
  // splitter of the table is tried between the file and null renderers.
  bool build(LPCWSTR file) {
    if (!makeGraph()) return false;
    const HRESULT rendered = m_graph->RenderFile(file, nullptr);
    if (rendered == S_OK) return finishGraph();
    if (SUCCEEDED(rendered)) return renderLoosePins() && finishGraph();
    unload();
    if (!makeGraph()) return false;
    IBaseFilter *source = nullptr;
    if (FAILED(m_graph->AddSourceFilter(file, Wide(u"source"), &source))) return false;
    bool made = false;
    for (const CLSID *splitter : {&CLSID_WAVEParser, &CLSID_AviSplitter, &CLSID_MPEG1Splitter}) {
      IBaseFilter *filter = nullptr;
      if (FAILED(CoCreateInstance(*splitter, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                  reinterpret_cast<void **>(&filter))))
        continue;
      made = SUCCEEDED(m_graph->AddFilter(filter, Wide(u"splitter"))) && connect(source, filter) &&
             renderLoosePins();
      if (!made) m_graph->RemoveFilter(filter);
      filter->Release();
      if (made) break;
    }
    source->Release();
    return made && finishGraph();
  }

  // The first free output pin of the filter to the first free input of the
  // next.
  bool connect(IBaseFilter *from, IBaseFilter *to) {
    IPin *out = freePin(from, PINDIR_OUTPUT);
    IPin *in = out != nullptr ? freePin(to, PINDIR_INPUT) : nullptr;
    const bool joined = in != nullptr && SUCCEEDED(m_graph->ConnectDirect(out, in, nullptr));
    Drop(in);
    Drop(out);
    return joined;
  }

  static IPin *freePin(IBaseFilter *filter, PIN_DIRECTION wanted) {
    IEnumPins *pins = nullptr;
    if (FAILED(filter->EnumPins(&pins))) return nullptr;
    IPin *pin = nullptr;
    IPin *found = nullptr;
    while (found == nullptr && pins->Next(1, &pin, nullptr) == S_OK) {
      PIN_DIRECTION direction;
      IPin *peer = nullptr;
      if (SUCCEEDED(pin->QueryDirection(&direction)) && direction == wanted && pin->ConnectedTo(&peer) != S_OK)
        found = pin;
      else
        pin->Release();
      Drop(peer);
    }
    pins->Release();
    return found;
  }

  // Every unconnected output pin in the graph into a null renderer of its
  // own; false when none was or could be.
  bool renderLoosePins() {
    std::vector<IBaseFilter *> filters;
    IEnumFilters *list = nullptr;
    if (FAILED(m_graph->EnumFilters(&list))) return false;
    IBaseFilter *filter = nullptr;
    while (list->Next(1, &filter, nullptr) == S_OK) filters.push_back(filter);
    list->Release();
    bool rendered = false;
    for (IBaseFilter *from : filters) {
      for (IPin *pin; (pin = freePin(from, PINDIR_OUTPUT)) != nullptr;) {
        pin->Release();
        IBaseFilter *sink = nullptr;
        const bool joined = SUCCEEDED(CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER,
                                                       IID_IBaseFilter, reinterpret_cast<void **>(&sink))) &&
                            SUCCEEDED(m_graph->AddFilter(sink, Wide(u"sink"))) && connect(from, sink);
        if (sink != nullptr && !joined) m_graph->RemoveFilter(sink);
        Drop(sink);
        if (!joined) break;
        rendered = true;
      }
    }
    for (IBaseFilter *from : filters) from->Release();
    return rendered;
  }

  bool makeGraph() {
    return SUCCEEDED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                                      reinterpret_cast<void **>(&m_graph)));
  }

  bool finishGraph() {
    if (FAILED(m_graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void **>(&m_control))) ||
        FAILED(m_graph->QueryInterface(IID_IMediaSeeking, reinterpret_cast<void **>(&m_seeking))) ||
        FAILED(m_graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void **>(&m_events))))
      return false;
    m_events->SetNotifyWindow(OAHWND(m_event_window), kGraphNotify, 0);
    return true;
  }

  void ownVideo() {
    if (m_video == nullptr) return;
    m_video->put_AutoShow(OAFALSE);
    if (m_video_window == nullptr) {
      m_video->put_Visible(OAFALSE);
      return;
    }
    m_video->put_Owner(OAHWND(m_video_window));
    m_video->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS);
    RECT area;
    GetClientRect(m_video_window, &area);
    m_video->SetWindowPosition(0, 0, area.right, area.bottom);
    m_video->put_Visible(OATRUE);
  }

  uint64_t duration() {
    LONGLONG length = 0;
    if (m_seeking == nullptr || FAILED(m_seeking->GetDuration(&length)) || length < 0) return 0;
    return uint64_t(length / kUnit);
  }
  // Where the movie should be by the clock since it began to run.
  uint64_t clockTime() {
    const double played = double(GetTickCount() - m_run_tick) * std::max(std::fabs(m_rate), 0.0);
    return std::min(stopTime(), m_run_from + uint64_t(played));
  }
  uint64_t position() {
    // A reported end that is not yet due plays on by the clock.
    if (m_complete) return clockTime();
    LONGLONG now = 0;
    if (m_seeking == nullptr || FAILED(m_seeking->GetCurrentPosition(&now)) || now < 0) return 0;
    return m_at_end ? std::max(uint64_t(now / kUnit), stopTime()) : uint64_t(now / kUnit);
  }
  bool hasSelection() const { return m_play_selection && m_start < m_end; }
  uint64_t firstTime() const { return hasSelection() ? m_start : 0; }
  uint64_t stopTime() { return hasSelection() ? std::min(m_end, duration()) : duration(); }

  void seek(uint64_t time) {
    if (m_seeking == nullptr) return;
    m_at_end = false;
    m_complete = false;
    LONGLONG at = LONGLONG(std::min(time, duration())) * kUnit;
    m_seeking->SetPositions(&at, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  }
  // Playing the selection ends at its end, else at the movie's.
  void applyStop() {
    if (m_seeking == nullptr) return;
    LONGLONG end = LONGLONG(stopTime()) * kUnit;
    m_seeking->SetPositions(nullptr, AM_SEEKING_NoPositioning, &end, AM_SEEKING_AbsolutePositioning);
  }

  bool m_com = false;
  HWND m_event_window = nullptr;
  HWND m_video_window = nullptr;
  HWND m_parent = nullptr;
  IGraphBuilder *m_graph = nullptr;
  IMediaControl *m_control = nullptr;
  IMediaSeeking *m_seeking = nullptr;
  IMediaEventEx *m_events = nullptr;
  IBasicAudio *m_audio = nullptr;
  IBasicVideo *m_basic_video = nullptr;
  IVideoWindow *m_video = nullptr;
  bool m_load_error = false;
  bool m_loop = false;
  bool m_play_selection = false;
  bool m_mirrored = false;
  bool m_at_end = false;
  bool m_running = false;
  // The graph reported the end, which is due by then.
  bool m_complete = false;
  // Where and when it last began to run.
  uint64_t m_run_from = 0;
  DWORD m_run_tick = 0;
  uint16_t m_width = 0;
  uint16_t m_height = 0;
  uint16_t m_volume = 100;
  double m_rate = 1.0;
  uint64_t m_start = 0;
  uint64_t m_end = 0;
  uint64_t m_last_tick = 0;
  bool m_began = false;
  std::vector<uint64_t> m_markers;
};

LRESULT CALLBACK EventProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto *player = reinterpret_cast<KrWin32DSPlayer *>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (player != nullptr && message == kGraphNotify) {
    player->onGraphEvent();
    return 0;
  }
  if (player != nullptr && message == WM_TIMER && wparam == kTickTimer) {
    player->tick();
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool Create(uint8_t, KrPlatformPlayer *&r_player) {
  r_player = nullptr;
  KrWin32DSPlayer *player = new (std::nothrow) KrWin32DSPlayer;
  if (player == nullptr) return false;
  if (!player->make()) {
    delete player;
    return false;
  }
  r_player = player;
  return true;
}

}  // namespace

KrPlatformPlayerFactory KrWin32DSPlayers() { return {Create, KrPlatformMediaVersion}; }
