/*
 * Tries the probe CanWriteFile and the writer WriteOutputFile on real files, links, pipes, sockets
 * and device nodes in a scratch folder. The writer returns an empty string on success and
 * otherwise the reason, and several tests expect the probe to agree with it beforehand. Inode,
 * owner, mode and the folder listing tell whether a file was written in place and whether anything
 * was left beside it. Work that might block, or that has to give up root, runs in a child process
 * with a time limit. IsSameFile is checked last, on links and other spellings of one path.
 */
#include "output/output_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "run/file_probe.h"
#include "support/bounded_child.h"
#include "support/scratch_dir.h"
#include "support/test_files.h"

namespace tw {
namespace {
namespace fs = std::filesystem;

using testing::FolderEntries;
using testing::ReadFile;
using testing::WriteFile;

// Uses lstat, so a symbolic link is described itself and not the file it leads to.
struct stat StatOf(const fs::path& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

class OutputFiles : public ::testing::Test {
 protected:
  fs::path Path(const std::string& name) const { return folder_ / name; }

  testing::ScratchDir scratch_{"outfiles"};
  const fs::path& folder_ = scratch_.path();
};

// The probe decides without creating, changing or removing anything.
TEST_F(OutputFiles, TheProbeTouchesNothing) {
  WriteFile(Path("old.net"), "previous");
  const auto before = StatOf(Path("old.net"));
  fs::create_symlink(Path("gone") / "target.net", Path("dangling.net"));
  // The target does not exist yet, but its folder does; that is what sets this link apart from
  // dangling.net.
  fs::create_symlink(Path("later.net"), Path("pending.net"));

  EXPECT_TRUE(CanWriteFile(Path("old.net")));
  EXPECT_TRUE(CanWriteFile(Path("new.net")));
  EXPECT_TRUE(CanWriteFile(Path("pending.net")));    // its target's folder is writable
  EXPECT_FALSE(CanWriteFile(Path("dangling.net")));  // its target's folder is missing
  EXPECT_FALSE(CanWriteFile(Path("no-folder") / "x.net"));
  EXPECT_FALSE(CanWriteFile(folder_.string()));
  EXPECT_FALSE(CanWriteFile(""));
  // One character more than the 255 a file name may have on the usual Linux file systems; the
  // longest legal name has its own test below.
  EXPECT_FALSE(CanWriteFile(Path(std::string(256, 'n')).string()));

  // new.net and later.net are absent: the probe said yes to both without making them.
  EXPECT_EQ(FolderEntries(folder_),
            (std::vector<std::string>{"dangling.net", "old.net", "pending.net"}));
  EXPECT_TRUE(fs::is_symlink(Path("pending.net")));
  const auto after = StatOf(Path("old.net"));
  EXPECT_EQ(ReadFile(Path("old.net")), "previous");
  // Seconds and nanoseconds are both compared, since a write straight after the first would often
  // fall in the same second.
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// A failing run's probe beside a successful run never removes that run's netlist.
TEST_F(OutputFiles, AProbeBesideAWriterNeverRemovesItsNetlist) {
  const fs::path out = Path("shared.net");
  for (int trial = 0; trial < 200; ++trial) {
    // Each trial starts without the file, the state in which a probe that made and removed a trial
    // file could delete the writer's netlist.
    fs::remove(out);
    // std::launch::async gives the probe its own thread; with the default policy it might not run
    // until get(). If the next ASSERT leaves the test, the future's destructor still waits, so
    // `out` outlives the probe.
    auto probe = std::async(std::launch::async, [&] { return CanWriteFile(out); });
    ASSERT_EQ(WriteOutputFile(out, "netlist"), "");
    probe.get();
    ASSERT_EQ(ReadFile(out), "netlist") << "trial " << trial;
  }
}

TEST_F(OutputFiles, ASocketCannotTakeTheNetlist) {
  const fs::path path = Path("sock");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path is a short fixed array and snprintf cuts what does not fit, so the scratch path has
  // to be short enough for the socket to appear at `path`.
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  EXPECT_FALSE(CanWriteFile(path));
  EXPECT_NE(WriteOutputFile(path, "x"), "");
  EXPECT_TRUE(fs::is_socket(path));
  ::close(fd);
}

// A FIFO with a reader gets the netlist in place; one without a reader is a failure at
// once, not a hang. The probe neither blocks nor opens it.
TEST_F(OutputFiles, AFifoIsWrittenInPlaceOrRefusedWithoutWaiting) {
  const fs::path fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Exit status 10 means that the probe refused the FIFO, 11 that the write gave another result
  // than the expected reason. In a child, a write that waits for a reader ends as a failed test
  // instead of hanging the whole program.
  const auto alone = testing::RunInChild(
      [&] {
        if (!CanWriteFile(fifo)) return 10;
        return WriteOutputFile(fifo, "netlist") == "no program is reading from this FIFO" ? 0 : 11;
      },
      10);
  EXPECT_TRUE(alone.finished) << "the write waited for a reader";
  EXPECT_EQ(alone.status, 0);

  // Opened before the child writes, so that the FIFO has a reader. O_NONBLOCK lets this open
  // return at once although no writer exists yet.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const auto served =
      testing::RunInChild([&] { return WriteOutputFile(fifo, "netlist").empty() ? 0 : 1; }, 10);
  EXPECT_TRUE(served.finished);
  EXPECT_EQ(served.status, 0);
  char buffer[64] = {};
  // The child has already ended, but the 7 bytes stay in the pipe as long as this reader is open.
  // The rest of the zeroed buffer ends the string.
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string(buffer), "netlist");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A device node is written, never replaced by a regular file (as root a rename would do
// that to /dev/null itself).
TEST_F(OutputFiles, ADeviceIsWrittenInPlace) {
  const fs::path device = Path("null");
  // Character device 1, 3 is the null device on Linux. Making a node needs privileges, hence the
  // skip.
  if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0)
    GTEST_SKIP() << "cannot make a device node here";
  EXPECT_TRUE(CanWriteFile(device));
  EXPECT_EQ(WriteOutputFile(device, "netlist"), "");
  EXPECT_TRUE(fs::is_character_file(device));
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"null"});
}

TEST_F(OutputFiles, HardLinksStayLinked) {
  WriteFile(Path("a.net"), "old");
  fs::create_hard_link(Path("a.net"), Path("b.net"));
  const auto before = StatOf(Path("a.net"));
  ASSERT_EQ(WriteOutputFile(Path("a.net"), "new"), "");
  // The same inode means written in place. Renaming a new file over a.net would leave b.net with
  // "old".
  EXPECT_EQ(StatOf(Path("a.net")).st_ino, before.st_ino);
  EXPECT_EQ(ReadFile(Path("b.net")), "new");
  EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"a.net", "b.net"}));
}

