// Opening web addresses and files with the desktop's own programs, through one seam that tests
// replace so that nothing really opens.
#pragma once

#include <QUrl>

#include <functional>

// True when the desktop accepted the address.
bool open_with_desktop(const QUrl& url);

// Replaces the opener (tests); an empty function restores the desktop's.
void install_desktop_opener(std::function<bool(const QUrl&)> opener);
