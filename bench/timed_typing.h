// Typing into an editor at a writer's pace, for the benchmarks that time keystrokes.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

inline double milliseconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

// How the typist pauses: `pause_ms` after each `pause_after` (a sentence's full stop, a word's
// space), `key_ms` after any other key; a long pause lets debounced work start, so the
// following keys share the event loop with it.
struct TypingPace {
    QChar pause_after;
    int pause_ms = 400;
    int key_ms = 30;
};

// Puts the focus and the caret at the end of `editor`'s text, where the typist carries on, and
// lets the window settle around it.
template <typename Settle>
void focus_end_of(QTextEdit& editor, Settle settle)
{
    editor.setFocus();
    editor.moveCursor(QTextCursor::End);
    settle();
}

// Types `count` characters of `text`, repeated as needed and a newline as Return, into the
// focused `editor`. Each keystroke's time until its events were handled, sorted.
inline QList<double> timed_keystrokes(QWidget& editor, const QString& text, int count, const TypingPace& pace)
{
    QList<double> keystrokes;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[i % text.size()];
        QElapsedTimer key;
        key.start();
        if (c == QLatin1Char('\n'))
            QTest::keyClick(&editor, Qt::Key_Return);
        else
            QTest::keyClick(&editor, c.toLatin1());
        QCoreApplication::processEvents();
        keystrokes.append(milliseconds(key));
        QTest::qWait(c == pace.pause_after ? pace.pause_ms : pace.key_ms);
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    return keystrokes;
}
