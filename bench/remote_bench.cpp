#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "bus_labels.h"
#include "drafton/host/inprocess_host.h"
#include "drafton/remote/bus_host.h"
#include "drafton/wire/bus_names.h"
#include "driver/netlist_main.h"
#include "ladder.h"
#include "sim/operating_point.h"
#include "ui/drawing_readings.h"

// A whole conversion (GenerateNetlist, error checking on, so the end pass changes the
// selection of every shape) of a ladder drawing, in process and through a running viewer on
// the session bus. Run it under a bus of its own:
//   dbus-run-session -- build/release/bench/remote_bench
namespace {

class SilentMessages : public tw::MessageBox {
 public:
  tw::Answer Show(const tw::Message&) override { return tw::Answer::kOk; }
};

class FixedClock : public tw::Clock {
 public:
  tw::RunMoment Now() const override { return {"1/1/2024", "12:00:00 PM"}; }
};

struct Setup {
  QTemporaryDir dir;
  std::map<int, QString> files;  // by shape count
  std::map<int, drafton::DrawingData> drawings;
  QString elementFile;  // a ladder of kElements elements
};

Setup* setup = nullptr;

// The pause before each conversion, the same in process and through the bus. It is spent
// busy: a processor left idle for this long comes back slowly, and the first milliseconds
// after it ran at about half speed here (in process 9.8 against 5.5 ms), which would
// measure how the machine wakes rather than the bus.
void Pause() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
  while (std::chrono::steady_clock::now() < until) {
  }
}

void Convert(benchmark::State& state, const std::shared_ptr<tw::host::Application>& host) {
  SilentMessages messages;
  tw::ProgressWindow progress;
  FixedClock clock;
  tw::RunContext ctx;
  ctx.services = {&messages, &progress, nullptr, nullptr, &clock};
  ctx.options.outputPath = QDir(setup->dir.path()).filePath("ladder.net").toStdString();
  ctx.options.unnamedPrefix = "$N000";
  ctx.hostApp = host;
  state.ResumeTiming();
  const tw::StageOutcome stop = tw::GenerateNetlist(ctx);
  state.PauseTiming();
  if (stop) state.SkipWithError("the ladder did not convert");
  state.counters["shapes"] = ctx.state.shapeCount;
}

void BM_ConvertInProcess(benchmark::State& state) {
  const auto& drawing = setup->drawings.at(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    auto app = std::make_shared<drafton::InProcessApplication>();
    app->Open(drawing);  // every shape selected
    Pause();
    Convert(state, app);
    state.ResumeTiming();
  }
}

// Opens (or activates) the ladder in the viewer and selects every shape again, untimed.
std::shared_ptr<tw::host::Application> PrepareViewerOnce(const QString& file) {
  QDBusMessage open = QDBusMessage::createMethodCall(
      drafton::bus::kServiceName, drafton::bus::kObjectPath, drafton::bus::kInterface, "OpenFile");
  open << file;
  QDBusConnection::sessionBus().call(open, QDBus::Block, 120'000);
  auto host = drafton::remote::MakeBusHostProvider()->GetRunning();
  if (!host) return nullptr;
  const auto window = host->ActiveWindow();
  const auto page = host->ActivePage()->Shapes();
  host->SetScreenupdating(false);
  window->DeSelectAll();
  for (int i = 1; i <= page->Count(); ++i)
    window->Select(*page->Item(i), tw::host::SelectAction::kSelect);
  host->SetScreenupdating(true);
  host->GetDocuments()->Count();  // waits until the viewer has taken the changes
  // The user selects before starting a run: the viewer has shown the selection by then. Its
  // repaint starts a frame after the last call, and a call made while it paints waits for it.
  Pause();
  host->GetDocuments()->Count();
  // A fresh attachment, so that nothing fetched above is reused by the run.
  return drafton::remote::MakeBusHostProvider()->GetRunning();
}

// A viewer that fails while being prepared ends the benchmark with its message, not the program.
std::shared_ptr<tw::host::Application> PrepareViewerOn(const QString& file) {
  try {
    return PrepareViewerOnce(file);
  } catch (const tw::host::HostError& error) {
    std::fprintf(stderr, "remote_bench: preparing the viewer failed: %s\n", error.what());
    return nullptr;
  }
}

std::shared_ptr<tw::host::Application> PrepareViewer(int shapes) {
  return PrepareViewerOn(setup->files.at(shapes));
}

void BM_ConvertThroughBus(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const auto host = PrepareViewer(static_cast<int>(state.range(0)));
    if (!host) {
      state.SkipWithError("no viewer on the bus");
      break;
    }
    Convert(state, host);
    state.ResumeTiming();
  }
}

