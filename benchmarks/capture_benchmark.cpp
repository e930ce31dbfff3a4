// Captures and writes synthetic pages of growing size through the exported functions,
// reporting elements per second. The cost per element must stay flat as pages grow.
//
// CaptureAndWrite is the figure the budget speaks of: a capture, its document written into
// a stream that is reset and reused (as a host does between test steps), and the capture
// deleted, after one untimed pass that puts the stream in use. Beside it, "copy us" is the CPU time of a plain copy of the same document bytes
// into fresh memory, measured in the same run, and "x copy" the ratio of the two, so that
// figures from a loaded machine can still be compared; "capture us/el", "write us/el" and
// "delete us/el" split its time per element by step. CaptureAndWriteCold does the same with
// the caches emptied before each iteration. Capture and Write time the steps alone;
// CaptureHeld reports the heap a capture holds until it is deleted.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <malloc.h>
#include <sys/resource.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "Fennix.h"
#include "ZorXMLUtil.h"
#include "platform/model/model_browser.h"
#include "platform/model/scene_loader.h"
#include "tessivane.h"

namespace {

using namespace tessivane::platform::model;

constexpr int64_t kWindow = 4100;

// One element of the page: a mix of what forms, tables and articles hold.
std::string PageNode(int index, int parent) {
  static const char* const kKinds[] = {
      R"("tag": "div", "style": {"position": "relative"})",
      R"("tag": "a", "attrs": {"href": "item.html"})",
      R"("tag": "input", "attrs": {"type": "text", "name": "field"}, "value": "text")",
      R"("tag": "span")",
      R"("tag": "button", "children": ["Press"])",
      R"("tag": "p", "children": ["Some text of the page."])",
      R"("tag": "img", "attrs": {"src": "a.png", "usemap": "#m"})",
      R"("tag": "div", "style": {"overflow": "hidden"})",
  };
  int x = (index * 7) % 900, y = (index * 13) % 5000;
  return std::string("{\"key\": \"e") + std::to_string(index) + "\", \"parent\": \"e" +
         std::to_string(parent) + "\", \"box\": [" + std::to_string(x) + ", " + std::to_string(y) +
         ", 80, 20], " + kKinds[index % 8] + "}";
}

// A browser window whose content browser shows a page of `elements` elements, four children
// per element below the body.
std::string SyntheticScene(int elements) {
  std::string nodes = R"([{"tag": "html", "key": "root", "box": [0, 0, 1000, 5000]},
    {"tag": "body", "key": "e0", "parent": "root", "box": [0, 0, 1000, 5000]})";
  for (int i = 1; i <= elements; ++i) nodes += "," + PageNode(i, (i - 1) / 4);
  nodes += "]";
  return R"({"threads": [{"id": 7, "focus": 4100}],
    "windows": [{"handle": 4100, "rect": [0, 0, 1024, 768], "thread": 7, "style": ["WS_VISIBLE"]}],
    "chrome": [{"window": 4100, "document": {"root": {"tag": "window", "box": [0, 0, 1024, 768], "children": [
      {"tag": "browser", "id": "content", "box": [0, 40, 1024, 728],
       "contentDocument": {"type": "html", "url": "https://example.com/", "nodes": )" +
         nodes + "}}]}}}]}";
}

double CpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Minor page faults of this process so far: memory touched for the first time (or again
// after the allocator gave it back to the system).
double PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_minflt);
}

// Heap bytes in use (glibc's count of allocated chunks, mapped ones included).
double HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return static_cast<double>(info.uordblks + info.hblkhd);
}

// CPU seconds of one plain copy of `bytes` bytes into freshly allocated memory (the least it
// can cost to put a document of that size into memory), the median of several.
double PlainCopySeconds(size_t bytes) {
  std::vector<char> source(bytes, 'x');
  std::vector<double> times;
  for (int i = 0; i < 7; ++i) {
    const double start = CpuSeconds();
    std::unique_ptr<char[]> target(new char[bytes]);
    std::memcpy(target.get(), source.data(), bytes);
    benchmark::DoNotOptimize(target.get());
    benchmark::ClobberMemory();
    times.push_back(CpuSeconds() - start);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// More than any last-level cache this module runs beside.
constexpr size_t kEvictBytes = size_t{128} << 20;

// The scene installed as the browser, a configuration and the module's path, for one run.
class Page {
 public:
  explicit Page(int elements)
      : scene_(LoadSceneText(SyntheticScene(elements), "synthetic page")),
        browser_(std::move(scene_.browser)),
        backend_(std::in_place, browser_, scene_.windowSystem.get()) {
    CreateCaptureConfiguration(&configuration_);
    CaptureInit(u"/opt/host");
    CreateStream(0, &stream_);
  }
  ~Page() {
    DeleteStream(stream_);
    ModuleUnloadOccuring();
    DeleteCaptureConfiguration(configuration_);
  }

  TessivaneControlInfo Capture() {
    int32_t maxItems = -1;
    CaptureParameters params{&maxItems, configuration_, nullptr, nullptr};
    TessivaneControlInfo info = nullptr;
    if (CaptureControlInfo(reinterpret_cast<TessivaneWindowHandle>(kWindow), &params, &info) != 0) {
      return nullptr;
    }
    return info;
  }
  // Installs this page as the browser, or takes it away, so that two pages can take turns.
  void Install() { backend_.emplace(browser_, scene_.windowSystem.get()); }
  void Uninstall() { backend_.reset(); }

  // Writes into the reused stream; answers the document's size in bytes.
  size_t Write(TessivaneControlInfo info) {
    ResetStream(stream_);
    WriteControlInfo(stream_, info, 1, nullptr);
    int size = 0;
    CalculateStreamSize(stream_, &size);
    return static_cast<size_t>(size);
  }

 private:
  Scene scene_;
  ModelBrowser browser_;
  std::optional<ScopedBackend> backend_;
  FennixConfiguration* configuration_ = nullptr;
  ZorXMLStream* stream_ = nullptr;
};

void ReportElements(benchmark::State& state, int elements) {
  state.counters["elements/s"] =
      benchmark::Counter(static_cast<double>(elements), benchmark::Counter::kIsIterationInvariantRate);
}

// CPU seconds of each step of the timed iterations.
struct StepTimes {
  double capture = 0, write = 0, remove = 0;
};

// One capture, written and deleted; answers the document's size in bytes, 0 on failure.
size_t CaptureWriteDelete(Page& page, StepTimes* steps = nullptr) {
  const double start = CpuSeconds();
  TessivaneControlInfo info = page.Capture();
  if (!info) return 0;
  const double captured = CpuSeconds();
  const size_t bytes = page.Write(info);
  const double written = CpuSeconds();
  DeleteControlInfo(info);
  if (steps) {
    steps->capture += captured - start;
    steps->write += written - captured;
    steps->remove += CpuSeconds() - written;
  }
  return bytes;
}

void CaptureAndWrite(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Page page(elements);
  // A host captures at every test step into a stream it resets: one untimed pass first, so
  // that every page size is measured in that steady state (the large pages run only one
  // timed iteration). The first pass is reported as "first x", its time over the median's.
  const double firstStart = CpuSeconds();
  size_t bytes = CaptureWriteDelete(page);
  const double first = CpuSeconds() - firstStart;
  double cpu = 0;
  StepTimes steps;
  const double faultsBefore = PageFaults();
  for (auto _ : state) {
    const double start = CpuSeconds();
    bytes = CaptureWriteDelete(page, &steps);
    cpu += CpuSeconds() - start;
    if (bytes == 0) {
      state.SkipWithError("capture failed");
      break;
    }
  }
  ReportElements(state, elements);
  state.counters["faults"] =
      benchmark::Counter(PageFaults() - faultsBefore, benchmark::Counter::kAvgIterations);
  if (state.iterations() > 0) {
    // Microseconds per element of each step: which one grows with the page.
    const double perElement = 1e6 / static_cast<double>(state.iterations()) / elements;
    state.counters["capture us/el"] = steps.capture * perElement;
    state.counters["write us/el"] = steps.write * perElement;
    state.counters["delete us/el"] = steps.remove * perElement;
  }
  if (state.iterations() > 0 && cpu > 0) {
    state.counters["first x"] = first / (cpu / static_cast<double>(state.iterations()));
  }
  const double copy = PlainCopySeconds(bytes);
  state.counters["document KiB"] = static_cast<double>(bytes) / 1024.0;
  state.counters["copy us"] = copy * 1e6;
  if (state.iterations() > 0 && copy > 0) {
    state.counters["x copy"] = cpu / static_cast<double>(state.iterations()) / copy;
  }
}

// CaptureAndWrite with the processor's caches emptied of the module's memory before each
// iteration (by reading a buffer larger than the last-level cache, untimed), as when the
// browser and the test ran between two steps. At every page size the capture then starts
// from memory, so the cost per element compares the work that grows with the page apart
// from what the caches hold of a small page that is captured again and again.
void CaptureAndWriteCold(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Page page(elements);
  CaptureWriteDelete(page);
  std::vector<uint64_t> evictor(kEvictBytes / sizeof(uint64_t), 1);
  uint64_t sum = 0;
  StepTimes steps;
  double cpu = 0;
  for (auto _ : state) {
    state.PauseTiming();
    for (size_t i = 0; i < evictor.size(); i += 8) sum += evictor[i];
    benchmark::DoNotOptimize(sum);
    state.ResumeTiming();
    const double start = CpuSeconds();
    if (CaptureWriteDelete(page, &steps) == 0) {
      state.SkipWithError("capture failed");
      break;
    }
    cpu += CpuSeconds() - start;
  }
  ReportElements(state, elements);
  if (state.iterations() > 0) {
    const double perElement = 1e6 / static_cast<double>(state.iterations()) / elements;
    state.counters["us/el"] = cpu * perElement;
    state.counters["capture us/el"] = steps.capture * perElement;
    state.counters["write us/el"] = steps.write * perElement;
    state.counters["delete us/el"] = steps.remove * perElement;
  }
}

// The budget's ratio, measured so that it holds still on a machine whose speed changes from
// one minute to the next: the pages of 1,000 and of 100,000 elements take turns, about the
// same CPU time each (100 captures of the small page, one of the large), and each turn gives
// the cost per element of the large page over that of the small one. Reports the median
// turn ("ratio"), the lowest and highest, and the medians of the two costs per element.
void CostRatio(benchmark::State& state) {
  constexpr int kSmall = 1000, kLarge = 100000, kSmallRuns = kLarge / kSmall, kTurns = 11;
  Page small(kSmall);
  small.Uninstall();
  Page large(kLarge);
  large.Uninstall();
  std::vector<double> ratios, smallCosts, largeCosts;
  // Microseconds per element of `runs` captures, written and deleted, after one untimed one.
  auto cost = [](Page& page, int elements, int runs) {
    page.Install();
    CaptureWriteDelete(page);
    const double start = CpuSeconds();
    for (int run = 0; run < runs; ++run) CaptureWriteDelete(page);
    const double seconds = CpuSeconds() - start;
    page.Uninstall();
    return seconds * 1e6 / runs / elements;
  };
  for (auto _ : state) {
    for (int turn = 0; turn < kTurns; ++turn) {
      smallCosts.push_back(cost(small, kSmall, kSmallRuns));
      largeCosts.push_back(cost(large, kLarge, 1));
      ratios.push_back(largeCosts.back() / smallCosts.back());
    }
  }
  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  state.counters["ratio"] = median(ratios);
  state.counters["ratio min"] = ratios.empty() ? 0.0 : *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio max"] = ratios.empty() ? 0.0 : *std::max_element(ratios.begin(), ratios.end());
  state.counters["1k us/el"] = median(smallCosts);
  state.counters["100k us/el"] = median(largeCosts);
}

void Capture(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Page page(elements);
  const double faultsBefore = PageFaults();
  for (auto _ : state) {
    TessivaneControlInfo info = page.Capture();
    if (!info) {
      state.SkipWithError("capture failed");
      break;
    }
    DeleteControlInfo(info);
  }
  ReportElements(state, elements);
  state.counters["faults"] =
      benchmark::Counter(PageFaults() - faultsBefore, benchmark::Counter::kAvgIterations);
}

// What a capture holds on the heap between CaptureControlInfo and DeleteControlInfo, per
// element ("held B/el"), after a first capture has made the model's lazily made state.
void CaptureHeld(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Page page(elements);
  DeleteControlInfo(page.Capture());
  double held = 0;
  for (auto _ : state) {
    const double before = HeapInUse();
    TessivaneControlInfo info = page.Capture();
    held = HeapInUse() - before;
    if (!info) {
      state.SkipWithError("capture failed");
      break;
    }
    DeleteControlInfo(info);
  }
  state.counters["held B/el"] = held / elements;
}

void Write(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  Page page(elements);
  TessivaneControlInfo info = page.Capture();
  if (!info) {
    state.SkipWithError("capture failed");
    return;
  }
  page.Write(info);  // untimed: the stream's chunks in use, as between a host's steps
  for (auto _ : state) page.Write(info);
  DeleteControlInfo(info);
  ReportElements(state, elements);
}

BENCHMARK(CaptureAndWrite)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CaptureAndWriteCold)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Capture)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Write)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CostRatio)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(CaptureHeld)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// `capture_benchmark --write-scene N FILE` writes the page of N elements as a scene file
// (for measuring the command-line host on it) instead of running the benchmarks.
int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "--write-scene") {
    const int elements = std::atoi(argv[2]);
    std::ofstream file(argv[3], std::ios::binary);
    file << SyntheticScene(elements);
    if (elements < 1 || !file.flush()) {
      std::cerr << "capture_benchmark: cannot write a scene of " << argv[2] << " elements to "
                << argv[3] << "\n";
      return 1;
    }
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
