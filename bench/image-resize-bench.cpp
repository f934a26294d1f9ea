// Decoding a 4000 x 3000 PNG, scaling it to half size and writing the
// result as PPM, as whole processes: the engine's image-resize at the best
// and the good resize quality beside ImageMagick's convert -resize 50% of the
// same file, the two taking turns. The ratio is ours over convert's; below 1
// the engine is faster.
#include <string>
#include <unistd.h>

#include "bench/bench-process.h"
#include "bench/bench-support.h"

namespace {

// The picture, made once by convert: a fractal plasma enlarged, so that it
// compresses as a photograph does rather than as noise or flat colour.
class Picture {
 public:
  Picture() : folder_("/tmp/kr-image-resize-bench-" + std::to_string(getpid())) {
    KrBenchCheck(std::system(("mkdir -p '" + folder_ + "'").c_str()) == 0);
    KrBenchCheck(KrBenchTimeCommand("convert -size 1000x750 -seed 7 plasma:fractal -resize '4000x3000!' -depth 8 '" +
                                    input() + "'") >= 0);
  }
  ~Picture() { std::system(("rm -rf '" + folder_ + "'").c_str()); }
  std::string input() const { return folder_ + "/picture.png"; }
  std::string output(const char *name) const { return folder_ + "/" + name; }

 private:
  std::string folder_;
};

const Picture &ThePicture() {
  static const Picture picture;
  return picture;
}

void Run(const std::string &command) { KrBenchCheck(KrBenchTimeCommand(command) >= 0); }

void BM_ResizeHalfBesideConvert(benchmark::State &state) {
  const Picture &picture = ThePicture();
  const std::string ours = std::string(KR_BENCH_IMAGE_RESIZE) + " '" + picture.input() + "' '" +
                           picture.output("ours.ppm") + "' " + std::to_string(state.range(0));
  const std::string convert =
      "convert '" + picture.input() + "' -resize 50% '" + picture.output("convert.ppm") + "'";
  // Both give a 2000 x 1500 picture.
  Run(ours);
  Run("test \"$(identify -format %wx%h '" + picture.output("ours.ppm") + "')\" = 2000x1500");
  KrBenchBesideBaseline(state, [&] { Run(ours); }, [&] { Run(convert); });
}
BENCHMARK(BM_ResizeHalfBesideConvert)
    ->ArgName("quality")
    ->Arg(2)
    ->Arg(1)
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
