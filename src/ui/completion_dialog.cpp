#include "ui/completion_dialog.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "ui/captions.h"
#include "ui/dialog_fonts.h"
#include "ui/twips.h"

namespace tw::ui {

CompletionDialog::CompletionDialog(const StringTable& table, const QString& message,
                                   std::function<void()> viewOutput, const QString& where)
    : viewOutput_(std::move(viewOutput)) {
  const std::string& captions = table.Get(text_id::kCompletionCaptions);
  setObjectName(QStringLiteral("completionDialog"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QString::fromStdString(table.Get(text_id::kProductTitle)));
  setFont(DialogFont(kDialogPointSize));
  const double dpi = ScreenDpi(this);
  setFixedSize(TwipsToPixels(3915, dpi), TwipsToPixels(1140, dpi));

  auto* label = new QLabel(message, this);
  label->setObjectName(QStringLiteral("message"));
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  PlaceInTwips(*label, 108, 108, 3696, 456);

  auto* ok = new QPushButton(Caption(captions, kCompletionOk), this);
  ok->setObjectName(QStringLiteral("okButton"));
  ok->setDefault(true);
  PlaceInTwips(*ok, 605, 648, 1155, 375);

  auto* view = new QPushButton(Caption(captions, kCompletionViewOutput), this);
  view->setObjectName(QStringLiteral("viewOutputButton"));
  PlaceInTwips(*view, 2153, 648, 1155, 375);

  if (!where.isEmpty()) ShowWhere(where, *label, {ok, view});

  connect(ok, &QPushButton::clicked, this, &QDialog::hide);
  connect(view, &QPushButton::clicked, this, [this] {
    hide();
    if (viewOutput_) viewOutput_();
  });

  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect place(QPoint(), size());
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
  }
}

void CompletionDialog::ShowWhere(const QString& where, const QLabel& message,
                                 std::initializer_list<QWidget*> buttons) {
  auto* line = new QLabel(where, this);
  line->setObjectName(QStringLiteral("writtenTo"));
  line->setTextFormat(Qt::PlainText);
  line->setTextInteractionFlags(Qt::TextSelectableByMouse);
  const QSize wanted = line->sizeHint();
  const int margin = message.x();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int widest = screen != nullptr ? screen->availableGeometry().width() : wanted.width();
  const int width = std::clamp(wanted.width() + 2 * margin, this->width(), std::max(widest, 1));
  line->setGeometry(margin, message.geometry().bottom() + 1, width - 2 * margin, wanted.height());
  const int below = line->height() + margin / 2;
  for (QWidget* button : buttons) {
    button->move(button->x() + (width - this->width()) / 2, button->y() + below);
  }
  setFixedSize(width, height() + below);
}

void CompletionDialog::closeEvent(QCloseEvent* event) { event->ignore(); }

}  // namespace tw::ui
