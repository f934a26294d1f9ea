// The DirectShow player: one filter graph per opened medium, built by hand
// (the ASF reader as source when it takes the medium, else the graph's own
// source; a mixing VMR-9 so that the picture can be mirrored), its video in a
// child window of the stack window. A message-only event window takes the
// graph's events and, while playing, a 100 ms timer that reports the markers
// passed and the time. Times are DirectShow media time, 100 ns units.
#include "engine/win32/ds-player-win32.h"

#include <algorithm>
#include <new>
#include <vector>

#define NOMINMAX
#include <windows.h>
#include <dshow.h>
#include <d3d9.h>
#include <dvdmedia.h>
#include <vmr9.h>

#include "engine/runtime/display.h"
#include "engine/runtime/system.h"
#include "engine/win32/screen-win32.h"
#include "engine/win32/wide-text-win32.h"
#include "foundation/string.h"

namespace {

constexpr UINT kGraphEventMessage = WM_APP + 1;
constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTimerMilliseconds = 100;
constexpr LONGLONG kMediaTimeScale = 10000000;
constexpr LONG kSilence = -7000;
constexpr UINT kClassStyle = CS_SAVEBITS | CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
constexpr const char kEventClass[] = "DSEVENTWINDOWCLASS";
constexpr const char kVideoClass[] = "DSVIDEOWINDOWCLASS";
constexpr const char16_t kASFReaderName[] = u"KrWin32DSASFReaderFilter";
constexpr const char16_t kSourceName[] = u"KrWin32DSSourceFilter";
constexpr const char16_t kRendererName[] = u"KrWin32DSVMR9Filter";
// The smallest formats that hold the average time per frame.
constexpr ULONG kVideoInfoSize = 88;
constexpr ULONG kVideoInfo2Size = 112;

enum : uint32_t { kStopped, kPaused, kPlaying };

// One reference to a COM interface, released when it goes.
template <typename T>
class Held {
 public:
  Held() = default;
  Held(const Held &) = delete;
  Held &operator=(const Held &) = delete;
  ~Held() { clear(); }
  void clear() {
    if (m_interface != nullptr) m_interface->Release();
    m_interface = nullptr;
  }
  T *get() const { return m_interface; }
  T *operator->() const { return m_interface; }
  explicit operator bool() const { return m_interface != nullptr; }
  T **out() {
    clear();
    return &m_interface;
  }
  void **outVoid() { return reinterpret_cast<void **>(out()); }
  void swap(Held &other) { std::swap(m_interface, other.m_interface); }

 private:
  T *m_interface = nullptr;
};

template <typename T, typename From>
bool Query(From *from, REFIID iid, Held<T> &r_to) {
  return from != nullptr && SUCCEEDED(from->QueryInterface(iid, r_to.outVoid())) && r_to;
}

void FreeMediaTypeContents(AM_MEDIA_TYPE &type) {
  if (type.cbFormat != 0) CoTaskMemFree(type.pbFormat);
  type.cbFormat = 0;
  type.pbFormat = nullptr;
  if (type.pUnk != nullptr) type.pUnk->Release();
  type.pUnk = nullptr;
}

void DeleteMediaType(AM_MEDIA_TYPE *type) {
  FreeMediaTypeContents(*type);
  CoTaskMemFree(type);
}

// Calls `each` with every pin of the filter, until it answers false.
template <typename F>
void ForEachPin(IBaseFilter *filter, F &&each) {
  Held<IEnumPins> pins;
  if (FAILED(filter->EnumPins(pins.out()))) return;
  for (;;) {
    Held<IPin> pin;
    if (pins->Next(1, pin.out(), nullptr) != S_OK || !each(pin.get())) return;
  }
}

bool IsDirection(IPin *pin, PIN_DIRECTION wanted) {
  PIN_DIRECTION direction;
  return SUCCEEDED(pin->QueryDirection(&direction)) && direction == wanted;
}

uint32_t CountOutputs(IBaseFilter *filter) {
  uint32_t count = 0;
  ForEachPin(filter, [&](IPin *pin) {
    count += IsDirection(pin, PINDIR_OUTPUT) ? 1 : 0;
    return true;
  });
  return count;
}

bool IsConnected(IPin *pin) {
  Held<IPin> peer;
  return pin->ConnectedTo(peer.out()) == S_OK;
}

HINSTANCE Instance() { return GetModuleHandleA(nullptr); }

class KrWin32DSPlayer final : public KrPlatformPlayer {
 public:
  ~KrWin32DSPlayer() override {
    closeGraph();
    if (m_event_window != nullptr) DestroyWindow(m_event_window);
    if (m_video_window != nullptr) DestroyWindow(m_video_window);
  }

