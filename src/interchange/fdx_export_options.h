// The options of a Final Draft export: which book, which version of every scene, the title page's
// author, and what else the file carries.
#pragma once

#include "interchange/fdx_writer.h"

#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

class FdxExportOptions : public QDialog {
    Q_OBJECT
public:
    // `books` are the books offered, at least one; the first is chosen.
    explicit FdxExportOptions(const QList<std::shared_ptr<Book>>& books, QWidget* parent = nullptr);

    std::shared_ptr<Book> chosen_book() const;
    FdxBuildOptions build_options() const;

private:
    QList<std::shared_ptr<Book>> books_;
    QComboBox* book_combo_ = nullptr;
    QComboBox* version_combo_ = nullptr;
    QLineEdit* author_edit_ = nullptr;
    QCheckBox* title_check_ = nullptr;
    QCheckBox* smarttype_check_ = nullptr;
    QCheckBox* number_check_ = nullptr;
    QCheckBox* comments_check_ = nullptr;
};
