#include "ui/main_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <cstdint>

#include "driver/netlist_main.h"
#include "run/highlight.h"
#include "ui/captions.h"
#include "ui/dialog_fonts.h"
#include "ui/dialog_settings.h"
#include "ui/help.h"
#include "ui/simulate_command.h"
#include "ui/twips.h"

namespace tw::ui {
namespace {

// The grayed state can only come from the stored settings; a click leaves it for good.
class ErrorCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override {
    if (checkState() == Qt::PartiallyChecked) {
      setTristate(false);
      setCheckState(Qt::Checked);
      return;
    }
    QCheckBox::nextCheckState();
  }
};

template <typename Widget, typename... Args>
Widget* Make(QWidget* parent, const char* name, double left, double top, double width,
             double height, Args&&... args) {
  auto* widget = new Widget(std::forward<Args>(args)..., parent);
  widget->setObjectName(QString::fromLatin1(name));
  PlaceInTwips(*widget, left, top, width, height);
  return widget;
}

QFrame* MakeFrame(QWidget* parent, const char* name, double left, double top, double width,
                  double height) {
  auto* frame = Make<QFrame>(parent, name, left, top, width, height);
  frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  return frame;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, double left, double top,
                  double width, double height) {
  auto* label = Make<QLabel>(parent, name, left, top, width, height, text);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

ErrorChecking ErrorCheckingOf(Qt::CheckState state) {
  switch (state) {
    case Qt::Unchecked:
      return ErrorChecking::kOff;
    case Qt::PartiallyChecked:
      return ErrorChecking::kGreyed;
    default:
      return ErrorChecking::kOn;
  }
}

std::string Text(const QLineEdit* field) { return field->text().toStdString(); }

}  // namespace

MainDialog::MainDialog(RunContext& ctx, MainDialogServices services)
    : ctx_(ctx), services_(std::move(services)) {
  setObjectName(QStringLiteral("mainDialog"));
  // A fixed frame with a close box only, kept out of the taskbar, above all other windows.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QString::fromStdString(ctx_.table.Get(text_id::kProductTitle)));
  setFont(DialogFont(kDialogPointSize));
  const double dpi = ScreenDpi(this);
  setFixedSize(TwipsToPixels(5760, dpi), TwipsToPixels(5955, dpi));
  BuildControls();
  simulate_ = std::make_unique<SimulateCommand>(ctx_, services_.labels, this);
  BuildSimulateButton();
  LoadSettings();
}

// Measures in twips. A label's box ends where the control under it begins: no two boxes overlap.
void MainDialog::BuildControls() {
  const std::string& captions = ctx_.table.Get(text_id::kMainDialogCaptions);
  const auto caption = [&captions](MainDialogCaption part) { return Caption(captions, part); };
  QFrame* instructions = MakeFrame(this, "instructionsFrame", 120, 0, 5490, 2865);
  MakeLabel(instructions, "selectionInstruction", caption(kSelectionInstruction), 120, 240, 5250,
            435);
  MakeLabel(instructions, "criteriaNote", caption(kCriteriaNote), 90, 675, 5190, 660);
  MakeLabel(instructions, "labellingInstruction", caption(kLabellingInstruction), 90, 1335, 5130,
            435);
  auto* picture = Make<QLabel>(instructions, "labelExample", 105, 1890, 1815, 855);
  picture->setPixmap(QPixmap(QStringLiteral(":/pictures/resistor_r1_10k.png")));
  picture->setScaledContents(true);
  picture->setAccessibleName(caption(kLabelExampleName));
  QLabel* prefixLabel =
      MakeLabel(instructions, "prefixLabel", caption(kPrefixLabel), 2304, 1836, 3036, 276);
  prefixField_ = Make<QLineEdit>(instructions, "prefixField", 2316, 2112, 1188, 285);
  prefixLabel->setBuddy(prefixField_);

  errorCheckBox_ =
      Make<ErrorCheckBox>(this, "errorCheckBox", 2412, 2436, 2400, 348, caption(kErrorCheckBox));

  QFrame* files = MakeFrame(this, "filesFrame", 120, 2970, 5490, 2328);
  QLabel* outputLabel = MakeLabel(files, "outputLabel", caption(kOutputLabel), 156, 255, 3948, 237);
  outputField_ = Make<QLineEdit>(files, "outputField", 156, 492, 3765, 315);
  outputLabel->setBuddy(outputField_);
  auto* browseOutput =
      Make<QPushButton>(files, "browseOutputButton", 4104, 462, 1155, 375, caption(kBrowseOutput));
  QLabel* headerLabel = MakeLabel(files, "headerLabel", caption(kHeaderLabel), 156, 900, 3972, 252);
  headerField_ = Make<QLineEdit>(files, "headerField", 156, 1152, 3765, 315);
  headerLabel->setBuddy(headerField_);
  auto* browseHeader =
      Make<QPushButton>(files, "browseHeaderButton", 4128, 1122, 1155, 375, caption(kBrowseHeader));
  QLabel* libraryLabel =
      MakeLabel(files, "libraryLabel", caption(kLibraryLabel), 156, 1560, 3948, 252);
  libraryField_ = Make<QLineEdit>(files, "libraryField", 156, 1812, 3765, 315);
  libraryLabel->setBuddy(libraryField_);
  auto* browseLibrary = Make<QPushButton>(files, "browseLibraryButton", 4128, 1782, 1155, 375,
                                          caption(kBrowseLibrary));

  auto* help = Make<QPushButton>(this, "helpButton", 120, 5460, 375, 375);
  help->setIcon(QPixmap(QStringLiteral(":/pictures/help.xpm")));
  help->setIconSize(QSize(16, 16));
  help->setAccessibleName(caption(kHelpName));
  help->setToolTip(caption(kHelpName));
  auto* ok = Make<QPushButton>(this, "okButton", 3120, 5460, 1155, 375, caption(kOk));
  ok->setDefault(true);
  auto* cancel = Make<QPushButton>(this, "cancelButton", 4455, 5460, 1155, 375, caption(kCancel));

  connect(browseOutput, &QPushButton::clicked, this, &MainDialog::OnBrowseOutput);
  connect(browseHeader, &QPushButton::clicked, this, &MainDialog::OnBrowseHeader);
  connect(browseLibrary, &QPushButton::clicked, this, &MainDialog::OnBrowseLibrary);
  connect(help, &QPushButton::clicked, this, &MainDialog::OnHelp);
  connect(ok, &QPushButton::clicked, this, &MainDialog::OnOk);
  connect(cancel, &QPushButton::clicked, this, &MainDialog::reject);
}

// Passes everything to the program's observer but the completion dialog: after Simulate
// the main dialog comes back instead.
class WithoutCompletion : public RunObserver {
 public:
  explicit WithoutCompletion(RunObserver& inner) : inner_(inner) {}
  void RunStarting() override { inner_.RunStarting(); }
  void ChecksDone() override { inner_.ChecksDone(); }
  void MessageShowing() override { inner_.MessageShowing(); }
  void MessageShown() override { inner_.MessageShown(); }
  void Yield() override { inner_.Yield(); }
  void RunEnding() override { inner_.RunEnding(); }
  void RunEnded(bool /*written*/) override { inner_.RunEnded(false); }