  bool makeEventWindow();

  bool getNativeView(void *&r_view) override {
    r_view = m_video_window;
    return m_video_window != nullptr;
  }
  bool attach(void *parent) override;
  bool isPlaying() override { return m_state == kPlaying; }
  void start(double rate) override {
    if (m_seeking && SUCCEEDED(m_seeking->SetRate(rate))) play();
  }
  void stop() override { pause(false); }
  void step(int32_t count) override;
  bool lockBitmap(KrRectangle, KrImageBitmap *&) override { return false; }
  void unlockBitmap(KrImageBitmap *) override {}
  void setProperty(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind kind, void *value) override;
  void getProperty(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind kind, void *value) override;
  void countTracks(uint32_t &r_count) override { r_count = 0; }
  bool findTrackWithId(uint32_t, uint32_t &) override { return false; }
  void setTrackProperty(uint32_t, KrPlatformPlayerTrackProperty, KrPlatformPlayerValueKind, void *) override {}
  void getTrackProperty(uint32_t, KrPlatformPlayerTrackProperty, KrPlatformPlayerValueKind, void *) override {}
  void reserved1() override {}
  void reserved2() override {}

  void graphEventStep();
  void timerStep();
  void videoWindowSized(int width, int height) {
    Held<IVideoWindow> video;
    if (hasVideo() && Query(m_graph.get(), IID_IVideoWindow, video)) video->SetWindowPosition(0, 0, width, height);
  }

 private:
  bool hasVideo() const { return (m_media_types & kKrPlayerMediaVideo) != 0; }
  bool open(__KrString *path, bool url);
  bool buildGraph(__KrString *path, bool url);
  bool addSource(IGraphBuilder *graph, BSTR path, Held<IBaseFilter> &r_source);
  bool addRenderer(IGraphBuilder *graph, Held<IBaseFilter> &r_renderer);
  void settleRenderer(IGraphBuilder *graph, IBaseFilter *renderer);
  bool adoptGraph(IGraphBuilder *graph);
  void detectMediaTypes(IGraphBuilder *graph, uint32_t &r_types, LONGLONG &r_frame_time);
  void closeGraph();
  bool routeVideo(HWND window);
  bool play();
  bool pause(bool stop);
  void seek(LONGLONG time);
  void applySelection();
  void setVolume(uint16_t volume);
  bool readVolume(uint16_t &r_volume);
  void mirror(bool mirrored);

  uint32_t m_state = kStopped;
  bool m_loaded = false;
  HWND m_video_window = nullptr;
  HWND m_event_window = nullptr;
  uint32_t m_media_types = 0;
  LONGLONG m_frame_time = 0;
  bool m_play_selection = false;
  LONGLONG m_start_time = 0;
  LONGLONG m_end_time = 0;
  std::vector<int64_t> m_markers;
  int32_t m_last_marker = -1;
  bool m_looping = false;
  bool m_mirrored = false;
  Held<IGraphBuilder> m_graph;
  Held<IMediaEventEx> m_events;
  Held<IMediaControl> m_control;
  Held<IMediaSeeking> m_seeking;
};

KrWin32DSPlayer *PlayerOf(HWND window) {
  return reinterpret_cast<KrWin32DSPlayer *>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

void StorePlayer(HWND window, LPARAM create) {
  SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTA *>(create)->lpCreateParams));
}

