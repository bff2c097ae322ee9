// Measures, on a picture of a shown window, every text and icon its widgets draw against what
// lies behind it, and lists each one that falls short of the least contrast for its kind.
#pragma once

#include "support/contrast.h"
#include "support/test_main.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeView>

class LegibilityScan {
public:
    // Grabs `window` as shown now; parts are measured on that picture.
    explicit LegibilityScan(QWidget& window) : window_(window), shot_(window.grab().toImage()) {}
    // Paints `window` anew at `pixel_ratio` device pixels per pixel, whatever the screen's: at 1 thin
    // strokes blend into what lies behind them as on an ordinary screen.
    LegibilityScan(QWidget& window, qreal pixel_ratio) : window_(window), shot_(painted(window, pixel_ratio)) {}

    // Every visible widget inside `root` (the window itself when not given).
    LegibilityScan& scan(QWidget* root = nullptr)
    {
        root = root ? root : &window_;
        _widget(*root);
        for (QWidget* child : root->findChildren<QWidget*>())
            _widget(*child);
        return *this;
    }

    // A text the widgets do not tell of, painted by `widget` in `part` of it (its coordinates).
    LegibilityScan& text_at(const QString& what, const QRect& part, const QWidget& widget)
    {
        _text(what, part, widget);
        return *this;
    }

    // One line per text or icon below its least contrast: what it is, where, and the figure.
    const QStringList& shortfalls() const { return shortfalls_; }
    // How many texts and icons were measured, so a test can tell the scan found what it shows.
    int texts() const { return texts_; }
    int icons() const { return icons_; }
    // The lowest contrast measured on a text and on an icon.
    double worst_text() const { return worst_text_; }
    double worst_icon() const { return worst_icon_; }

