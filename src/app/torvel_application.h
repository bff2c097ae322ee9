// The Qt application of the studio. An exception that reaches the top of the GUI thread is
// caught here, logged, and (with crash logging on) reported in a dialog; the event loop goes on.
#pragma once

#include <QApplication>

class TorvelApplication : public QApplication {
    Q_OBJECT
public:
    TorvelApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
