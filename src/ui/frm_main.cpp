#include "ui/frm_main.h"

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
#include "ui/dialog_fonts.h"
#include "ui/dialog_settings.h"
#include "ui/help.h"
#include "ui/simulate_captions.h"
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
      // With tristate off, the base class alternates between cleared and checked on later clicks.
      setTristate(false);
      setCheckState(Qt::Checked);
      return;
    }
    QCheckBox::nextCheckState();
  }
};

// The extra arguments go before the parent because Qt's text-taking widget constructors expect
// them in that order. The parent owns the new widget, and the position in twips is relative to it.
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

QLabel* MakeLabel(QWidget* parent, const char* name, const char* text, double left, double top,
                  double width, double height) {
  auto* label = Make<QLabel>(parent, name, left, top, width, height, QString::fromUtf8(text));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

ErrorChecking CheckErrorsOf(Qt::CheckState state) {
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

FrmMain::FrmMain(RunContext& ctx, MainDialogServices services)
    : ctx_(ctx), services_(std::move(services)) {
  setObjectName(QStringLiteral("frmMain"));
  // A fixed frame with a close box only, kept out of the taskbar, above all other windows.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
  setWindowTitle(QStringLiteral("Tracewright"));
  setFont(DialogFont(kDialogPointSize));
  const double dpi = ScreenDpi(this);
  // At 96 dpi one pixel is 15 twips, which makes the dialog 384 by 353 pixels.
  setFixedSize(TwipsToPixels(5760, dpi), TwipsToPixels(5295, dpi));
  BuildControls();
  simulate_ = std::make_unique<SimulateCommand>(ctx_, services_.labels, this);
  BuildSimulateButton();
  // The fields must exist by now, since the stored values are written straight into them.
  LoadSettings();
}

void FrmMain::BuildControls() {
  QFrame* frame1 = MakeFrame(this, "Frame1", 120, 0, 5490, 2865);
  MakeLabel(frame1, "Label1", "In the drawing select all the shapes that comprise the circuit.",
            120, 240, 5250, 435);
  MakeLabel(frame1, "Label6",
            "Note: For the Tracewright to work properly, the drawing must meet certain "
            "criteria. For more information, click the Help button.",
            90, 675, 5190, 690);
  MakeLabel(frame1, "Label2",
            "Components should be labeled with a designation and a value. For example:", 90, 1335,
            5130, 435);
  auto* picture = Make<QLabel>(frame1, "Picture1", 105, 1890, 1815, 855);
  picture->setPixmap(QPixmap(QStringLiteral(":/pictures/resistor_r1_10k.png")));
  picture->setScaledContents(true);
  picture->setAccessibleName(QStringLiteral("A resistor labelled R1 10K"));
  QLabel* label3 = MakeLabel(frame1, "Label3", "&Prefix for unnamed nodes", 2304, 1836, 3036, 276);
  txtPrefix_ = Make<QLineEdit>(frame1, "txtPrefix", 2316, 2112, 1188, 285);
  // A buddy makes the label's Alt+P shortcut move the focus to the prefix field.
  label3->setBuddy(txtPrefix_);

  // The box is a child of the dialog, not of Frame1, so its position counts from the dialog's
  // corner. It lies within Frame1's area (2436 + 348 = 2784, above the frame's bottom at 2865) and
  // shows on top because it is created later.
  chkError_ = Make<ErrorCheckBox>(this, "ChkError", 2412, 2436, 2400, 348,
                                  QStringLiteral("&Error checking enabled"));

  QFrame* frame2 = MakeFrame(this, "Frame2", 120, 2970, 5490, 1668);
  QLabel* label4 =
      MakeLabel(frame2, "Label4", "&Save the netlist in this text file:", 156, 255, 4155, 315);
  txtFileName_ = Make<QLineEdit>(frame2, "txtFileName", 156, 492, 3765, 315);
  label4->setBuddy(txtFileName_);
  auto* browse =
      Make<QPushButton>(frame2, "cmdBrowse", 4104, 462, 1155, 375, QStringLiteral("&Browse..."));
  QLabel* label5 = MakeLabel(frame2, "Label5", "&Include header information from this file:", 156,
                             900, 4152, 312);
  txtTemplateName_ = Make<QLineEdit>(frame2, "txtTemplateName", 156, 1152, 3765, 315);
  label5->setBuddy(txtTemplateName_);
  auto* browseTemplate = Make<QPushButton>(frame2, "cmdBrowseTemplate", 4128, 1122, 1155, 375,
                                           QStringLiteral("B&rowse..."));

  auto* help = Make<QPushButton>(this, "btnHelp", 120, 4800, 375, 375);
  help->setIcon(QPixmap(QStringLiteral(":/pictures/help.xpm")));
  help->setIconSize(QSize(16, 16));
  help->setAccessibleName(QStringLiteral("Help"));
  help->setToolTip(QStringLiteral("Help"));
  auto* finish = Make<QPushButton>(this, "cmdFinish", 3120, 4800, 1155, 375, QStringLiteral("OK"));
  finish->setDefault(true);
  auto* cancel =
      Make<QPushButton>(this, "cmdCancel", 4455, 4800, 1155, 375, QStringLiteral("Cancel"));

  connect(browse, &QPushButton::clicked, this, &FrmMain::OnBrowse);
  connect(browseTemplate, &QPushButton::clicked, this, &FrmMain::OnBrowseTemplate);
  connect(help, &QPushButton::clicked, this, &FrmMain::OnHelp);
  connect(finish, &QPushButton::clicked, this, &FrmMain::OnFinish);
  // Cancel goes through reject, the same path QDialog uses for Escape, so both end the program.
  connect(cancel, &QPushButton::clicked, this, &FrmMain::reject);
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
  // The real outcome is not passed on; Simulate learns it from the return value of
  // GenerateNetlist.
  void RunEnded(bool /*written*/) override { inner_.RunEnded(false); }

 private:
  RunObserver& inner_;
};

// Defined here, where SimulateCommand is a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
FrmMain::~FrmMain() = default;

void FrmMain::BuildSimulateButton() {
  const std::string& captions = ctx_.table.Get(text_id::kSimulateCaptions);
  auto* simulate = Make<QPushButton>(this, "cmdSimulate", 1785, 4800, 1155, 375,
                                     Caption(captions, kSimulateButton));
  auto* menu = new QMenu(simulate);
  menu->setObjectName(QStringLiteral("mnuSimulate"));
  menu->addAction(Caption(captions, kMenuOperatingPoint), this,
                  [this] { Simulate(sim::AnalysisKind::kOp); });
  menu->addAction(Caption(captions, kMenuAc), this, [this] { Simulate(sim::AnalysisKind::kAc); });
  menu->addAction(Caption(captions, kMenuTransient), this,
                  [this] { Simulate(sim::AnalysisKind::kTran); });
  simulate->setMenu(menu);
}

void FrmMain::Simulate(sim::AnalysisKind kind) {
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
  const StageOutcome stop = GenerateNetlist(ctx_);
  ctx_.services.observer = programObserver;
  running_ = false;
  if (stop) return;
  if (!selection.empty()) HighlightShapes(ctx_, selection);
  simulate_->Run(kind);
}

void FrmMain::LoadSettings() {
  // Without a settings store the fields stay as they were built: empty texts and a cleared box.
  if (services_.settings == nullptr) return;
  const DialogSettings stored = LoadDialogSettings(*services_.settings);
  txtFileName_->setText(stored.outputPath);
  txtTemplateName_->setText(stored.headerPath);
  txtPrefix_->setText(stored.unnamedPrefix);
  // The third state is enabled only when the stored value is grayed; otherwise clicks go through
  // the ordinary two states.
  chkError_->setTristate(stored.errorChecking == Qt::PartiallyChecked);
  chkError_->setCheckState(stored.errorChecking);
}

void FrmMain::CopyFieldsToOptions() {
  ctx_.options.outputPath = Text(txtFileName_);
  ctx_.options.headerPath = Text(txtTemplateName_);
  ctx_.options.unnamedPrefix = Text(txtPrefix_);
  ctx_.options.checkErrors = CheckErrorsOf(chkError_->checkState());
}

float FrmMain::LeftTwips() const { return static_cast<float>(PixelsToTwips(x(), ScreenDpi(this))); }

float FrmMain::TopTwips() const { return static_cast<float>(PixelsToTwips(y(), ScreenDpi(this))); }

void FrmMain::NotePlace() {
  savedLeft_ = LeftTwips();
  savedTop_ = TopTwips();
  restorePosition_ = true;
}

void FrmMain::SetTopmost(bool topmost) {
  // Leaving early when the window is already in the wanted band spares it a needless hide and
  // show.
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
void FrmMain::RestorePlace() {
  if (!restorePosition_) return;
  if (placeAtHide_.isValid()) {
    // Only the corner is compared, as the size is fixed; an unmoved window is not given its
    // geometry again.
    if (geometry().topLeft() != placeAtHide_.topLeft())
      setGeometry(QRect(placeAtHide_.topLeft(), size()));
    return;
  }
  const double dpi = ScreenDpi(this);
  move(TwipsToPixels(savedLeft_, dpi), TwipsToPixels(savedTop_, dpi));
}

bool FrmMain::event(QEvent* event) {
  // Activation also puts the window back, in addition to showing it.
  if (event->type() == QEvent::WindowActivate) RestorePlace();
  return QDialog::event(event);
}

void FrmMain::hideEvent(QHideEvent* event) {
  // A spontaneous hide comes from the window system, for instance on minimizing, and must not
  // replace the place noted when the program hid the window.
  if (!event->spontaneous()) placeAtHide_ = geometry();
  QDialog::hideEvent(event);
}

void FrmMain::showEvent(QShowEvent* event) {
  // Only the first show centres the dialog, within the screen area left free by panels. Later
  // shows, including the one in SetTopmost, go through RestorePlace, so a dialog the user has
  // moved is not centred again.
  if (!centred_) {
    centred_ = true;
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      QRect place(QPoint(), frameGeometry().size());
      place.moveCenter(screen->availableGeometry().center());
      move(place.topLeft());
    }
  } else {
    RestorePlace();
  }
  QDialog::showEvent(event);
}

void FrmMain::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

void FrmMain::reject() { EndProgram(); }

void FrmMain::OnFinish() {
  // GenerateNetlist calls observers while it works, so a second click could arrive before it
  // returns; the flag turns that click away.
  if (running_ || ended_) return;
  running_ = true;
  CopyFieldsToOptions();
  const StageOutcome stop = GenerateNetlist(ctx_);
  running_ = false;
  // The completion dialog has closed: the program's work is done.
  if (!stop) EndProgram();
}

void FrmMain::OnBrowse() {
  txtFileName_->setText(Browse(*services_.desktop, browse_, this, true, txtFileName_->text(),
                               ctx_.table.Get(text_id::kFileFilter)));
}

void FrmMain::OnBrowseTemplate() {
  txtTemplateName_->setText(Browse(*services_.desktop, browse_, this, false,
                                   txtTemplateName_->text(), ctx_.table.Get(text_id::kFileFilter)));
}

void FrmMain::OnHelp() {
  HelpComponent help(*services_.desktop, services_.helpFolders);
  const QString helpFile = QString::fromStdString(ctx_.table.Get(text_id::kHelpFile));
  if (const auto problem = help.Open(helpFile, kHelpStartTopic)) {
    ShowMessage(ctx_, Message{ctx_.table.Get(text_id::kHelpFailed), problem->toStdString(),
                              MessageStyle::kStop, ctx_.table.Get(text_id::kErrorTitle)});
  }
}

void FrmMain::EndProgram() {
  // Cancel, closing and a finished run all lead here. The flag is set before hide and the
  // callback, so a repeated call, even from inside them, does nothing and endProgram runs at most
  // once.
  if (ended_) return;
  ended_ = true;
  hide();
  if (services_.endProgram) services_.endProgram();
}

}  // namespace tw::ui
