#pragma once

#include <string>
#include <vector>

#include "SystemFile.h"

// A protected class folder: on POSIX systems its question file, journal and
// index belong to the group of the keeper, a program installed with that
// group's privilege; on Windows their permissions open them to the keeper's
// service alone. Nobody else but their owner may open them. A student's
// window asks the keeper to run the test; the keeper alone opens the files.
namespace Sys {

// The keeper's group, made when the package is installed.
inline constexpr const char* kKeeperGroup = "proverka";

// What is said when the keeper is not installed.
std::string KeeperNotInstalled();

// Who a protected folder's files are given to, as a sentence names it
// ("группе «proverka»"), and the commands that take the protection off.
std::string KeeperNamed();
std::string UnprotectCommands(const std::string& folder);

// Where a window reaches the keeper: on POSIX systems the program `beside`
// the window's, as in a build, or else the `installed` one, or "" where
// neither is; on Windows the service's pipe.
std::string KeeperPlace(const std::string& beside, const std::string& installed);

// Whether the question file `name`, which is there, is a protected folder's,
// whose test is the keeper's: this user's rights on it do not let them read it.
bool KeptQuestionFile(const std::string& name);

// What a window says when the keeper at `keeper` cannot be reached.
std::string KeeperUnreachable(const std::string& keeper, const Status& status);

// One of a protected folder's files, and whether the keeper writes it.
struct KeptFile {
  std::string name;
  bool appended = false;
};

// What stands in a protected folder's way, if anything.
struct KeptFault {
  enum class What {
    None,
    CannotOpen,      // the folder or a file could not be opened: `status` says why
    NotProtected,    // the folder or a file is not of the keeper's group
    OthersMayWrite,  // others than the owner may write the folder
    OthersMayOpen,   // others than the owner and the group have rights on a file
    GroupMayNot,     // the keeper's group may not read, or append to, a file
    NotRegular,      // a file is a link, a folder or a device
    NoGroup,         // this system has no keeper's group (or service): the keeper is not installed
    NotOwner,        // the folder or a file is another user's
    NotInGroup,      // the user is not of the keeper's group, and so may not give files to it
    ModesNotHeld,    // the disk's file system does not keep groups and modes
  };
  What what = What::None;
  std::string name;  // the file at fault, or "" for the folder
  Status status;
};

// Makes this process fit to hold a privilege: an empty environment, files it
// would make private, no core dump and no debugger, no signal from a closed
// window, the file size limit as high as it may go, and no open file but
// the three standard ones.
void BecomeKeeper();

// Moves into `folder`. A process running with a group other than its user's
// does so only when the folder is its group's and no one but its owner may
// write it, and each of `files` is a regular file of that group that the
// group may read (and append to, if appended) and no one else may open.
KeptFault EnterKeptFolder(const std::string& folder, const std::vector<KeptFile>& files);

// What protecting a folder did: the files it made empty, and the folder (as
// "") and files whose group or mode it set.
struct Protection {
  KeptFault fault;  // what stopped it; then nothing was changed
  std::vector<std::string> made;
  std::vector<std::string> changed;
};

// Gives `folder` and `files` to the keeper's group with the modes the keeper
// needs, making any of `files` that is missing, empty. Done by their owner or
// by root; one already protected is left as it is.
Protection ProtectFolder(const std::string& folder, const std::vector<KeptFile>& files);

}  // namespace Sys