LRESULT CALLBACK EventWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    StorePlayer(window, lparam);
  } else if (message == WM_TIMER && wparam == kTimerId) {
    if (KrWin32DSPlayer *player = PlayerOf(window)) player->timerStep();
    return 0;
  } else if (message == kGraphEventMessage) {
    if (lparam != 0) reinterpret_cast<KrWin32DSPlayer *>(lparam)->graphEventStep();
    return 0;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

LRESULT CALLBACK VideoWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) {
    StorePlayer(window, lparam);
  } else if (message == WM_SIZE) {
    if (KrWin32DSPlayer *player = PlayerOf(window)) player->videoWindowSized(LOWORD(lparam), HIWORD(lparam));
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

bool RegisterEventClass() {
  static const bool s_registered = [] {
    WNDCLASSA event_class = {};
    event_class.style = kClassStyle;
    event_class.lpfnWndProc = EventWindowProc;
    event_class.hInstance = Instance();
    event_class.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    event_class.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    event_class.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    event_class.lpszClassName = kEventClass;
    return RegisterClassA(&event_class) != 0;
  }();
  return s_registered;
}

bool RegisterVideoClass() {
  static const bool s_registered = [] {
    WNDCLASSEXA video_class = {};
    video_class.cbSize = sizeof video_class;
    video_class.style = kClassStyle;
    video_class.lpfnWndProc = VideoWindowProc;
    video_class.hInstance = Instance();
    video_class.lpszClassName = kVideoClass;
    return RegisterClassExA(&video_class) != 0;
  }();
  return s_registered;
}

bool KrWin32DSPlayer::makeEventWindow() {
  if (!RegisterEventClass()) return false;
  m_event_window =
      CreateWindowA(kEventClass, "EventWindow", 0, 0, 0, 2, 3, HWND_MESSAGE, nullptr, Instance(), this);
  return m_event_window != nullptr;
}

// A program without a user interface has no stack window: its player has
// no video window then, and sounds still play.
bool KrWin32DSPlayer::attach(void *parent) {
  if (m_video_window != nullptr || parent == nullptr) return true;
  if (!RegisterVideoClass()) return false;
  m_video_window = CreateWindowA(kVideoClass, "VideoWindow", WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0, 0, 1,
                                 1, HWND(parent), nullptr, Instance(), this);
  if (m_video_window == nullptr) return false;
  if (m_graph && hasVideo() && !routeVideo(m_video_window)) {
    DestroyWindow(m_video_window);
    m_video_window = nullptr;
    return false;
  }
  return true;
}

bool KrWin32DSPlayer::routeVideo(HWND window) {
  Held<IVideoWindow> video;
  if (!Query(m_graph.get(), IID_IVideoWindow, video) || FAILED(video->put_Owner(OAHWND(window))) ||
      FAILED(video->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS)))
    return false;
  RECT area;
  if (window == nullptr || !GetClientRect(window, &area)) return true;
  return SUCCEEDED(video->SetWindowPosition(0, 0, area.right, area.bottom));
}

// A failed open leaves no graph behind, and the control reports the load
// failure it reads back.
bool KrWin32DSPlayer::open(__KrString *path, bool url) {
  closeGraph();
  m_loaded = buildGraph(path, url);
  bool opened = m_loaded;
  if (opened && hasVideo()) opened = routeVideo(m_video_window);
  Held<IVideoWindow> video;
  if (opened && hasVideo())
    opened = Query(m_graph.get(), IID_IVideoWindow, video) &&
             SUCCEEDED(video->put_MessageDrain(OAHWND(m_event_window)));
  if (opened)
    opened = SUCCEEDED(m_events->SetNotifyWindow(OAHWND(m_event_window), kGraphEventMessage, LONG_PTR(this)));
  if (opened && hasVideo()) opened = SUCCEEDED(video->put_Visible(OATRUE));
  if (!opened) {
    closeGraph();
    m_loaded = false;
  }
  pause(false);
  return opened;
}

