// The cover choice of a mode panel: an image file or a page drawn in the Designer, shown by a
// short name, with a button that takes the cover away.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

// The cover reference as the writer reads it: nothing for no cover, "<content> / <page>" for a
// designer page, the file name for an image. Until the Designer exists a page's content is named
// by its id; a designer reference without a page is shown as it is.
QString _cover_display_text(const QString& reference);

class CoverPicker : public QWidget {
    Q_OBJECT
public:
    // `mode_prefix` ("ebook", "styled_book", "screenplay") names the picker's controls.
    CoverPicker(const QString& mode_prefix, const QString& label_text, QWidget* parent = nullptr);

    QString reference() const { return reference_; }
    // Shows a reference without announcing it.
    void set_reference(const QString& reference);

signals:
    // The writer chose another cover, or none.
    void reference_changed(const QString& reference);

private:
    void _choose_image();
    void _change(const QString& reference);

    QString reference_;
    QLineEdit* display_ = nullptr;
};
