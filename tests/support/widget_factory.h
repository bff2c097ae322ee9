// One widget of a kind named in a test's data table, for tests of how style sheets draw the
// standard widgets; an unknown name gives a plain QWidget.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>

#include <memory>

// "QLineEdit", "read-only QLineEdit", "QTextEdit", "QListWidget", "QTableWidget", "QPushButton",
// "QMenu" or "QComboBox".
inline std::unique_ptr<QWidget> make_widget(const QString& kind)
{
    if (kind == QLatin1String("QLineEdit"))
        return std::make_unique<QLineEdit>();
    if (kind == QLatin1String("read-only QLineEdit")) {
        auto edit = std::make_unique<QLineEdit>();
        edit->setReadOnly(true);
        return edit;
    }
    if (kind == QLatin1String("QTextEdit"))
        return std::make_unique<QTextEdit>();
    if (kind == QLatin1String("QListWidget"))
        return std::make_unique<QListWidget>();
    if (kind == QLatin1String("QTableWidget"))
        return std::make_unique<QTableWidget>();
    if (kind == QLatin1String("QPushButton"))
        return std::make_unique<QPushButton>();
    if (kind == QLatin1String("QMenu"))
        return std::make_unique<QMenu>();
    if (kind == QLatin1String("QComboBox"))
        return std::make_unique<QComboBox>();
    return std::make_unique<QWidget>();
}
