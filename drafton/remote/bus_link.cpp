#include "drafton/remote/bus_link.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QThread>

#include "drafton/wire/bus_error.h"
#include "drafton/wire/bus_names.h"
#include "host/host.h"

namespace drafton::remote {
namespace {

// Long enough for a drawing of 100,000 shapes under the sanitizers, short enough that a
// viewer that hangs does not hang the run.
constexpr int kCallTimeoutMs = 60'000;
// Held changes are sent once this many have gathered: enough that a batch costs the bus little
// per change, few enough that the viewer has taken in all but the last batch by the time the
// run waits for it (10,000 changes take it about a millisecond).
constexpr std::size_t kMaxHeldChanges = 1024;
static_assert(kMaxHeldChanges <= wire::kMaxChangesPerBatch);
// A bus lets a connection have only so many calls awaiting their replies (128 unless its
// configuration says otherwise), so once this many are out the run waits for their answers.
constexpr std::size_t kMaxUnansweredCalls = 32;

// The reads sent ahead, which take no arguments.
constexpr const char* kAheadReads[] = {"DocumentCount", "ActiveWindow", "ActiveDocument",
                                       "ActivePage"};
static_assert(std::size(kAheadReads) == BusLink::kAheadReadCount);

constexpr std::size_t kNotAhead = BusLink::kAheadReadCount;

std::size_t AheadIndex(std::string_view method) {
  for (std::size_t i = 0; i < std::size(kAheadReads); ++i)
    if (method == kAheadReads[i]) return i;
  return kNotAhead;
}

// What the run may call without changing the reads sent ahead.
bool KeepsAheadReads(std::string_view method) {
  static constexpr std::string_view kKeep[] = {
      "DocumentCount",   "DocumentAt",  "ActiveDocument", "DocumentPath", "ActiveWindow",
      "WindowType",      "Selection",   "SelectionFile",  "ActivePage",   "PageShapes",
      "PageShapeByName", "ShapeRecord", "Members",        "Cell",         "CellResult",
      "CellResultStr",   "Annotations"};
  return std::find(std::begin(kKeep), std::end(kKeep), method) != std::end(kKeep);
}

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

BusLink::BusLink(QDBusConnection connection, QString owner)
    : BusLink(std::move(connection), std::move(owner), false) {}

// A run starts with these reads, so they are on their way before it asks.
BusLink::BusLink(QDBusConnection connection, QString owner, bool direct)
    : connection_(std::move(connection)),
      owner_(std::move(owner)),
      service_(direct ? QString() : owner_),
      direct_(direct) {
  SendAhead(kNotAhead);
}

std::shared_ptr<BusLink> BusLink::Direct(QDBusConnection peer, QString owner) {
  return std::shared_ptr<BusLink>(new BusLink(std::move(peer), std::move(owner), true));
}

BusLink::~BusLink() {
  const bool unanswered = !held_.empty() || !sent_.empty();
  if (!held_.empty())
    connection_.call(Message("ChangeSelection", {Bytes(wire::EncodeChanges(held_))}),
                     QDBus::NoBlock);
  if (!direct_) return;
  // Closing a socket drops what is still queued on it: one answer says it all arrived.
  if (unanswered && connection_.isConnected())
    connection_.call(Message("DocumentCount", {}), QDBus::Block, kCallTimeoutMs);
  QDBusConnection::disconnectFromPeer(connection_.name());
}

QDBusMessage BusLink::Message(const char* method, const QList<QVariant>& args) const {
  QDBusMessage message =
      QDBusMessage::createMethodCall(service_, bus::kObjectPath, bus::kInterface, method);
  message.setArguments(args);
  return message;
}

QList<QVariant> BusLink::Call(const char* method, const QList<QVariant>& args) {
  const std::size_t read = args.isEmpty() ? AheadIndex(method) : kNotAhead;
  if (read != kNotAhead && ahead_[read]) {
    Ahead ahead = std::move(*ahead_[read]);
    ahead_[read].reset();
    if (std::chrono::steady_clock::now() - ahead.sentAt <= kAheadFreshFor) {
      ahead.call.waitForFinished();
      return Answer(method, ahead.call.reply());
    }
  }
  if (!KeepsAheadReads(method)) {
    for (auto& ahead : ahead_) ahead.reset();
  }
  SendChanges();
  QDBusPendingCall call = connection_.asyncCall(Message(method, args), kCallTimeoutMs);
  SendAhead(read);
  call.waitForFinished();
  CheckSent();
  return Answer(method, call.reply());
}

QList<QVariant> BusLink::Answer(const char* method, const QDBusMessage& reply) {
  if (reply.type() == QDBusMessage::ErrorMessage)
    throw tw::host::HostError(ErrorText(QDBusError(reply)));
  if (reply.type() != QDBusMessage::ReplyMessage)
    throw tw::host::HostError("Drafton gave no answer to " + std::string(method));
  return reply.arguments();
}

// Each read not already on its way, but the one just asked for.
void BusLink::SendAhead(std::size_t except) {
  const auto now = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < kAheadReadCount; ++i) {
    auto& ahead = ahead_[i];
    if (i == except || (ahead && now - ahead->sentAt <= kAheadFreshFor / 2)) continue;
    ahead = Ahead{connection_.asyncCall(Message(kAheadReads[i], {}), kCallTimeoutMs), now};
  }
}

void BusLink::Send(const char* method, const QList<QVariant>& args) {
  if (sent_.size() >= kMaxUnansweredCalls) CheckSent();
  sent_.push_back(connection_.asyncCall(Message(method, args), kCallTimeoutMs));
  // The bus's own thread writes the message. A scheduler that wakes it on this processor lets
  // it run only once the run next waits, so that the viewer would take in every batch of
  // changes at the end instead of while the next ones are made.
  QThread::yieldCurrentThread();
}

void BusLink::ChangeSelection(const wire::SelectionChange& change) {
  held_.push_back(change);
  if (!holding_ || held_.size() >= kMaxHeldChanges) SendChanges();
}

void BusLink::SetScreenupdating(bool on) {
  if (on) {
    holding_ = false;
    SendChanges();
  } else {
    holding_ = true;
  }
  Send("SetScreenupdating", {on});
  // A run switches screen updating back on when its changes are made, and reads again.
  if (on) SendAhead(kNotAhead);
}

void BusLink::SendChanges() {
  if (held_.empty()) return;
  Send("ChangeSelection", {Bytes(wire::EncodeChanges(held_))});
  held_.clear();
}

// Waits for the answers to what was sent (after a call that waited they are all in: the viewer
// answers in order); the first failure is thrown.
void BusLink::CheckSent() {
  auto sent = std::move(sent_);
  sent_.clear();
  for (auto& call : sent) {
    call.waitForFinished();
    if (call.isError()) throw tw::host::HostError(ErrorText(call.error()));
  }
}

}  // namespace drafton::remote
