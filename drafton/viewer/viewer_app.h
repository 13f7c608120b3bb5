#pragma once

// The drafton program: `drafton [FILE...]` opens the drawings in the viewer that runs in
// this session, starting one when none does, and serves automation on the session bus.
namespace drafton::viewer {

int RunViewer(int argc, char** argv);

}  // namespace drafton::viewer