// The ASF reader takes a name it cannot open and offers no stream then: it
// is the source only when it has one to give.
bool KrWin32DSPlayer::addSource(IGraphBuilder *graph, BSTR path, Held<IBaseFilter> &r_source) {
  Held<IBaseFilter> reader;
  Held<IFileSourceFilter> file;
  if (SUCCEEDED(CoCreateInstance(CLSID_WMAsfReader, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                                 reader.outVoid())) &&
      Query(reader.get(), IID_IFileSourceFilter, file) && SUCCEEDED(file->Load(path, nullptr)) &&
      CountOutputs(reader.get()) != 0 && SUCCEEDED(graph->AddFilter(reader.get(), Wide(kASFReaderName)))) {
    r_source.swap(reader);
    return true;
  }
  return SUCCEEDED(graph->AddSourceFilter(path, Wide(kSourceName), r_source.out())) && r_source;
}

// No renderer is no failure: the graph then takes the default one. One that
// is made but refuses mixing mode is.
bool KrWin32DSPlayer::addRenderer(IGraphBuilder *graph, Held<IBaseFilter> &r_renderer) {
  if (FAILED(CoCreateInstance(CLSID_VideoMixingRenderer9, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                              r_renderer.outVoid())))
    return true;
  Held<IVMRFilterConfig9> config;
  return Query(r_renderer.get(), IID_IVMRFilterConfig9, config) && SUCCEEDED(config->SetNumberOfStreams(1)) &&
         SUCCEEDED(graph->AddFilter(r_renderer.get(), Wide(kRendererName)));
}

// A renderer no stream reached goes; one that did takes ARGB32 when the
// decoder offers it, so that the mixer can draw it mirrored.
void KrWin32DSPlayer::settleRenderer(IGraphBuilder *graph, IBaseFilter *renderer) {
  Held<IPin> input;
  ForEachPin(renderer, [&](IPin *pin) {
    if (!IsDirection(pin, PINDIR_INPUT) || !IsConnected(pin)) return true;
    pin->AddRef();
    *input.out() = pin;
    return false;
  });
  if (!input) {
    graph->RemoveFilter(renderer);
    return;
  }
  AM_MEDIA_TYPE current = {};
  if (FAILED(input->ConnectionMediaType(&current))) return;
  const bool argb = current.subtype == MEDIASUBTYPE_ARGB32;
  FreeMediaTypeContents(current);
  Held<IPin> upstream;
  Held<IEnumMediaTypes> types;
  if (argb || FAILED(input->ConnectedTo(upstream.out())) || FAILED(upstream->EnumMediaTypes(types.out()))) return;
  for (AM_MEDIA_TYPE *type = nullptr; types->Next(1, &type, nullptr) == S_OK; type = nullptr) {
    const bool found = type->subtype == MEDIASUBTYPE_ARGB32;
    if (found) {
      graph->Disconnect(upstream.get());
      graph->Disconnect(input.get());
      if (FAILED(graph->ConnectDirect(upstream.get(), input.get(), type)))
        graph->ConnectDirect(upstream.get(), input.get(), nullptr);
    }
    DeleteMediaType(type);
    if (found) return;
  }
}

bool KrWin32DSPlayer::buildGraph(__KrString *path, bool url) {
  Held<IGraphBuilder> graph;
  if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder, graph.outVoid())))
    return false;
  KrAutoValue<__KrString> native;
  char16_t *system_path = nullptr;
  if (path == nullptr || !(url ? KrStringCopy(path, native.out()) : KrSystemPathToNative(path, native.out())) ||
      !KrStringConvertToBSTR(native.get(), system_path)) {
    KrErrorReset();
    return false;
  }
  Held<IBaseFilter> source;
  const bool added = addSource(graph.get(), reinterpret_cast<BSTR>(system_path), source);
  KrStringFreeBSTR(system_path);
  if (!added) return false;
  Held<IBaseFilter> renderer;
  if (!addRenderer(graph.get(), renderer)) return false;
  // A source with no stream at all holds nothing to play.
  bool rendered = CountOutputs(source.get()) != 0;
  ForEachPin(source.get(), [&](IPin *pin) {
    if (rendered && IsDirection(pin, PINDIR_OUTPUT)) rendered = SUCCEEDED(graph->Render(pin));
    return rendered;
  });
  if (!rendered) return false;
  if (renderer) settleRenderer(graph.get(), renderer.get());
  return adoptGraph(graph.get());
}

