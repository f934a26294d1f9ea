// Scaling by resize quality. Nearest and bilinear scaling stay in fixed
// point; bilinear mixes two 8-bit channels at a time in one 32-bit word (red
// with blue, alpha with green), rounding with 0x800080 and dividing by 255 as
// (v + ((v >> 8) & 0x00FF00FF)) >> 8. The best quality passes each channel
// of each row, then of each column, through an interpolating cubic spline:
// sampled where it enlarges, averaged over each destination pixel's span
// where it reduces, so that reducing never drops whole source pixels.
// Large pictures share their lines among a few threads; every line is worked
// alone, so the pixels are the same however many there are.
#include "engine/images/image-resample.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "foundation/error.h"

namespace {

const uint32_t *RowAt(const uint32_t *pixels, uint32_t stride, uint32_t y) {
  return reinterpret_cast<const uint32_t *>(reinterpret_cast<const uint8_t *>(pixels) + size_t(y) * stride);
}

uint32_t *RowAt(uint32_t *pixels, uint32_t stride, uint32_t y) {
  return reinterpret_cast<uint32_t *>(reinterpret_cast<uint8_t *>(pixels) + size_t(y) * stride);
}

// The four weights of a bilinear sample sum to 255 (8-bit wrap-around).
uint32_t MixFour(uint32_t p00, uint32_t p10, uint32_t p01, uint32_t p11, uint32_t fx, uint32_t fy) {
  const uint32_t product = fx * fy + 128;
  const uint8_t w11 = uint8_t((product + (product >> 8)) >> 8);
  const uint32_t w10 = uint8_t(fx - w11), w01 = uint8_t(fy - w11), w00 = uint8_t(255 - fx - fy + w11);
  uint32_t rb = 0x00800080 + (p00 & 0x00FF00FF) * w00 + (p10 & 0x00FF00FF) * w10 + (p01 & 0x00FF00FF) * w01 +
                (p11 & 0x00FF00FF) * w11;
  uint32_t ag = 0x00800080 + ((p00 >> 8) & 0x00FF00FF) * w00 + ((p10 >> 8) & 0x00FF00FF) * w10 +
                ((p01 >> 8) & 0x00FF00FF) * w01 + ((p11 >> 8) & 0x00FF00FF) * w11;
  rb = ((rb + ((rb >> 8) & 0x00FF00FF)) >> 8) & 0x00FF00FF;
  ag = (ag + ((ag >> 8) & 0x00FF00FF)) & 0xFF00FF00;
  return rb | ag;
}

// The position of each destination sample along one axis, in 24.8 fixed
// point: steps of source x 256 / destination, the remainder carried exactly
// by an error term as a line is drawn.
void AxisPositions(uint32_t source, uint32_t destination, uint64_t *r_positions) {
  const uint64_t total = uint64_t(source) * 256;
  const uint64_t step = total / destination, remainder = total % destination;
  int64_t error = -int64_t(destination);
  uint64_t position = 0;
  for (uint32_t k = 0; k < destination; ++k) {
    r_positions[k] = position;
    position += step;
    error += int64_t(remainder);
    if (error >= 0) {
      position += 1;
      error -= destination;
    }
  }
}

// b / 255 for every byte, so that no sample costs a division.
struct UnitTable {
  double values[256];
  UnitTable() {
    for (int b = 0; b < 256; ++b) values[b] = double(b) / 255;
  }
};
const UnitTable kUnit;

uint32_t ToByte(double value) { return uint32_t(std::clamp(value, 0.0, 1.0) * 255 + 0.5); }

// The four channels of a pixel as one value, two SSE2 pairs of GCC's vector
// type, so that the channels' arithmetic runs in SIMD lanes (each lane
// computes exactly what a lone double would).
typedef double Pair __attribute__((vector_size(16)));
struct Lanes {
  Pair low, high;
  double operator[](int lane) const { return lane < 2 ? low[lane] : high[lane - 2]; }
};
inline Lanes operator+(Lanes p, Lanes q) { return {p.low + q.low, p.high + q.high}; }
inline Lanes operator-(Lanes p, Lanes q) { return {p.low - q.low, p.high - q.high}; }
inline Lanes operator*(double f, Lanes p) { return {f * p.low, f * p.high}; }
inline Lanes operator*(Lanes p, double f) { return {p.low * f, p.high * f}; }
inline Lanes operator/(Lanes p, double f) { return {p.low / f, p.high / f}; }
inline Lanes &operator+=(Lanes &p, Lanes q) { return p = p + q; }
inline Lanes &operator-=(Lanes &p, Lanes q) { return p = p - q; }

// One interval of the spline, v(s) = a + b s + c s^2 + d s^3 for s in [0, 1],
// with the coefficients of its antiderivative a s + b s^2 / 2 + c s^3 / 3 +
// d s^4 / 4 divided out once; T is one channel (double) or four (Lanes).
template <typename T>
struct Cubic {
  T a, b, c, d;
  T b2, c3, d4;
  Cubic() : Cubic(T{}, T{}, T{}, T{}) {}
  Cubic(T a, T b, T c, T d) : a(a), b(b), c(c), d(d), b2(b / 2), c3(c * (1.0 / 3)), d4(d / 4) {}
  T at(double s) const { return a + s * (b + s * (c + s * d)); }
  T area(double s) const { return s * (a + s * (b2 + s * (c3 + s * d4))); }
};

// The elimination factors of the spline's tridiagonal system for n samples:
// they depend on n alone, so a pass over many lines of one length makes them
// once.
void SplineFactors(uint32_t n, double *factors) {
  factors[n - 1] = 0.5;
  for (uint32_t i = n - 2; i >= 1; --i) factors[i] = 1 / (4 - factors[i + 1]);
}

// Resamples a line of n samples y (channel values 0-1) to m, handing each
// destination sample to put(k, value).
template <typename T, typename Put>
void ResampleLine(const T *y, uint32_t n, uint32_t m, T *slopes, const double *factors, Put put) {
  if (n == m || n == 1) {
    for (uint32_t k = 0; k < m; ++k) put(k, y[n == 1 ? 0 : k]);
    return;
  }
  if (m == 1) {
    T sum{};
    for (uint32_t i = 0; i < n; ++i) sum += y[i];
    put(0, sum / double(n));
    return;
  }
  if (n == 2) {
    for (uint32_t k = 0; k < m; ++k) put(k, y[0] + double(k) * (y[1] - y[0]) / double(m - 1));
    return;
  }
  // The slopes D of the spline through every sample, from the system
  // 2 D0 + D1 = 3 (y1 - y0), D(i-1) + 4 Di + D(i+1) = 3 (y(i+1) - y(i-1)),
  // D(n-2) + 2 D(n-1) = 3 (y(n-1) - y(n-2)): eliminated from the last
  // sample back, so that Di = slopes[i] - factors[i] D(i-1), then
  // substituted forwards.
  slopes[n - 1] = 1.5 * (y[n - 1] - y[n - 2]);
  for (uint32_t i = n - 2; i >= 1; --i) slopes[i] = (3 * (y[i + 1] - y[i - 1]) - slopes[i + 1]) * factors[i];
  slopes[0] = (3 * (y[1] - y[0]) - slopes[1]) / (2 - factors[1]);
  for (uint32_t i = 1; i < n; ++i) slopes[i] -= factors[i] * slopes[i - 1];
  Cubic<T> cubic;
  T whole{};  // the area over the whole interval
  uint32_t interval = UINT32_MAX;
  const auto move_to = [&](uint32_t i) __attribute__((always_inline)) {
    if (i == interval) return;
    interval = i;
    const T a = y[i], e = y[i + 1], di = slopes[i], dj = slopes[i + 1];
    cubic = Cubic<T>(a, di, 3 * (e - a) - 2 * di - dj, 2 * (a - e) + di + dj);
    whole = cubic.area(1);
  };

  const double step = double(n - 1) / m;
  if (n < m) {
    uint32_t i = 0;
    for (uint32_t k = 0; k < m; ++k) {
      const double t = k * step;
      while (i < n - 2 && t - i >= 0.99999999) ++i;
      move_to(i);
      put(k, cubic.at(t - i));
    }
    return;
  }
  // Reducing: the mean of the spline over [k step, (k + 1) step], from its
  // antiderivative over the partial and whole intervals the span covers.
  // A span starts where the one before ended, so the area up to that point
  // is taken over rather than worked out again.
  constexpr double kTolerance = 1e-8;
  uint32_t last_interval = UINT32_MAX;
  double last_point = 0;
  T last_area{};
  for (uint32_t k = 0; k < m; ++k) {
    const double start = k * step, end = (k + 1) * step;
    uint32_t i = std::min(uint32_t(start), n - 2);
    double from = start - i;
    if (from >= 1 - kTolerance && i < n - 2) {
      ++i;
      from = 0;
    }
    T total{};
    for (;;) {
      move_to(i);
      const double to = end - i;
      if (from != 0) total -= i == last_interval && from == last_point ? last_area : cubic.area(from);
      if (to > 1 + kTolerance && i != n - 2) {
        total += whole;
        from = 0;
        ++i;
        continue;
      }
      last_interval = i;
      last_point = std::min(to, 1.0);
      last_area = cubic.area(last_point);
      total += last_area;
      break;
    }
    put(k, total / step);
  }
}

// Lines of one pass resampled together, read and written a sample of each
// at a time: the columns of a pass down the picture then touch neighbouring
// bytes rather than one page per sample.
constexpr uint32_t kBlock = 8;

// How many threads share count lines of a pass over pixels pixels: below
// kPixelsPerThread each, a thread costs more than it saves.
uint32_t ThreadsFor(uint32_t count, uint64_t pixels) {
  constexpr uint64_t kPixelsPerThread = 1 << 17;
  constexpr uint64_t kMostThreads = 8;
  const uint64_t by_size = std::max<uint64_t>(1, pixels / kPixelsPerThread);
  const uint64_t cores = std::max(1u, std::thread::hardware_concurrency());
  return uint32_t(std::min({by_size, kMostThreads, cores, std::max<uint64_t>(1, count / kBlock)}));
}

// Runs work(index, first, last) over [0, count) in threads runs, each a
// whole number of kBlock lines. Each line gives the same pixels wherever it
// is worked, so the result never depends on the number of threads. When the
// system will not start a thread, its run is worked on the caller.
template <typename Work>
void RunSplit(uint32_t count, uint32_t threads, Work work) {
  const uint32_t blocks = (count + kBlock - 1) / kBlock;
  const uint32_t per_thread = (blocks + threads - 1) / threads * kBlock;
  std::vector<std::thread> workers;
  uint32_t index = 1;
  // The workers take no signals: they only compute, and a host that
  // handles signals (the Windows layer among them) expects them only on
  // threads of its own. A new thread inherits the mask set here.
  sigset_t all, previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    workers.reserve(threads - 1);
    for (; index < threads && index * per_thread < count; ++index)
      workers.emplace_back(work, index, index * per_thread, std::min(count, (index + 1) * per_thread));
  } catch (const std::exception &) {
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  work(0u, 0u, std::min(count, per_thread));
  for (; index < threads && index * per_thread < count; ++index)
    work(index, index * per_thread, std::min(count, (index + 1) * per_thread));
  for (std::thread &worker : workers) worker.join();
}

// The working memory of one thread's lines in one cubic pass: the samples of
// kBlock lines of n, the slopes of one, kBlock lines of m pixels out.
struct CubicBuffers {
  std::unique_ptr<Lanes[]> lanes;
  std::unique_ptr<uint32_t[]> out;
  bool make(uint32_t n, uint32_t m) {
    lanes.reset(new (std::nothrow) Lanes[size_t(n) * (kBlock + 1)]);
    out.reset(new (std::nothrow) uint32_t[size_t(m) * kBlock]);
    return lanes != nullptr && out != nullptr;
  }
};

// One pass's geometry: lines of n pixels (step pixels apart, each line line
// pixels after the one before) into lines of m, with the spline's factors
// for n.
struct CubicPass {
  const uint32_t *source;
  size_t source_step, source_line;
  uint32_t *destination;
  size_t destination_step, destination_line;
  uint32_t n, m;
  const double *factors;

