// What the file handle does alike on every system; the system calls are in
// files_posix.cpp and files_windows.cpp.
#include "platform/files.h"

#include <utility>

namespace platform {

WriteHandle::WriteHandle(WriteHandle&& other) noexcept : Handle(std::exchange(other.Handle, -1)) {}

WriteHandle& WriteHandle::operator=(WriteHandle&& other) noexcept
{
    if (this != &other) {
        Close();
        Handle = std::exchange(other.Handle, -1);
    }
    return *this;
}

WriteHandle::~WriteHandle()
{
    Close();
}

}  // namespace platform