// A netlist made in stretches is written from its pieces, more than one system call takes
// and some of them empty, in their order, both to a new file and in place through a link.
TEST_F(OutputFiles, PiecesAreWrittenInTheirOrder) {
  std::vector<std::string> texts;
  std::string joined;
  // Every seventh piece is empty and the others differ in length: 7 gives "", 8 gives "8...", 10
  // gives "10". One writev on Linux takes at most 1024 pieces; the 2142 that are not empty already
  // need more than two calls.
  for (std::size_t k = 0; k < 2500; ++k) {
    texts.push_back(k % 7 == 0 ? std::string() : std::to_string(k) + std::string(k % 5, '.'));
    joined += texts.back();
  }
  // The views point into `texts`, so they are made only when it is complete; another push_back
  // could move the strings.
  const std::vector<std::string_view> pieces(texts.begin(), texts.end());
  ASSERT_EQ(WriteOutputFile(Path("a.net"), pieces), "");
  EXPECT_EQ(ReadFile(Path("a.net")), joined);
  // The second name makes the next write go in place, where the first one created a new file.
  fs::create_hard_link(Path("a.net"), Path("b.net"));
  ASSERT_EQ(WriteOutputFile(Path("a.net"), {"x", "", "yz"}), "");
  EXPECT_EQ(ReadFile(Path("b.net")), "xyz");
  EXPECT_EQ(FolderEntries(folder_), (std::vector<std::string>{"a.net", "b.net"}));
}

