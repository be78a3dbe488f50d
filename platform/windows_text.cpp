/*
 * Converts between UTF-8 and UTF-16 by calling each Windows function twice: once for the length,
 * then to fill a string of that size. SystemMessage passes the text Windows formats through
 * Narrow.
 */
#include "platform/windows_text.h"

#include <windows.h>

namespace platform {

std::wstring Wide(const std::string& text)
{
    // The conversion call treats a source length of 0 as an error.
    if (text.empty())
        return {};
    // With an explicit source length no terminating zero is counted or written.
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
    return wide;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                             nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), length, nullptr,
                          nullptr);
    return narrow;
}

std::string SystemMessage(unsigned long error)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // A code without a message becomes, for instance, "error 12345". Windows allocated the buffer,
    // so it is released with LocalFree once copied.
    std::string text = length > 0 && buffer ? Narrow(std::wstring(buffer, length)) : "error " + std::to_string(error);
    if (buffer)
        ::LocalFree(buffer);
    // System messages usually end in a period and "\r\n".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace platform
