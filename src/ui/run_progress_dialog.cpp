#include "ui/run_progress_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "ui/captions.h"
#include "ui/dialog_fonts.h"
#include "ui/twips.h"

namespace tw::ui {
namespace {

// Steps of the integer bar: fine enough that every single-precision step of a run shows.
constexpr int kBarSteps = 100000;

}  // namespace

RunProgressDialog::RunProgressDialog(const StringTable& table) {
  const std::string& captions = table.Get(text_id::kRunProgressCaptions);
  setObjectName(QStringLiteral("runProgressDialog"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowStaysOnTopHint);
  setWindowTitle(Caption(captions, kRunProgressTitle));
  setFont(DialogFont(kDialogPointSize));
  const double dpi = ScreenDpi(this);
  setFixedSize(TwipsToPixels(4995, dpi), TwipsToPixels(900, dpi));

  auto* heading = new QLabel(Caption(captions, kRunProgressHeading), this);
  heading->setObjectName(QStringLiteral("heading"));
  PlaceInTwips(*heading, 144, 48, 2004, 216);

  bar_ = new QProgressBar(this);
  bar_->setObjectName(QStringLiteral("progressBar"));
  bar_->setTextVisible(false);
  bar_->setRange(0, kBarSteps);
  bar_->setValue(0);
  PlaceInTwips(*bar_, 132, 324, 4692, 240);

  percent_ = new QLabel(Caption(captions, kRunProgressStartLabel), this);
  percent_->setObjectName(QStringLiteral("percentage"));
  percent_->setFont(DialogFont(9.75));
  PlaceInTwips(*percent_, 2160, 576, 336, 240);
  percent_->adjustSize();  // the label sizes itself to its text

  // Centred on the screen from the start, so it is never seen elsewhere.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect place(QPoint(), size());
    place.moveCenter(screen->geometry().center());
    move(place.topLeft());
  }
  setCursor(Qt::WaitCursor);
}

void RunProgressDialog::SetRange(float min, float max) {
  min_ = min;
  max_ = max;
  ShowValue();
}

void RunProgressDialog::SetValue(float value) {
  if (value < min_ || value > max_) return;
  value_ = value;
  ShowValue();
}

void RunProgressDialog::SetLabel(const QString& text) {
  percent_->setText(text);
  percent_->adjustSize();
}

double RunProgressDialog::ShownFraction() const {
  return static_cast<double>(bar_->value() - bar_->minimum()) / (bar_->maximum() - bar_->minimum());
}

QString RunProgressDialog::LabelText() const { return percent_->text(); }

void RunProgressDialog::ShowValue() {
  const double span = static_cast<double>(max_) - min_;
  const double fraction =
      span > 0 ? std::clamp((static_cast<double>(value_) - min_) / span, 0.0, 1.0) : 0.0;
  bar_->setValue(static_cast<int>(std::lround(fraction * kBarSteps)));
}

void RunProgressDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

QtProgressWindow::QtProgressWindow(const StringTable& table) : table_(table) {}
QtProgressWindow::~QtProgressWindow() = default;

RunProgressDialog& QtProgressWindow::Loaded() {
  if (!window_) window_ = std::make_unique<RunProgressDialog>(table_);
  return *window_;
}

void QtProgressWindow::Load() { Loaded(); }

void QtProgressWindow::Show() {
  RunProgressDialog& window = Loaded();
  window.show();
  window.raise();
}

void QtProgressWindow::Hide() { Loaded().hide(); }

void QtProgressWindow::Unload() { window_.reset(); }

void QtProgressWindow::SetRange(float min, float max) { Loaded().SetRange(min, max); }

void QtProgressWindow::SetValue(float value) { Loaded().SetValue(value); }

void QtProgressWindow::SetLabel(const std::string& text) {
  Loaded().SetLabel(QString::fromStdString(text));
}

}  // namespace tw::ui
