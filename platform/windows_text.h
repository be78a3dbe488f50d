// Text between this program (UTF-8) and the Windows API (UTF-16), and the system's
// message for an error code. Used only by the Windows implementations in platform/.
#pragma once

#include <string>

namespace platform {

std::wstring Wide(const std::string& text);
std::string Narrow(const std::wstring& text);
// FormatMessage's text for a GetLastError() code, without the closing period.
std::string SystemMessage(unsigned long error);

}  // namespace platform
