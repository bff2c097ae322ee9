/*
 * Asks the operating system for the running program's path, by a different route on each platform.
 */
#include "platform/executable_path.h"

#include <QFileInfo>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(Q_OS_MACOS)
#include <mach-o/dyld.h>
#include <vector>
#endif

QString executable_path()
{
#if defined(Q_OS_WIN)
    wchar_t buffer[32768];
    const DWORD length = GetModuleFileNameW(nullptr, buffer, DWORD(std::size(buffer)));
    return QFileInfo(QString::fromWCharArray(buffer, int(length))).absoluteFilePath();
#elif defined(Q_OS_MACOS)
    uint32_t size = 0;
    // Without a buffer this call only stores the length needed in `size`; the second call fills
    // the buffer.
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> buffer(size + 1, '\0');
    _NSGetExecutablePath(buffer.data(), &size);
    return QFileInfo(QString::fromUtf8(buffer.data())).canonicalFilePath();
#else
    // Resolving this link yields the program's real location.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
#endif
}
