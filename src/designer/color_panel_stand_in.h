// Stand-in for the designer's sidebar until its design panels are built: the fixed-width column
// at the right of the canvas, holding for now only the fonts browser. It answers what the window
// and the canvas ask of the sidebar: no layer chosen, and selection and page fields it does not
// show yet.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ContentManager;
class FontsBrowser;
class QGraphicsItem;
class QGraphicsScene;

class ColorPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int PANEL_WIDTH = 330;

    ColorPanel(QGraphicsScene& scene, ContentManager& contents, QWidget* parent = nullptr);

    FontsBrowser* fonts_browser() const { return fonts_browser_; }
    // The layer chosen in the sidebar's layer list: none until the list exists.
    QString selected_layer_id() const { return {}; }
    // Shows the values of the selected items in the design panels, once they exist.
    void show_selection(const QList<QGraphicsItem*>& /*selection*/) {}
    // Shows a page's size, in its own unit, in the page fields, once they exist.
    void show_page_size(double /*width*/, double /*height*/) {}
    // Moves the selected design items onto a layer of the current content.
    void assign_selection_to_layer(const QString& layer_id);

private:
    QGraphicsScene& scene_;
    ContentManager& contents_;
    FontsBrowser* fonts_browser_;
};
