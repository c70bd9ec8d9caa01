#pragma once

// How Windows runs the keeper of its protected folders: as a service of its
// own account, which the folders' permissions name. A window joins the
// service's pipe, and the service starts a keeper for that window alone,
// with the pipe as the keeper's standard input and output, so that each
// test has its own process and its own folder.
namespace Sys {

// The argument the service is started with.
inline constexpr const char* kServiceArgument = "--service";

// Serves the keeper's pipe, as the service the system started, until it is
// stopped; the keepers it started end with it. Its status: 0, or 1 when it
// could not serve, or 2 when not started as a service (and, on POSIX
// systems, always: there the window starts the keeper itself).
int RunKeeperService();

}  // namespace Sys