 private:
  RunObserver& inner_;
};

MainDialog::~MainDialog() = default;

void MainDialog::BuildSimulateButton() {
  const std::string& captions = ctx_.table.Get(text_id::kSimulateCaptions);
  auto* simulate = Make<QPushButton>(this, "simulateButton", 1785, 5460, 1155, 375,
                                     Caption(captions, kSimulateButton));
  auto* menu = new QMenu(simulate);
  menu->setObjectName(QStringLiteral("simulateMenu"));
  menu->addAction(Caption(captions, kMenuOperatingPoint), this,
                  [this] { Simulate(sim::AnalysisKind::kOp); });
  menu->addAction(Caption(captions, kMenuAc), this, [this] { Simulate(sim::AnalysisKind::kAc); });
  menu->addAction(Caption(captions, kMenuTransient), this,
                  [this] { Simulate(sim::AnalysisKind::kTran); });
  simulate->setMenu(menu);
}

void MainDialog::Simulate(sim::AnalysisKind kind) {
  if (running_ || ended_ || simulate_->Busy()) return;
  running_ = true;
  simulate_->ClearLabels();
  CopyFieldsToOptions();
  // The run's end leaves its highlights as the selection; a run that passed gives the user
  // back the circuit it ran on, so that the next Simulate needs no new selection. A failed
  // run's highlights stay: they point at the fault.
  const std::vector<std::string> selection = SelectedShapeNames(ctx_);
  RunObserver* programObserver = ctx_.services.observer;
  RunObserver none;
  WithoutCompletion observer(programObserver != nullptr ? *programObserver : none);
  ctx_.services.observer = &observer;
  // Simulate runs on the netlist this run composes, not on the file it writes.
  ctx_.options.keepNetlist = true;
  const StageOutcome stop = GenerateNetlist(ctx_);
  ctx_.options.keepNetlist = false;
  ctx_.services.observer = programObserver;
  running_ = false;
  if (stop) return;
  if (!selection.empty()) HighlightShapes(ctx_, selection);
  simulate_->Run(kind);
}

void MainDialog::LoadSettings() {
  if (services_.settings == nullptr) return;
  const DialogSettings stored = LoadDialogSettings(*services_.settings);
  outputField_->setText(stored.outputPath);
  headerField_->setText(stored.headerPath);
  libraryField_->setText(stored.libraryPaths);
  prefixField_->setText(stored.unnamedPrefix);
  errorCheckBox_->setTristate(stored.errorChecking == Qt::PartiallyChecked);
  errorCheckBox_->setCheckState(stored.errorChecking);
}

void MainDialog::CopyFieldsToOptions() {
  ctx_.options.outputPath = Text(outputField_);
  ctx_.options.headerPath = Text(headerField_);
  ctx_.options.libraryPaths = LibraryPaths(libraryField_->text());
  ctx_.options.unnamedPrefix = Text(prefixField_);
  ctx_.options.checkErrors = ErrorCheckingOf(errorCheckBox_->checkState());
}

float MainDialog::LeftTwips() const {
  return static_cast<float>(PixelsToTwips(x(), ScreenDpi(this)));
}

float MainDialog::TopTwips() const {
  return static_cast<float>(PixelsToTwips(y(), ScreenDpi(this)));
}

void MainDialog::NotePlace() {
  leftAtOk_ = LeftTwips();
  topAtOk_ = TopTwips();
  placeNoted_ = true;
}

void MainDialog::SetTopmost(bool topmost) {
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) == topmost) return;
  const bool visible = isVisible();
  const QRect place = geometry();
  // Changing the flags hides the window; show it again where it was.
  setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
  setGeometry(place);
  if (visible) show();
}

