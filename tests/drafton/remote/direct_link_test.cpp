#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThread>
#include <string>

#include "drafton/remote/direct_link.h"
#include "drafton/remote/remote_host.h"
#include "support/bus_support.h"

namespace drafton::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

const QString kDrawing = QString(TW_FIXTURES) + "/drafton/fixtures/viewer.drafton.json";

bool IsDirect(const std::shared_ptr<tw::host::Application>& app) {
  const auto* remote = dynamic_cast<const remote::RemoteApplication*>(app.get());
  return remote != nullptr && remote->Link().IsDirect();
}

std::string SocketPathOf(const QDBusMessage& offer) {
  const std::string address = offer.arguments().value(0).toByteArray().toStdString();
  const std::string prefix = "unix:path=";
  return address.starts_with(prefix) ? address.substr(prefix.size()) : std::string();
}

std::string Folder(const std::string& path) { return path.substr(0, path.rfind('/')); }

// A listening socket at `path`, closed with the object.
class Listening {
 public:
  explicit Listening(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    bound_ = ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
             ::listen(fd_, 1) == 0;
  }
  ~Listening() { ::close(fd_); }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;
  bool Bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

// What the viewer's socket answers to an authentication request, and, when it accepted
// the request, whether it then closes the connection on BEGIN (within `waitMs`).
struct Authentication {
  std::string answer;
  bool closedOnBegin = false;
};

Authentication Authenticate(const std::string& path, const std::string& request, int waitMs) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  path.copy(address.sun_path, sizeof(address.sun_path) - 1);
  Authentication result;
  const auto send = [&](const std::string& text) {
    return ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  };
  char buffer[256];
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
      send(std::string(1, '\0') + request + "\r\n")) {
    const ssize_t got = ::read(fd, buffer, sizeof(buffer));
    if (got > 0) result.answer.assign(buffer, static_cast<std::size_t>(got));
  }
  if (result.answer.starts_with("OK ") && send("BEGIN\r\n")) {
    pollfd wait{fd, POLLIN, 0};
    result.closedOnBegin = ::poll(&wait, 1, waitMs) == 1 && ::read(fd, buffer, 1) == 0;
  }
  ::close(fd);
  return result;
}

TEST(DirectLinkAddress, OnlyASocketOfTheUsersOwnInAClosedFolderIsAccepted) {
  QTemporaryDir base;
  ASSERT_TRUE(base.isValid());
  const std::string folder = QDir(base.path()).filePath("sock").toStdString();
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const std::string socketPath = folder + "/bus";
  Listening listening(socketPath);
  ASSERT_TRUE(listening.Bound());
  const std::string plainFile = folder + "/plain";
  ASSERT_TRUE(QFile(QString::fromStdString(plainFile)).open(QIODevice::WriteOnly));
  const std::string link = folder + "/link";
  ASSERT_EQ(::symlink(socketPath.c_str(), link.c_str()), 0);

  EXPECT_EQ(remote::PrivateSocketPath("unix:path=" + socketPath), socketPath);
  const std::string refused[] = {
      "unix:abstract=drafton",
      "tcp:host=localhost,port=4000",
      "unix:path=relative/bus",
      "unix:path=" + socketPath + ",guid=0123",
      "unix:path=" + folder + "/../sock/bus",
      "unix:path=" + plainFile,
      "unix:path=" + link,
      "unix:path=" + folder + "/missing",
      "unix:path=/" + std::string(200, 'x') + "/bus",
  };
  for (const std::string& address : refused)
    EXPECT_EQ(remote::PrivateSocketPath(address), std::nullopt) << address;

  ASSERT_EQ(::chmod(folder.c_str(), 0750), 0);
  EXPECT_EQ(remote::PrivateSocketPath("unix:path=" + socketPath), std::nullopt)
      << "a folder others may enter";
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
    EXPECT_EQ(remote::PrivateSocketPath("unix:path=" + socketPath), std::nullopt)
        << "a folder of another user";
    ASSERT_EQ(::chown(folder.c_str(), 0, 0), 0);
  }
}