    // The items of a menu, each its own row, measured on the shown menu.
    static QStringList menu_shortfalls(QMenu& menu)
    {
        LegibilityScan scan(menu);
        for (QAction* action : menu.actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            // Past the left margin where check marks and icons sit.
            const QRect item = menu.actionGeometry(action).adjusted(24, 2, -4, -2);
            scan._text(QStringLiteral("menu entry \"%1\"").arg(action->text()), item, menu);
        }
        return scan.shortfalls();
    }

private:
    static QImage painted(QWidget& window, qreal pixel_ratio)
    {
        QImage picture(window.size() * pixel_ratio, QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(pixel_ratio);
        picture.fill(Qt::white);
        window.render(&picture);
        return picture;
    }

    // A part of `widget` in the window's coordinates, cut to what of it is not hidden.
    QRect _in_window(const QWidget& widget, const QRect& part) const
    {
        const QRect visible = widget.visibleRegion().boundingRect().intersected(part);
        return visible.translated(widget.mapTo(&window_, QPoint(0, 0)));
    }

    // The same part in the picture's pixels.
    QRect _in_shot(const QRect& in_window) const
    {
        const qreal ratio = shot_.devicePixelRatio();
        return QRectF(QPointF(in_window.topLeft()) * ratio, QSizeF(in_window.size()) * ratio).toRect();
    }

    static QString _name(const QWidget& widget)
    {
        QString name = QString::fromLatin1(widget.metaObject()->className());
        if (!widget.objectName().isEmpty())
            name += '#' + widget.objectName();
        return name;
    }

    void _measure(const QString& what, const QRect& part, const QWidget& widget, double least, bool text)
    {
        const QRect in_window = _in_window(widget, part);
        // Too little left in sight to hold a glyph or a mark.
        if (in_window.width() < 6 || in_window.height() < 8)
            return;
        const QRect shown = _in_shot(in_window);
        const double measured = drawn_contrast(shot_, shown);
        (text ? texts_ : icons_) += 1;
        double& worst = text ? worst_text_ : worst_icon_;
        worst = std::min(worst, measured);
        if (measured < least)
            shortfalls_.append(QStringLiteral("%1 in %2 at (%3, %4): %5 on %6, %7:1")
                                   .arg(what, _name(widget))
                                   .arg(in_window.x())
                                   .arg(in_window.y())
                                   .arg(most_distinct_colour(shot_, shown).name(), background_of(shot_, shown).name())
                                   .arg(measured, 0, 'f', 2));
    }

    void _text(const QString& what, const QRect& part, const QWidget& widget)
    {
        _measure(what, part, widget, TEXT_CONTRAST, true);
    }
    void _icon(const QString& what, const QRect& part, const QWidget& widget)
    {
        _measure(what, part, widget, ICON_CONTRAST, false);
    }

    static QString _quoted(const QString& text) { return '"' + text.left(30).simplified() + '"'; }

    void _widget(QWidget& widget)
    {
        if (!widget.isVisible() || widget.size().isEmpty() || widget.window() != &window_)
            return;
        if (auto* label = qobject_cast<QLabel*>(&widget))
            return _label(*label);
        if (auto* box = qobject_cast<QCheckBox*>(&widget))
            return _check_box(*box, QStyle::SE_CheckBoxContents);
        if (auto* radio = qobject_cast<QRadioButton*>(&widget))
            return _check_box(*radio, QStyle::SE_RadioButtonContents);
        if (auto* button = qobject_cast<QAbstractButton*>(&widget))
            return _button(*button);
        if (auto* edit = qobject_cast<QLineEdit*>(&widget))
            return _line_edit(*edit);
        if (auto* combo = qobject_cast<QComboBox*>(&widget))
            return _combo(*combo);
        if (auto* tabs = qobject_cast<QTabBar*>(&widget))
            return _tab_bar(*tabs);
        if (auto* header = qobject_cast<QHeaderView*>(&widget))
            return _header(*header);
        if (auto* text = qobject_cast<QTextEdit*>(&widget))
            return _text_area(*text);
        if (auto* plain = qobject_cast<QPlainTextEdit*>(&widget))
            return _text_area(*plain);
        if (auto* view = qobject_cast<QAbstractItemView*>(&widget))
            return _item_view(*view);
        if (auto* group = qobject_cast<QGroupBox*>(&widget))
            return _group_box(*group);
        if (auto* graphics = qobject_cast<QGraphicsView*>(&widget))
            return _graphics(*graphics);
    }

    void _label(QLabel& label)
    {
        if (!label.text().isEmpty())
            _text(QStringLiteral("label ") + _quoted(label.text()), label.contentsRect(), label);
        else if (!label.pixmap().isNull())
            _icon(QStringLiteral("picture"), label.contentsRect(), label);
    }

    void _check_box(QAbstractButton& box, QStyle::SubElement contents)
    {
        if (box.text().isEmpty())
            return;
        QStyleOptionButton option;
        option.initFrom(&box);
        option.text = box.text();
        _text(QStringLiteral("check box ") + _quoted(box.text()), box.style()->subElementRect(contents, &option, &box),
              box);
    }

    void _button(QAbstractButton& button)
    {
        // Inside the frame and its rounded corners.
        const QRect inside = button.rect().adjusted(3, 3, -3, -3);
        if (!button.text().isEmpty()) {
            const auto* tool = qobject_cast<QToolButton*>(&button);
            if (!tool || tool->toolButtonStyle() != Qt::ToolButtonIconOnly)
                return _text(QStringLiteral("button ") + _quoted(button.text()), inside, button);
        }
        if (!button.icon().isNull())
            _icon(QStringLiteral("icon of ") + _quoted(button.toolTip()), inside, button);
    }

    void _line_edit(QLineEdit& edit)
    {
        const QString shown = edit.text().isEmpty() ? edit.placeholderText() : edit.text();
        if (shown.isEmpty())
            return;
        const QString what = edit.text().isEmpty() ? QStringLiteral("placeholder ") : QStringLiteral("field ");
        _text(what + _quoted(shown), edit.rect().adjusted(2, 2, -2, -2), edit);
    }

    template <typename Edit>
    void _text_area(Edit& area)
    {
        const bool empty = area.document()->isEmpty();
        const QString shown = empty ? area.placeholderText() : area.toPlainText();
        if (!shown.isEmpty())
            _text((empty ? QStringLiteral("placeholder ") : QStringLiteral("text ")) + _quoted(shown),
                  area.viewport()->geometry(), area);
    }

    void _combo(QComboBox& combo)
    {
        if (combo.isEditable() || combo.currentText().isEmpty())
            return;
        // Left of the drop-down arrow.
        _text(QStringLiteral("choice ") + _quoted(combo.currentText()), combo.rect().adjusted(2, 2, -24, -2), combo);
    }

    void _tab_bar(QTabBar& tabs)
    {
        for (int i = 0; i < tabs.count(); ++i)
            if (tabs.isTabVisible(i))
                _text(QStringLiteral("tab ") + _quoted(tabs.tabText(i)), tabs.tabRect(i), tabs);
    }

    void _header(QHeaderView& header)
    {
        if (header.isHidden() || !header.model())
            return;
        for (int section = 0; section < header.count(); ++section) {
            if (header.isSectionHidden(section))
                continue;
            const QString title = header.model()->headerData(section, header.orientation()).toString();
            if (title.isEmpty())
                continue;
            const int at = header.sectionViewportPosition(section);
            const QRect part = header.orientation() == Qt::Horizontal
                                   ? QRect(at, 0, header.sectionSize(section), header.height())
                                   : QRect(0, at, header.width(), header.sectionSize(section));
            _text(QStringLiteral("heading ") + _quoted(title), part.adjusted(1, 1, -2, -2), *header.viewport());
        }
    }

    void _item_view(QAbstractItemView& view)
    {
        if (view.model())
            _items_under(view, view.rootIndex());
    }

    // Every item in sight below `parent`, and below it those of expanded tree rows.
    void _items_under(QAbstractItemView& view, const QModelIndex& parent)
    {
        const QAbstractItemModel& model = *view.model();
        const auto* tree = qobject_cast<const QTreeView*>(&view);
        for (int row = 0; row < model.rowCount(parent); ++row) {
            for (int column = 0; column < model.columnCount(parent); ++column) {
                const QModelIndex index = model.index(row, column, parent);
                if (view.visualRect(index).intersects(view.viewport()->rect()))
                    _item(view, index);
            }
            const QModelIndex first = model.index(row, 0, parent);
            if (tree && tree->isExpanded(first))
                _items_under(view, first);
        }
    }

    void _item(QAbstractItemView& view, const QModelIndex& index)
    {
        const QRect rect = view.visualRect(index);
        if (rect.isEmpty())
            return;
        const QString text = index.data(Qt::DisplayRole).toString();
        const bool has_icon = !index.data(Qt::DecorationRole).isNull();
        const QSize icon = view.iconSize().isValid() ? view.iconSize() : QSize(16, 16);
        const auto* list = qobject_cast<const QListView*>(&view);
        if (list && list->viewMode() == QListView::IconMode) {
            // A tile: its picture (anything at all) above its caption.
            if (!text.isEmpty())
                _text(QStringLiteral("caption ") + _quoted(text), rect.adjusted(1, icon.height() + 2, -1, -1),
                      *view.viewport());
            return;
        }
        const int icon_width = has_icon ? icon.width() + 6 : 0;
        if (has_icon)
            _icon(QStringLiteral("item icon ") + _quoted(text),
                  QRect(rect.left(), rect.top(), icon_width + 2, rect.height()), *view.viewport());
        if (!text.isEmpty())
            _text(QStringLiteral("item ") + _quoted(text), rect.adjusted(icon_width + 2, 1, -1, -1), *view.viewport());
    }

    void _group_box(QGroupBox& group)
    {
        if (group.title().isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(&group);
        option.text = group.title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        const QRect label =
            group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
        _text(QStringLiteral("group ") + _quoted(group.title()), label, group);
    }

    void _graphics(QGraphicsView& view)
    {
        if (!view.scene())
            return;
        for (QGraphicsItem* item : view.items(view.viewport()->rect())) {
            const auto* text = qgraphicsitem_cast<QGraphicsTextItem*>(item);
            if (!text || !text->isVisible() || text->toPlainText().trimmed().isEmpty())
                continue;
            const QRect part = view.mapFromScene(text->sceneBoundingRect()).boundingRect();
            _text(QStringLiteral("drawn text ") + _quoted(text->toPlainText()), part, *view.viewport());
        }
    }

    QWidget& window_;
    QImage shot_;
    QStringList shortfalls_;
    int texts_ = 0;
    int icons_ = 0;
    double worst_text_ = 21.0;
    double worst_icon_ = 21.0;
};

// The main of a legibility class: measured on a double-density picture, where even a hairline
// stroke of a glyph takes its full colour, unless the environment names a scale of its own.
#define TORVEL_LEGIBILITY_TEST_MAIN(TestObject)                                                                   \
    TORVEL_TEST_ENTRY(TestObject, [](int argc, char* argv[]) {                                                   \
        if (!qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))                                                        \
            qputenv("QT_SCALE_FACTOR", "2");                                                                      \
        return test_main::execute_in<QApplication, TestObject>(argc, argv, __FILE__);                            \
    })