// The place is kept as the window's inside (geometry), never as its frame's corner: while
// the window is hidden the frame's size is not known, and a frame corner taken for the
// inside's moved the dialog up and left by the frame's size at every re-show.
void MainDialog::RestorePlace() {
  if (!placeNoted_) return;
  if (placeAtHide_.isValid()) {
    if (geometry().topLeft() != placeAtHide_.topLeft())
      setGeometry(QRect(placeAtHide_.topLeft(), size()));
    return;
  }
  const double dpi = ScreenDpi(this);
  move(TwipsToPixels(leftAtOk_, dpi), TwipsToPixels(topAtOk_, dpi));
}

bool MainDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) RestorePlace();
  return QDialog::event(event);
}

void MainDialog::hideEvent(QHideEvent* event) {
  if (!event->spontaneous()) placeAtHide_ = geometry();
  QDialog::hideEvent(event);
}

// Before the first show the frame has no decorations yet: a title bar and borders are allowed.
QSize MainDialog::FrameSizeAtFirstShow() const {
  const QSize frame = frameGeometry().size();
  if (frame != size()) return frame;
  constexpr int kBorder = 4, kTitleBar = 30;
  return size() + QSize(2 * kBorder, kTitleBar + kBorder);
}

// Beside the drawing it works on, never over it; else where it was when the program last
// ended, if that is on a screen; else in the middle of the screen. Where the desktop places
// windows itself (Wayland), it does.
void MainDialog::PlaceAtFirstShow() {
  if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
  const QSize frame = FrameSizeAtFirstShow();
  if (services_.drawingPlace != nullptr) {
    if (const auto drawing = services_.drawingPlace->ActiveDrawingWindow()) {
      const QScreen* there = QGuiApplication::screenAt(drawing->center());
      if (there == nullptr) there = QGuiApplication::primaryScreen();
      if (there != nullptr) {
        move(PlaceBeside(*drawing, frame, there->availableGeometry()));
        return;
      }
    }
  }
  if (services_.settings != nullptr) {
    if (const auto last = StoredPlace(*services_.settings)) {
      const QScreen* there = QGuiApplication::screenAt(*last);
      if (there != nullptr && there->availableGeometry().contains(QRect(*last, frame))) {
        move(*last);
        return;
      }
    }
  }
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
  if (screen != nullptr) {
    QRect place(QPoint(), frame);
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
  }
}