// Every filter with no connected output renders; its inputs say which media
// the graph plays, and a video input its frame time.
void KrWin32DSPlayer::detectMediaTypes(IGraphBuilder *graph, uint32_t &r_types, LONGLONG &r_frame_time) {
  Held<IEnumFilters> filters;
  if (FAILED(graph->EnumFilters(filters.out()))) return;
  for (;;) {
    Held<IBaseFilter> filter;
    if (filters->Next(1, filter.out(), nullptr) != S_OK) return;
    bool renders = true;
    ForEachPin(filter.get(), [&](IPin *pin) {
      renders = !(IsDirection(pin, PINDIR_OUTPUT) && IsConnected(pin));
      return renders;
    });
    if (!renders) continue;
    ForEachPin(filter.get(), [&](IPin *pin) {
      AM_MEDIA_TYPE type = {};
      if (!IsDirection(pin, PINDIR_INPUT) || pin->ConnectionMediaType(&type) != S_OK) return true;
      if (type.majortype == MEDIATYPE_Audio) r_types |= kKrPlayerMediaAudio;
      if (type.majortype == MEDIATYPE_Video) {
        r_types |= kKrPlayerMediaVideo;
        if (type.formattype == FORMAT_VideoInfo && type.cbFormat >= kVideoInfoSize)
          r_frame_time = reinterpret_cast<VIDEOINFOHEADER *>(type.pbFormat)->AvgTimePerFrame;
        else if (type.formattype == FORMAT_VideoInfo2 && type.cbFormat >= kVideoInfo2Size)
          r_frame_time = reinterpret_cast<VIDEOINFOHEADER2 *>(type.pbFormat)->AvgTimePerFrame;
      }
      FreeMediaTypeContents(type);
      return true;
    });
  }
}

// The graph becomes the current one (null: none), the old one paused and
// its picture taken out of the window.
bool KrWin32DSPlayer::adoptGraph(IGraphBuilder *graph) {
  Held<IMediaEventEx> events;
  Held<IMediaControl> control;
  Held<IMediaSeeking> seeking;
  if (graph != nullptr && (!Query(graph, IID_IMediaEventEx, events) || !Query(graph, IID_IMediaControl, control) ||
                           !Query(graph, IID_IMediaSeeking, seeking)))
    return false;
  uint32_t types = 0;
  LONGLONG frame_time = 0;
  if (graph != nullptr) detectMediaTypes(graph, types, frame_time);
  if (m_graph) {
    pause(false);
    Held<IVideoWindow> video;
    if (hasVideo() && Query(m_graph.get(), IID_IVideoWindow, video)) {
      video->put_Visible(OAFALSE);
      video->put_Owner(0);
    }
  }
  m_graph.clear();
  if (graph != nullptr) {
    graph->AddRef();
    *m_graph.out() = graph;
  }
  m_events.swap(events);
  m_control.swap(control);
  m_seeking.swap(seeking);
  m_media_types = types;
  m_frame_time = frame_time;
  return true;
}

void KrWin32DSPlayer::closeGraph() {
  if (m_events) m_events->SetNotifyWindow(0, 0, 0);
  Held<IVideoWindow> video;
  if (Query(m_graph.get(), IID_IVideoWindow, video)) {
    video->put_Owner(0);
    video->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS);
  }
  adoptGraph(nullptr);
  // The timer runs only while playing, and nothing plays now.
  KillTimer(m_event_window, kTimerId);
  m_state = kStopped;
}

