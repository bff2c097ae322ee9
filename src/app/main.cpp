// Entry point of the studio.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Torvel"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Torvel - (New Project - Unsaved)"));
    window.resize(1200, 800);
    window.show();
    return QApplication::exec();
}
