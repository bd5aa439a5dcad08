// Writing to a file descriptor in full: all the bytes (a short write goes on where it stopped),
// and appending a record to a log so that the log holds only whole records: when the disk is
// full (or any write fails) the part already written is cut off again. Any thread; nothing here
// logs.
#pragma once

#include <string_view>

namespace stagehand {

// Writes all of data; false (errno says why) when a write failed.
bool writeWhole(int fd, std::string_view data);

// Appends record at the end of the file; false (errno says why) when it failed, and the file is
// then as it was before (a descriptor that cannot seek, a pipe or a device, is only written).
bool appendWhole(int fd, std::string_view record);

}  // namespace stagehand
