#pragma once

#include <QDBusConnection>
#include <QDBusPendingCall>
#include <QList>
#include <QString>
#include <QVariant>
#include <array>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "drafton/remote/recent_records.h"
#include "drafton/wire/wire_format.h"

// The client's end of the bus: calls to one running viewer, by its unique bus name, so
// that a viewer that has gone is an error rather than a new one started by name.
// Selection changes are not worth a round trip each: they are sent without waiting (the
// bus keeps one connection's messages in order), and while screen updating is off they
// are gathered into batches, each sent once it is full (so that the viewer takes them in
// while more are made), when screen updating is switched back on or before the next call
// that waits for an answer. A failure of anything sent without waiting is thrown, as a
// HostError, by the next call that waits (or by the next change or switch once so many are
// out that the run waits for their answers).
//
// A run asks for the documents' count, the active window, document and page again and again,
// and each answer is small: a new link sends these reads at once, and every call that waits
// sends them after it (as does switching screen updating back on), so that their answers come
// back in the same round trip. An answer so got is
// used once, and only if it is asked for within kAheadFreshFor and the run has since called nothing
// that could change it (selection changes, screen updating and reads change none of them);
// otherwise the read waits as any call does.
namespace drafton::remote {

class BusLink {
 public:
  static constexpr std::chrono::milliseconds kAheadFreshFor{50};
  static constexpr std::size_t kAheadReadCount = 4;

  BusLink(QDBusConnection connection, QString owner);
  // Over the viewer's private socket (drafton/remote/direct_link.h): a peer connection of
  // its own, which the link closes.
  static std::shared_ptr<BusLink> Direct(QDBusConnection peer, QString owner);
  // Held changes still reach the viewer.
  ~BusLink();
  BusLink(const BusLink&) = delete;
  BusLink& operator=(const BusLink&) = delete;

  // Waits for the answer and returns its arguments; every failure throws HostError.
  QList<QVariant> Call(const char* method, const QList<QVariant>& args = {});
  void ChangeSelection(const wire::SelectionChange& change);
  void SetScreenupdating(bool on);

  const QString& Owner() const { return owner_; }
  // Whether answers may come as files (drafton/wire/answer_file.h).
  bool PassesFiles() const {
    return connection_.connectionCapabilities().testFlag(
        QDBusConnection::UnixFileDescriptorPassing);
  }
  bool IsDirect() const { return direct_; }
  RecentRecords& Recent() { return recent_; }

 private:
  struct Ahead {
    QDBusPendingCall call;
    std::chrono::steady_clock::time_point sentAt;
  };

  BusLink(QDBusConnection connection, QString owner, bool direct);
  QDBusMessage Message(const char* method, const QList<QVariant>& args) const;
  QList<QVariant> Answer(const char* method, const QDBusMessage& reply);
  void SendAhead(std::size_t except);
  void Send(const char* method, const QList<QVariant>& args);
  void SendChanges();
  void CheckSent();

  QDBusConnection connection_;
  QString owner_;
  QString service_;  // where calls go: the owner on the bus, nobody on a peer connection
  bool direct_ = false;
  std::vector<wire::SelectionChange> held_;
  bool holding_ = false;
  std::vector<QDBusPendingCall> sent_;
  std::array<std::optional<Ahead>, kAheadReadCount> ahead_;  // by index of the read
  RecentRecords recent_;
};

}  // namespace drafton::remote
