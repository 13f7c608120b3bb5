#include "ui/dialog_program.h"

#include "ui/message_box.h"

namespace tw::ui {

DialogProgram::DialogProgram(ProgramServices services)
    : services_(std::move(services)), progress_(ctx_.table) {
  observer_ = std::make_unique<QtRunObserver>(ctx_, *services_.desktop);
  MessageBox* messages = services_.messages;
  if (messages == nullptr) {
    ownMessages_ = std::make_unique<QtMessageBox>([this] { return MessageOwner(); });
    messages = ownMessages_.get();
  }
  ctx_.services = {messages, &progress_, observer_.get(), services_.settings, services_.clock};
}

DialogProgram::~DialogProgram() {
  observer_->AttachMain(nullptr);
  main_.reset();
}

bool DialogProgram::Start(const HostRegistry& registry) {
  if (!Attach(registry)) return false;
  MainDialogServices dialog{services_.desktop,    services_.settings, services_.helpFolders,
                            services_.endProgram, services_.labels,   services_.drawingPlace};
  main_ = std::make_unique<MainDialog>(ctx_, std::move(dialog));
  observer_->AttachMain(main_.get());
  main_->show();
  return true;
}

// Whoever starts the program from a terminal reads there why it did not open.
bool DialogProgram::Attach(const HostRegistry& registry) {
  if (services_.startupEcho == nullptr) return tw::AttachHostOrShowStartupProblem(ctx_, registry);
  MessageBox* shown = ctx_.services.messages;
  EchoingMessageBox echoing(*shown, *services_.startupEcho);
  ctx_.services.messages = &echoing;
  const bool attached = tw::AttachHostOrShowStartupProblem(ctx_, registry);
  ctx_.services.messages = shown;
  return attached;
}

QWidget* DialogProgram::MessageOwner() const {
  if (RunProgressDialog* window = progress_.Window(); window != nullptr && window->isVisible())
    return window;
  if (main_ != nullptr && main_->isVisible()) return main_.get();
  return nullptr;
}

}  // namespace tw::ui
