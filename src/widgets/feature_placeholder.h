// A tab page standing in for a feature that is not built yet: it says what will be there and
// offers the side pane the window's Sidebar button shows and hides, so the window behaves the
// same before and after the real page arrives.
#pragma once

#include <QWidget>

class QSplitter;

class FeaturePlaceholder : public QWidget {
    Q_OBJECT
public:
    FeaturePlaceholder(const QString& title, const QString& description, bool with_sidebar, QWidget* parent = nullptr);

    QSplitter* splitter() const { return splitter_; }
    bool has_sidebar() const;
    void set_sidebar_visible(bool visible);
    bool is_sidebar_visible() const;

private:
    QSplitter* splitter_ = nullptr;
    QWidget* sidebar_ = nullptr;
};