TEST_F(OutputFiles, TheLongestLegalNameWorks) {
  // Nothing can be added to a name of this length, so a working file beside it could not be named
  // by extending it.
  const fs::path out = Path(std::string(255, 'n'));
  EXPECT_TRUE(CanWriteFile(out));
  EXPECT_EQ(WriteOutputFile(out, "netlist"), "");
  EXPECT_EQ(ReadFile(out), "netlist");
  EXPECT_EQ(FolderEntries(folder_).size(), 1u);
}

TEST_F(OutputFiles, ALinkIsWrittenThroughAndKept) {
  fs::create_symlink(Path("real.net"), Path("link.net"));
  // The first write goes through a link whose target is missing and creates real.net; the second
  // meets an existing target.
  ASSERT_EQ(WriteOutputFile(Path("link.net"), "one"), "");
  ASSERT_EQ(WriteOutputFile(Path("link.net"), "two"), "");
  EXPECT_TRUE(fs::is_symlink(Path("link.net")));
  EXPECT_EQ(ReadFile(Path("real.net")), "two");
}

// Runs `work` as a user that is not the folder's owner: the folder is then not writable
// for it while the netlist (mode 0666) is. As another user the test can run only as root.
int AsAnotherUser(const fs::path& folder, const std::function<int()>& work) {
  // An ordinary user owns the folder and loses only its own write permission for the time of the
  // work; it is given back so that the scratch folder can be removed.
  if (::geteuid() != 0) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    const int status = work();
    fs::permissions(folder, fs::perms::owner_all);
    return status;
  }
  // Permission bits do not hold root back, so root opens the folder to others for reading and
  // entering only, and lets a child work as another user.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
  const auto outcome = testing::RunInChild(
      [&] {
        // The group has to change first: after setuid the process may no longer change it. Status
        // 99 means that the change of user failed, and -1 below that the child did not finish in
        // time.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 99;
        return work();
      },
      10);
  return outcome.finished ? outcome.status : -1;
}

TEST_F(OutputFiles, AFileInAFolderThatCannotTakeANewOneIsWrittenInPlace) {
  const fs::path out = Path("shared.net");
  WriteFile(out, "old");
  // Gives mode 0666 whatever the umask is, so the other user may write the file although it cannot
  // create one beside it.
  fs::permissions(out, fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec |
                                          fs::perms::others_exec));
  const auto before = StatOf(out);
  const int status = AsAnotherUser(folder_, [&] {
    if (!CanWriteFile(out)) return 1;
    return WriteOutputFile(out, "new").empty() ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadFile(out), "new");
  const auto after = StatOf(out);
  // Inode, owner and mode together rule out a new file put in the old one's place.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(FolderEntries(folder_), std::vector<std::string>{"shared.net"});
}

TEST_F(OutputFiles, AnotherUsersFileKeepsItsOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own a file for another user";
  const fs::path out = Path("theirs.net");
  WriteFile(out, "old");
  ASSERT_EQ(::chown(out.c_str(), 65534, 65534), 0);
  ASSERT_EQ(WriteOutputFile(out, "new"), "");
  EXPECT_EQ(ReadFile(out), "new");
  // A file newly made by root and renamed over the old one would belong to root unless its owner
  // were set again.
  EXPECT_EQ(StatOf(out).st_uid, 65534u);
  EXPECT_EQ(StatOf(out).st_gid, 65534u);
}

TEST_F(OutputFiles, SameFileIsFoundThroughLinks) {
  WriteFile(Path("d.json"), "{}");
  fs::create_symlink(Path("d.json"), Path("soft.json"));
  fs::create_hard_link(Path("d.json"), Path("hard.json"));
  EXPECT_TRUE(IsSameFile(Path("d.json"), Path("soft.json")));
  EXPECT_TRUE(IsSameFile(Path("soft.json"), Path("hard.json")));
  EXPECT_TRUE(IsSameFile(Path("d.json"), (folder_ / "." / "d.json").string()));
  // A path that is missing or empty is the same file as none, and gives false rather than an
  // error.
  EXPECT_FALSE(IsSameFile(Path("d.json"), Path("missing.json")));
  EXPECT_FALSE(IsSameFile(Path("d.json"), ""));
}

}  // namespace
}  // namespace tw
