#include <QApplication>
#include <clocale>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "bus_labels.h"
#include "bus_window_place.h"
#include "display_check.h"
#include "drafton/remote/bus_host.h"
#include "driver/draftonreg.h"
#include "run/regional_clock.h"
#include "startup_options.h"
#include "ui/dialog_program.h"
#include "ui/help.h"
#include "ui/settings_store.h"

int main(int argc, char** argv) {
  const tw::apps::ProgramInfo info{
      QStringLiteral("tracewright"),
      QStringLiteral(TW_VERSION),
      QStringLiteral("Converts the circuit selected in the Drafton viewer into a SPICE netlist."),
      {},
      {},
      {}};
  if (const auto answered = tw::apps::AnswerCommandLine(argc, argv, info)) return *answered;
  tw::apps::EndWithoutDisplay("tracewright", argc, argv);

  QApplication app(argc, argv);
  // Qt takes the user's locale for everything; numbers in netlists never follow it.
  std::setlocale(LC_NUMERIC, "C");
  // The program ends when the main dialog says so, not when its last window closes: the
  // main dialog is hidden while a run's progress window comes and goes.
  QApplication::setQuitOnLastWindowClosed(false);

  tw::ui::SystemDesktop desktop;
  tw::ui::QtSettingsStore settings(QCoreApplication::applicationName());
  const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
  const tw::RegionalClock clock(epoch ? tw::ParseEpochSeconds(epoch) : std::nullopt);
  tw::ui::ProgramServices services;
  services.desktop = &desktop;
  services.settings = &settings;
  services.clock = &clock;
  services.helpFolders = tw::ui::HelpComponent::InstalledHelpFolders();
  services.endProgram = [] { QCoreApplication::quit(); };
  services.startupEcho = &std::cerr;
  BusLabels labels;
  services.labels = &labels;
  BusWindowPlace drawingPlace;
  services.drawingPlace = &drawingPlace;
  tw::ui::DialogProgram program(std::move(services));
  labels.Attach(program.Context());
  drawingPlace.Attach(program.Context());

  tw::HostRegistry registry;
  registry.Register(tw::kDraftonProgId, drafton::remote::MakeBusHostProvider());
  if (!program.Start(registry)) return 1;
  return QApplication::exec();
}