  // Lines first to last, with the thread's own buffers.
  void run(uint32_t first_line, uint32_t last_line, CubicBuffers &buffers) const {
    Lanes *slopes = buffers.lanes.get(), *y = slopes + n;
    uint32_t *out = buffers.out.get();
    for (uint32_t first = first_line; first < last_line; first += kBlock) {
      const uint32_t count = std::min(kBlock, last_line - first);
      const uint32_t *in = source + first * source_line;
      for (uint32_t i = 0; i < n; ++i) {
        for (uint32_t b = 0; b < count; ++b) {
          const uint32_t pixel = in[b * source_line + i * source_step];
          y[size_t(b) * n + i] = Lanes{Pair{kUnit.values[pixel & 0xFF], kUnit.values[(pixel >> 8) & 0xFF]},
                                       Pair{kUnit.values[(pixel >> 16) & 0xFF], kUnit.values[pixel >> 24]}};
        }
      }
      for (uint32_t b = 0; b < count; ++b) {
        uint32_t *line = out + size_t(b) * m;
        ResampleLine(y + size_t(b) * n, n, m, slopes, factors, [&](uint32_t k, Lanes v) {
          line[k] = ToByte(v[0]) | ToByte(v[1]) << 8 | ToByte(v[2]) << 16 | ToByte(v[3]) << 24;
        });
      }
      uint32_t *to = destination + first * destination_line;
      for (uint32_t k = 0; k < m; ++k) {
        for (uint32_t b = 0; b < count; ++b) to[b * destination_line + k * destination_step] = out[size_t(b) * m + k];
      }
    }
  }