class DirectLink : public ::testing::Test {
 protected:
  DirectLink() : viewer(QStringList{kDrawing}) {}
  void SetUp() override {
    ASSERT_TRUE(viewer.Started());
    offer = CallViewer("DirectAddress");
    ASSERT_EQ(offer.type(), QDBusMessage::ReplyMessage) << offer.errorMessage().toStdString();
    socketPath = SocketPathOf(offer);
    ASSERT_FALSE(socketPath.empty());
  }

  ViewerProcess viewer;
  QDBusMessage offer;
  std::string socketPath;
};

TEST_F(DirectLink, TheViewerIsReachedOnItsSocketInAFolderOnlyTheUserCanOpen) {
  struct stat folder {};
  ASSERT_EQ(::lstat(Folder(socketPath).c_str(), &folder), 0);
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  EXPECT_EQ(folder.st_uid, ::geteuid());
  EXPECT_EQ(offer.arguments().value(1).toByteArray().size(), 32) << "a token of 16 random bytes";

  const auto app = RunningHost();
  ASSERT_TRUE(IsDirect(app));
  EXPECT_EQ(app->ActiveDocument()->Name(), "Viewer sample");
  EXPECT_EQ(app->ActiveWindow()->Selection()->Count(), 0);
}

// Anonymous authentication passes the exchange but is refused at its end; a claim to be
// another user is refused at once.
TEST_F(DirectLink, OnlyTheSameUserAuthenticatedByTheSystemGetsIn) {
  const Authentication anonymous = Authenticate(socketPath, "AUTH ANONYMOUS", kStartMs / 10);
  EXPECT_TRUE(anonymous.closedOnBegin) << anonymous.answer;
  const std::string otherUser = QByteArray::number(::geteuid() + 1).toHex().toStdString();
  EXPECT_THAT(Authenticate(socketPath, "AUTH EXTERNAL " + otherUser, 0).answer,
              StartsWith("REJECTED"));
  const std::string sameUser = QByteArray::number(::geteuid()).toHex().toStdString();
  const Authentication same = Authenticate(socketPath, "AUTH EXTERNAL " + sameUser, 200);
  EXPECT_THAT(same.answer, StartsWith("OK "));
  EXPECT_FALSE(same.closedOnBegin);
}

// A socket that cannot be trusted or reached leaves the client on the bus, where every call
// still works; a folder closed again makes it direct again.
TEST_F(DirectLink, AClientFallsBackToTheBusWhenTheSocketIsRefusedOrGone) {
  const std::string folder = Folder(socketPath);
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  const auto openFolder = RunningHost();
  ASSERT_TRUE(openFolder);
  EXPECT_FALSE(IsDirect(openFolder));
  EXPECT_EQ(openFolder->ActiveDocument()->Name(), "Viewer sample");
  ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
  EXPECT_TRUE(IsDirect(RunningHost()));

  ASSERT_EQ(::unlink(socketPath.c_str()), 0);
  const auto gone = RunningHost();
  ASSERT_TRUE(gone);
  EXPECT_FALSE(IsDirect(gone));
  EXPECT_EQ(gone->GetDocuments()->Count(), 1);
  EXPECT_EQ(gone->ActivePage()->Shapes()->Count(), 8);
}

// Reads sent ahead are not used once the run has called something that may change them,
// nor once they are older than the link allows.
TEST_F(DirectLink, ReadsSentAheadGiveWayToFreshAnswers) {
  const auto app = RunningHost();
  auto& link = dynamic_cast<remote::RemoteApplication&>(*app).Link();
  ASSERT_EQ(app->GetDocuments()->Count(), 1);  // sends the active document ahead
  link.Call("OpenFile", {QString(TW_EXAMPLES) + "/divider.drafton.json"});
  EXPECT_EQ(app->ActiveDocument()->Name(), "Divider");

  ASSERT_EQ(app->GetDocuments()->Count(), 2);
  CallViewer("OpenFile", {kDrawing});  // another client, which this link cannot see
  QThread::msleep(2 * remote::BusLink::kAheadFreshFor.count());
  EXPECT_EQ(app->ActiveDocument()->Name(), "Viewer sample");
}

}  // namespace
}  // namespace drafton::testing
