/*
 * Hands an address to the installed opener when there is one, otherwise to QDesktopServices, and
 * returns its answer.
 */
#include "platform/desktop.h"

#include <QDesktopServices>

namespace {

std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> installed;
    return installed;
}

}  // namespace

bool open_with_desktop(const QUrl& url) { return opener() ? opener()(url) : QDesktopServices::openUrl(url); }

void install_desktop_opener(std::function<bool(const QUrl&)> replacement) { opener() = std::move(replacement); }