  // Every one of the lines, split among as many threads as have buffers;
  // false when not even one has.
  bool runAll(uint32_t lines) const {
    std::vector<CubicBuffers> buffers(ThreadsFor(lines, uint64_t(lines) * std::max(n, m)));
    size_t made = 0;
    while (made < buffers.size() && buffers[made].make(n, m)) ++made;
    if (made == 0) return false;
    RunSplit(lines, uint32_t(made),
             [&](uint32_t index, uint32_t first, uint32_t last) { run(first, last, buffers[index]); });
    return true;
  }
};

}  // namespace

int32_t KrImageResizeQualityToFilter(uint32_t quality) {
  switch (quality) {
    case kKrImageResizeQualityGood:
      return 2;
    case kKrImageResizeQualityBest:
      return 3;
    default:
      return 0;
  }
}

void KrImageBitmapScaleNearest(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                               uint32_t destination_stride, uint32_t source_width, uint32_t source_height,
                               uint32_t width, uint32_t height) {
  // Steps wider than 32 bits keep sides beyond 65535 pixels exact.
  const uint64_t x_step = (uint64_t(source_width) << 16) / width;
  const uint64_t y_step = (uint64_t(source_height) << 16) / height;
  uint64_t y = 0;
  for (uint32_t j = 0; j < height; ++j, y += y_step) {
    const uint32_t *in = RowAt(source, source_stride, uint32_t(y >> 16));
    uint32_t *out = RowAt(destination, destination_stride, j);
    uint64_t x = 0;
    for (uint32_t i = 0; i < width; ++i, x += x_step) out[i] = in[x >> 16];
  }
}

