// Keeps the window's own keys away from its text fields. Qt's text fields claim platform editing
// keys before any shortcut sees them (on Linux Ctrl+D deletes a character and Ctrl+K the rest of
// the line), so a key the window binds would edit the text instead of running its command, and a
// key whose command has not landed yet would edit text that the writer never meant to touch.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>

class QKeyCombination;
class QKeyEvent;
class QWidget;

class WindowKeyGuard : public QObject {
public:
    // Guards the text fields inside `window` against `keys`; installs itself on the application.
    WindowKeyGuard(QWidget& window, const QList<QKeyCombination>& keys);
    ~WindowKeyGuard() override;

    // Whether the window owns this key press, whatever the focused field would make of it.
    bool owns(const QKeyEvent& event) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool guards(QObject* watched) const;

    QWidget& window_;
    QSet<int> keys_;  // QKeyCombination::toCombined() of each key
};
