#pragma once

#include <QByteArray>
#include <cstddef>
#include <string_view>

// A large answer handed over as a sealed memory file rather than in the message: the bus
// reads a message a couple of kilobytes at a time, going round its event loop for each, while
// a file is read in one piece. The seals keep the writer from changing, growing or shrinking
// it once it is sent, so what the reader checks is what it reads.
namespace drafton::remote {

// The largest answer file read; a selection of a million shapes is about 15 MB.
inline constexpr std::size_t kMaxAnswerFile = 256u << 20;

// A new sealed memory file holding `bytes`, as a descriptor the caller closes; -1 and errno
// when the system cannot make one.
int WriteAnswerFile(std::string_view bytes);

// The bytes of an answer file a peer sent. Anything but a sealed memory file of at most
// kMaxAnswerFile bytes is refused with a HostError that says why. The descriptor stays open.
QByteArray ReadAnswerFile(int descriptor);

}  // namespace drafton::remote
