#pragma once

// Where the viewer serves its automation interface on the session bus. The methods are
// listed in drafton/viewer/bus_server.h.
namespace drafton::bus {

// The well-known name, which is also the ProgID.
inline constexpr const char* kServiceName = "drafton.application";
inline constexpr const char* kObjectPath = "/drafton/Application";
inline constexpr const char* kInterface = "drafton.Application";
// The error name of every refused call; the error's message says what was wrong.
inline constexpr const char* kErrorName = "drafton.Error.Failed";

}  // namespace drafton::bus