bool KrImageBitmapScaleBilinear(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                                uint32_t destination_stride, uint32_t source_width, uint32_t source_height,
                                uint32_t width, uint32_t height) {
  // Positions in 64 bits, since 256 times a side may pass 32.
  std::unique_ptr<uint64_t[]> positions(new (std::nothrow) uint64_t[size_t(width) + height]);
  if (positions == nullptr) return false;
  uint64_t *xs = positions.get(), *ys = xs + width;
  AxisPositions(source_width, width, xs);
  AxisPositions(source_height, height, ys);
  const auto rows = [&](uint32_t, uint32_t first, uint32_t last) {
    for (uint32_t j = first; j < last; ++j) {
      // A neighbour beyond the last row or column is the edge pixel again.
      const uint32_t y = uint32_t(std::min<uint64_t>(ys[j] >> 8, source_height - 1));
      const uint32_t y1 = std::min(y + 1, source_height - 1);
      const uint32_t *top = RowAt(source, source_stride, y), *bottom = RowAt(source, source_stride, y1);
      const uint32_t fy = uint32_t(ys[j] & 255);
      uint32_t *out = RowAt(destination, destination_stride, j);
      for (uint32_t i = 0; i < width; ++i) {
        const uint32_t x = uint32_t(std::min<uint64_t>(xs[i] >> 8, source_width - 1));
        const uint32_t x1 = std::min(x + 1, source_width - 1);
        out[i] = MixFour(top[x], top[x1], bottom[x], bottom[x1], uint32_t(xs[i] & 255), fy);
      }
    }
  };
  RunSplit(height, ThreadsFor(height, uint64_t(width) * height), rows);
  return true;
}