bool KrWin32DSPlayer::play() {
  if (!m_control) return false;
  // Stopping the graph first clears the end its renderers reached, which a
  // seek alone leaves standing under wine.
  if (m_state == kStopped) {
    m_control->Stop();
    seek(m_play_selection && m_start_time < m_end_time ? m_start_time : 0);
  }
  if (FAILED(m_control->Run())) return false;
  SetTimer(m_event_window, kTimerId, kTimerMilliseconds, nullptr);
  m_state = kPlaying;
  return true;
}

// A pause the graph has not finished yet is waited out, the engine's wait
// running between the asks.
bool KrWin32DSPlayer::pause(bool stop) {
  if (!m_control) return false;
  HRESULT paused = m_control->Pause();
  if (paused == S_FALSE) {
    OAFilterState state;
    while ((paused = m_control->GetState(10, &state)) == VFW_S_STATE_INTERMEDIATE)
      KrTheScreen->wait(0.01, false, false);
  }
  if (FAILED(paused)) return false;
  KillTimer(m_event_window, kTimerId);
  m_state = stop ? kStopped : kPaused;
  return true;
}

void KrWin32DSPlayer::seek(LONGLONG time) {
  if (!m_seeking) return;
  m_seeking->SetPositions(&time, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  if (m_state != kPlaying) pause(false);
}

void KrWin32DSPlayer::applySelection() {
  LONGLONG now = 0, duration = 0;
  if (!m_seeking || FAILED(m_seeking->GetCurrentPosition(&now)) || FAILED(m_seeking->GetDuration(&duration))) return;
  LONGLONG start = 0, stop = duration;
  const LONGLONG end = std::min(m_end_time, duration);
  if (m_play_selection && std::min(m_start_time, end) < end) {
    start = std::min(m_start_time, end);
    stop = end;
  }
  const bool jump = now < start;
  m_seeking->SetPositions(jump ? &start : nullptr, jump ? AM_SEEKING_AbsolutePositioning : AM_SEEKING_NoPositioning,
                          &stop, AM_SEEKING_AbsolutePositioning);
  if (m_state != kPlaying) pause(m_state == kStopped);
}

void KrWin32DSPlayer::step(int32_t count) {
  GUID format;
  LONGLONG now = 0, media = 0, moved = 0;
  if (!m_seeking || m_frame_time == 0 || FAILED(m_seeking->GetTimeFormat(&format)) ||
      FAILED(m_seeking->GetCurrentPosition(&now)) ||
      FAILED(m_seeking->ConvertTimeFormat(&media, &TIME_FORMAT_MEDIA_TIME, now, &format)))
    return;
  media += LONGLONG(count) * m_frame_time;
  if (FAILED(m_seeking->ConvertTimeFormat(&moved, &format, media, &TIME_FORMAT_MEDIA_TIME))) return;
  m_seeking->SetPositions(&moved, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
}

void KrWin32DSPlayer::setVolume(uint16_t volume) {
  Held<IBasicAudio> audio;
  if (Query(m_graph.get(), IID_IBasicAudio, audio)) audio->put_Volume(KrWin32DSAttenuationOfVolume(volume));
}

bool KrWin32DSPlayer::readVolume(uint16_t &r_volume) {
  Held<IBasicAudio> audio;
  LONG attenuation;
  if (!Query(m_graph.get(), IID_IBasicAudio, audio) || FAILED(audio->get_Volume(&attenuation))) return false;
  r_volume = KrWin32DSVolumeOfAttenuation(attenuation);
  return true;
}

// The mixer draws stream 0 into the output rectangle; left and right
// swapped mirror it.
void KrWin32DSPlayer::mirror(bool mirrored) {
  if (mirrored == m_mirrored) return;
  Held<IBaseFilter> renderer;
  Held<IVMRMixerControl9> mixer;
  const VMR9NormalizedRect area = mirrored ? VMR9NormalizedRect{1.0f, 0.0f, 0.0f, 1.0f}
                                           : VMR9NormalizedRect{0.0f, 0.0f, 1.0f, 1.0f};
  if (!m_graph || FAILED(m_graph->FindFilterByName(Wide(kRendererName), renderer.out())) ||
      !Query(renderer.get(), IID_IVMRMixerControl9, mixer) || FAILED(mixer->SetOutputRect(0, &area)))
    return;
  m_mirrored = mirrored;
  LONGLONG now;
  if (m_state != kPlaying && m_seeking && SUCCEEDED(m_seeking->GetCurrentPosition(&now))) seek(now);
}

void KrWin32DSPlayer::setProperty(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind, void *value) {
  const auto time = [value] { return LONGLONG(*static_cast<uint64_t *>(value)); };
  const auto flag = [value] { return *static_cast<bool *>(value); };
  switch (id) {
    case kKrPlatformPlayerPropertyURL:
    case kKrPlatformPlayerPropertyFilename:
      open(*static_cast<__KrString **>(value), id == kKrPlatformPlayerPropertyURL);
      return;
    case kKrPlatformPlayerPropertyCurrentTime:
      seek(time());
      return;
    case kKrPlatformPlayerPropertyStartTime:
      m_start_time = time();
      applySelection();
      return;
    case kKrPlatformPlayerPropertyEndTime:
      m_end_time = time();
      applySelection();
      return;
    case kKrPlatformPlayerPropertyPlayRate:
      if (m_seeking) m_seeking->SetRate(*static_cast<double *>(value));
      return;
    case kKrPlatformPlayerPropertyVolume:
      setVolume(*static_cast<uint16_t *>(value));
      return;
    case kKrPlatformPlayerPropertyMarkers: {
      const auto &markers = *static_cast<const KrPlatformPlayerMarkers *>(value);
      m_markers.assign(markers.times, markers.times + markers.count);
      // The timer walks them in time order.
      std::sort(m_markers.begin(), m_markers.end());
      m_last_marker = -1;
      return;
    }
    case kKrPlatformPlayerPropertyPlaySelection:
      m_play_selection = flag();
      applySelection();
      return;
    case kKrPlatformPlayerPropertyLoop:
      m_looping = flag();
      return;
    case kKrPlatformPlayerPropertyMirrored:
      mirror(flag());
      return;
    default:
      return;
  }
}

void KrWin32DSPlayer::getProperty(KrPlatformPlayerProperty id, KrPlatformPlayerValueKind, void *value) {
  const auto time = [value](LONGLONG answer) {
    *static_cast<uint64_t *>(value) = uint64_t(std::max<LONGLONG>(answer, 0));
  };
  const auto flag = [value](bool answer) { *static_cast<bool *>(value) = answer; };
  LONGLONG answer = 0, earliest = 0;
  switch (id) {
    case kKrPlatformPlayerPropertyLoadError:
      flag(!m_loaded);
      return;
    case kKrPlatformPlayerPropertyOffscreen:
      flag(false);
      return;
    case kKrPlatformPlayerPropertyMovieRect: {
      if (!hasVideo()) {
        *static_cast<KrRectangle *>(value) = {0, 0, 0, 0};
        return;
      }
      Held<IBasicVideo> video;
      LONG width, height;
      if (Query(m_graph.get(), IID_IBasicVideo, video) && SUCCEEDED(video->GetVideoSize(&width, &height)))
        *static_cast<KrRectangle *>(value) = {0, 0, uint16_t(std::clamp<LONG>(width, 0, UINT16_MAX)),
                                              uint16_t(std::clamp<LONG>(height, 0, UINT16_MAX))};
      return;
    }
    case kKrPlatformPlayerPropertyMediaTypes:
      *static_cast<uint32_t *>(value) = m_media_types;
      return;
    case kKrPlatformPlayerPropertyDuration:
      if (m_seeking && SUCCEEDED(m_seeking->GetDuration(&answer))) time(answer);
      return;
    case kKrPlatformPlayerPropertyTimescale: {
      GUID format;
      if (m_seeking && SUCCEEDED(m_seeking->GetTimeFormat(&format)) &&
          SUCCEEDED(m_seeking->ConvertTimeFormat(&answer, &TIME_FORMAT_MEDIA_TIME, 1, &format)) && answer > 0)
        time(kMediaTimeScale / answer);
      return;
    }
    case kKrPlatformPlayerPropertyCurrentTime:
      if (m_seeking && SUCCEEDED(m_seeking->GetCurrentPosition(&answer))) time(answer);
      return;
    case kKrPlatformPlayerPropertyStartTime:
      time(m_start_time);
      return;
    case kKrPlatformPlayerPropertyEndTime:
      time(m_end_time);
      return;
    case kKrPlatformPlayerPropertyPlayRate: {
      double rate;
      if (m_seeking && SUCCEEDED(m_seeking->GetRate(&rate))) *static_cast<double *>(value) = rate;
      return;
    }
    case kKrPlatformPlayerPropertyVolume:
      readVolume(*static_cast<uint16_t *>(value));
      return;
    case kKrPlatformPlayerPropertyLoadedTime:
      if (m_seeking && SUCCEEDED(m_seeking->GetAvailable(&earliest, &answer))) time(answer);
      return;
    case kKrPlatformPlayerPropertyPlaySelection:
      flag(m_play_selection);
      return;
    case kKrPlatformPlayerPropertyLoop:
      flag(m_looping);
      return;
    case kKrPlatformPlayerPropertyMirrored:
      flag(m_mirrored);
      return;
    default:
      return;
  }
}

// The end, or an abort, stops the player or, looping, plays it again. The
// markers passed since the last tick are reported first: the end comes
// between two ticks, and a callback near it would be lost. The control may
// let the player go on hearing of the end, so it is held here.
void KrWin32DSPlayer::graphEventStep() {
  retain();
  LONG code;
  LONG_PTR first, second;
  while (m_events && m_events->GetEvent(&code, &first, &second, 0) == S_OK) {
    m_events->FreeEventParams(code, first, second);
    if (code != EC_COMPLETE && code != EC_USERABORT && code != EC_ERRORABORT) continue;
    timerStep();
    m_state = kStopped;
    if (m_looping) {
      play();
    } else {
      pause(true);
      KrPlatformPlayerNotifyFinished(this);
    }
  }
  release();
}

// Only the latest marker passed since the last tick is reported; a position
// moved back before a reported marker makes it due again.
void KrWin32DSPlayer::timerStep() {
  LONGLONG now;
  if (!m_seeking || FAILED(m_seeking->GetCurrentPosition(&now))) return;
  if (!m_markers.empty()) {
    while (m_last_marker != -1 && now < m_markers[size_t(m_last_marker)]) m_last_marker -= 1;
    const int32_t passed = int32_t(std::upper_bound(m_markers.begin(), m_markers.end(), now) - m_markers.begin()) - 1;
    if (passed > m_last_marker) {
      m_last_marker = passed;
      KrPlatformPlayerNotifyMarker(this, uint64_t(m_markers[size_t(passed)]));
    }
  }
  KrPlatformPlayerNotifyCurrentTimeChanged(this);
}

bool Create(uint8_t, KrPlatformPlayer *&r_player) {
  r_player = KrWin32DSPlayerCreate();
  return r_player != nullptr;
}

}  // namespace

KrPlatformPlayer *KrWin32DSPlayerCreate() {
  auto *player = new (std::nothrow) KrWin32DSPlayer;
  if (player != nullptr && !player->makeEventWindow()) {
    player->release();
    player = nullptr;
  }
  return player;
}

KrPlatformPlayerFactory KrWin32DSPlayers() { return {Create, KrPlatformMediaVersion}; }

int32_t KrWin32DSAttenuationOfVolume(uint16_t volume) {
  if (volume == 0) return kSilence;
  if (volume >= 100) return 0;
  return 70 * int32_t(volume) + kSilence;
}

uint16_t KrWin32DSVolumeOfAttenuation(int32_t attenuation) {
  return uint16_t(std::clamp<int64_t>((int64_t(attenuation) - kSilence) * 100 / -kSilence, 0, 100));
}