// One call that waits for its answer: the latency every round trip of a run pays.
void BM_OneCallThroughBus(benchmark::State& state) {
  const auto host = drafton::remote::MakeBusHostProvider()->GetRunning();
  if (!host) state.SkipWithError("no viewer on the bus");
  for (auto _ : state) {
    if (host) benchmark::DoNotOptimize(host->GetDocuments()->Count());
  }
}
BENCHMARK(BM_OneCallThroughBus)->Unit(benchmark::kMicrosecond);

constexpr int kSizes[] = {1000, 10000};

// Elements per ladder section: a series and a shunt resistor, every fifth shunt a
// potentiometer, which the netlist splits in two.
constexpr double kElementsPerSection = 2.2;
constexpr int kElements = 10000;

// Simulate's operating point as the user meets it, from the drawing in the viewer to the
// voltages beside its wires: the run through the bus, ngspice, and the readings sent back
// as the viewer's annotations.
void BM_OperatingPointThroughBus(benchmark::State& state) {
  SilentMessages messages;
  tw::ProgressWindow progress;
  FixedClock clock;
  std::size_t labels = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const auto host = PrepareViewerOn(setup->elementFile);
    if (!host) {
      state.SkipWithError("no viewer on the bus");
      break;
    }
    tw::RunContext ctx;
    ctx.services = {&messages, &progress, nullptr, nullptr, &clock};
    ctx.options.outputPath = QDir(setup->dir.path()).filePath("ladder.net").toStdString();
    ctx.options.unnamedPrefix = "$N000";
    ctx.hostApp = host;
    BusLabels sink;
    sink.Attach(ctx);
    state.ResumeTiming();
    tw::GenerateNetlist(ctx);
    std::ifstream in(ctx.options.outputPath, std::ios::binary);
    std::ostringstream netlist;
    netlist << in.rdbuf();
    const auto point =
        tw::sim::OperatingPointOf(tw::sim::Simulate(netlist.str(), tw::sim::ParseAnalysis("op")));
    const auto shown = tw::ui::OperatingPointLabels(ctx.model, ctx.table, point);
    sink.Show(shown);
    state.PauseTiming();
    labels = shown.size();
    sink.Clear();
    state.ResumeTiming();
  }
  state.counters["labels"] = static_cast<double>(labels);
}
BENCHMARK(BM_OperatingPointThroughBus)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ConvertInProcess)->Arg(kSizes[0])->Arg(kSizes[1])->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertThroughBus)->Arg(kSizes[0])->Arg(kSizes[1])->Unit(benchmark::kMillisecond);

bool WaitForViewer() {
  const QDeadlineTimer deadline(60'000);
  auto* bus = QDBusConnection::sessionBus().interface();
  while (!bus->isServiceRegistered(drafton::bus::kServiceName).value()) {
    if (deadline.hasExpired()) return false;
    QThread::msleep(20);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (!QDBusConnection::sessionBus().isConnected()) {
    std::fprintf(stderr, "remote_bench: no session bus; run it under dbus-run-session\n");
    return 1;
  }
  Setup data;
  setup = &data;
  for (int shapes : kSizes) {
    auto drawing = tw::bench::MakeLadder(tw::bench::SectionsForShapes(shapes));
    const QString file =
        QDir(data.dir.path()).filePath(QString("ladder-%1.drafton.json").arg(shapes));
    std::ofstream(file.toStdString(), std::ios::binary) << tw::bench::ToNativeJson(drawing);
    data.files[shapes] = file;
    data.drawings[shapes] = std::move(drawing);
  }
  data.elementFile = QDir(data.dir.path()).filePath("ladder-elements.drafton.json");
  std::ofstream(data.elementFile.toStdString(), std::ios::binary) << tw::bench::ToNativeJson(
      tw::bench::MakeLadder(static_cast<int>(kElements / kElementsPerSection)));
  QProcess viewer;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  if (!environment.contains("QT_QPA_PLATFORM")) environment.insert("QT_QPA_PLATFORM", "offscreen");
  viewer.setProcessEnvironment(environment);
  // Nobody reads the viewer's output here: a pipe would fill with the platform's warnings
  // (one for each file opened off screen) and stall the viewer mid-run.
  viewer.setStandardOutputFile(QProcess::nullDevice());
  viewer.setStandardErrorFile(QProcess::nullDevice());
  viewer.start(TW_DRAFTON, {});
  if (!viewer.waitForStarted() || !WaitForViewer()) {
    std::fprintf(stderr, "remote_bench: the viewer %s did not start\n", TW_DRAFTON);
    return 1;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  viewer.terminate();
  viewer.waitForFinished();
  return 0;
}