void KrResampleChannelCubic(const uint32_t *source, uint32_t source_step, uint32_t count, uint32_t *destination,
                            uint32_t destination_step, uint32_t new_count, uint32_t shift, double *work) {
  double *y = work, *slopes = y + count, *factors = slopes + count;
  for (uint32_t i = 0; i < count; ++i) y[i] = kUnit.values[(source[size_t(i) * source_step] >> shift) & 0xFF];
  if (count > 2) SplineFactors(count, factors);
  ResampleLine(y, count, new_count, slopes, factors, [&](uint32_t k, double v) {
    destination[size_t(k) * destination_step] |= ToByte(v) << shift;
  });
}

bool KrImageBitmapScaleBicubic(const uint32_t *source, uint32_t source_stride, uint32_t *destination,
                               uint32_t destination_stride, uint32_t source_width, uint32_t source_height,
                               uint32_t width, uint32_t height) {
  // Rows first into an intermediate of the new width and the old height,
  // then its columns into the destination.
  if (!KrImageBitmapSizeFits(width, source_height)) return false;
  std::unique_ptr<uint32_t[]> intermediate(new (std::nothrow) uint32_t[size_t(width) * source_height]);
  std::unique_ptr<double[]> factors(new (std::nothrow) double[std::max(source_width, source_height)]);
  if (intermediate == nullptr || factors == nullptr) return false;
  if (source_width > 2) SplineFactors(source_width, factors.get());
  const CubicPass rows{source, 1, source_stride / 4, intermediate.get(), 1, width, source_width, width, factors.get()};
  if (!rows.runAll(source_height)) return false;
  if (source_height > 2) SplineFactors(source_height, factors.get());
  const CubicPass columns{intermediate.get(), width, 1, destination, destination_stride / 4, 1, source_height,
                          height, factors.get()};
  return columns.runAll(width);
}

bool KrImageBitmapScale(const KrImageBitmap *source, uint32_t width, uint32_t height, uint32_t quality,
                        KrImageBitmap *&r_bitmap) {
  KrImageBitmap *result;
  if (!KrImageBitmapCreate(width, height, result)) return false;
  result->has_transparency = source->has_transparency;
  result->has_translucency = source->has_translucency;
  const bool smooth = quality == kKrImageResizeQualityGood || quality == kKrImageResizeQualityBest;
  // Interpolation makes the edges of transparent areas translucent.
  if (smooth) result->has_translucency = source->has_transparency;
  if (width != 0 && height != 0) {
    bool scaled = true;
    const uint32_t sw = source->width, sh = source->height;
    if (sw == 0 || sh == 0) {
      // Nothing to scale from: transparent rather than unwritten.
      KrImageBitmapClear(result);
    } else if (quality == kKrImageResizeQualityGood) {
      scaled = KrImageBitmapScaleBilinear(source->pixels, source->stride, result->pixels, result->stride, sw, sh,
                                          width, height);
    } else if (quality == kKrImageResizeQualityBest) {
      scaled = KrImageBitmapScaleBicubic(source->pixels, source->stride, result->pixels, result->stride, sw, sh,
                                         width, height);
    } else {
      KrImageBitmapScaleNearest(source->pixels, source->stride, result->pixels, result->stride, sw, sh, width,
                                height);
    }
    if (!scaled) {
      KrImageFreeBitmap(result);
      KrErrorThrowOutOfMemory();
      return false;
    }
  }
  r_bitmap = result;
  return true;
}
