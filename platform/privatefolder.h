#pragma once

// Folders and files that belong to the user alone: the runtime folder of the single-instance
// lock and socket, and the folder of the program's temporary files inside the shared
// temporary folder.  A folder is private when it is a folder of the user's (not a symbolic
// link to one) that nobody else may read, write or enter; only in such a folder may a file be
// looked for by a name known beforehand, because nobody else can put a file or a link there.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace platform {

// True when st, as lstat gives it, is a folder that belongs to user and that has no
// permission bit for its group or for others.
bool isPrivateFolder(const struct stat& st, uid_t user);
// The same for the folder at path (a symbolic link there is not followed) and the process's
// effective user.
bool isPrivateFolder(const std::string& path);

// The user's private folder "<name>-<user id>" in base, which may be a folder that everyone
// shares (such as /tmp): made with mode 0700 when create is set and it is missing.  Empty when
// base is empty or the folder is missing (and not made), or when what is there is no private
// folder of the user's (another user's, open to others, a link, a file).
std::string privateFolderIn(const std::string& base, const std::string& name, bool create);

// Writes size bytes as the file name in folder, which must be private: to a new file of mode
// 0600 made there under a name nobody can know beforehand (never an existing file, never
// through a link), renamed over name when every byte was written.  False, with no file left
// behind and name as it was, when folder is not private or a step fails.
bool writePrivateFile(const std::string& folder, const std::string& name, const void* data,
                      size_t size);

}  // namespace platform