void MainDialog::showEvent(QShowEvent* event) {
  if (!centred_) {
    centred_ = true;
    PlaceAtFirstShow();
  } else {
    RestorePlace();
  }
  QDialog::showEvent(event);
}

void MainDialog::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

void MainDialog::reject() { EndProgram(); }

void MainDialog::OnOk() {
  if (running_ || ended_) return;
  running_ = true;
  CopyFieldsToOptions();
  // As after Simulate: a passing run gives the user back the selection it ran on.
  const std::vector<std::string> selection = SelectedShapeNames(ctx_);
  const StageOutcome stop = GenerateNetlist(ctx_);
  running_ = false;
  if (stop) return;
  if (!selection.empty()) HighlightShapes(ctx_, selection);
  // The completion dialog has closed: the program's work is done.
  EndProgram();
}

void MainDialog::OnBrowseOutput() {
  outputField_->setText(Browse(*services_.desktop, browse_, this, true, outputField_->text(),
                               ctx_.table.Get(text_id::kFileFilter)));
}

void MainDialog::OnBrowseHeader() {
  headerField_->setText(Browse(*services_.desktop, browse_, this, false, headerField_->text(),
                               ctx_.table.Get(text_id::kFileFilter)));
}

// A chosen library is added to those the field lists already.
void MainDialog::OnBrowseLibrary() {
  const QString listed = libraryField_->text().trimmed();
  const QString chosen =
      Browse(*services_.desktop, browse_, this, false, {}, ctx_.table.Get(text_id::kFileFilter));
  if (chosen.isEmpty()) return;
  libraryField_->setText(listed.isEmpty() ? chosen : listed + QStringLiteral(":") + chosen);
}

void MainDialog::OnHelp() {
  HelpComponent help(*services_.desktop, services_.helpFolders);
  const QString helpFile = QString::fromStdString(ctx_.table.Get(text_id::kHelpFile));
  if (const auto problem = help.Open(helpFile, kHelpStartTopic)) {
    ShowMessage(ctx_, Message{ctx_.table.Get(text_id::kHelpFailed), problem->toStdString(),
                              MessageStyle::kStop, ctx_.table.Get(text_id::kErrorTitle)});
  }
}

void MainDialog::EndProgram() {
  if (ended_) return;
  ended_ = true;
  // Where the next start puts the dialog when it knows nothing better.
  if (services_.settings != nullptr && centred_) StorePlace(*services_.settings, pos());
  hide();
  if (services_.endProgram) services_.endProgram();
}

}  // namespace tw::ui
