// Outliner rows found by their names, the way a writer reads the tree, for window tests.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTreeView>

// The row reached by following `names` down from the top level; invalid when one is missing.
inline QModelIndex outliner_row(const QAbstractItemModel& model, const QStringList& names)
{
    QModelIndex index;
    for (const QString& name : names) {
        const QModelIndexList found = model.match(model.index(0, 0, index), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        if (found.isEmpty())
            return {};
        index = found.first();
    }
    return index;
}

// The names of the rows under the row `names` leads to, or of the top level for no names.
inline QStringList outliner_children(const QAbstractItemModel& model, const QStringList& names)
{
    const QModelIndex parent = names.isEmpty() ? QModelIndex() : outliner_row(model, names);
    QStringList children;
    for (int row = 0; row < model.rowCount(parent); ++row)
        children.append(model.index(row, 0, parent).data().toString());
    return children;
}

// The row's name editor, opened with a double click as a writer opens it, with the focus in it;
// none when it did not open.
inline QLineEdit* open_row_name_editor(QTreeView& outliner, const QModelIndex& row)
{
    outliner.scrollTo(row);
    const QPoint inside = outliner.visualRect(row).center();
    QTest::mouseClick(outliner.viewport(), Qt::LeftButton, {}, inside);
    QTest::mouseDClick(outliner.viewport(), Qt::LeftButton, {}, inside);
    QLineEdit* editor = nullptr;
    const bool opened =
        QTest::qWaitFor([&] { return (editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) != nullptr; });
    return opened && outliner.isAncestorOf(editor) ? editor : nullptr;
}
