// Writes a file whole or not at all, for the report file that a host asks
// for: a reader, or the host after a failure or a crash half-way, finds
// either the earlier file or the complete new one, never a file cut short.
// Also the writes of the device memory log. Internal to the library.
#pragma once

#include <string>
#include <string_view>

namespace Qel::Utilities {

// Writes `bytes` to the file at `path`, as they are. A regular file, or none,
// is replaced: the bytes go to a new file of a name of its own beside it,
// which gets the earlier file's permissions and owner and is renamed over it
// once written and closed; when anything fails that new file is removed and
// the earlier one stays as it was. An earlier file that the process may write
// but not replace so (in a folder that takes no new files, or of an owner that
// the process may not give the new file) is written in place, as an open for
// writing would. The process's own file whose group it may not give the new
// file (one that it is not in) is replaced: the new file has the group that
// the folder gives it, and of the earlier permissions only what lets no one do
// more than before (its group and others may do what the earlier file let both
// do; no set-user-ID or set-group-ID). A path that names something else (a
// device such as /dev/null, a pipe) is opened and written in place, and
// symbolic links are followed to the file they name, there or not yet, but
// for the system's own links in /proc (/dev/stdout leads to one), which name
// a process's open file and are written through in place. An
// earlier file that the process may not write is refused as an open for
// writing would refuse it. False, with errno saying why, when the file cannot
// be opened, written or closed. Any number of threads and processes may write
// one path at once: each leaves it whole (a file written in place, once they
// have all written it).
bool WriteWholeFile(const std::string& path, const std::string& bytes);

// Appends `text` to `stored` as a text-mode stream of the host's platform
// stores it: every "\n" as a carriage return and a line feed.
void AppendTextMode(std::string& stored, std::string_view text);

// Writes every byte to the open file `fd`, again after an interruption; false
// with errno set when a write fails (a full disk, a file size limit).
bool WriteAll(int fd, const std::string& bytes);

}  // namespace Qel::Utilities
