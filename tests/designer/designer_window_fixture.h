// A designer window as the Designer tab builds it, offscreen: the real window, canvas and
// managers, with the undo stack a test owns and a host that answers from fields the test sets.
#pragma once

#include "designer/canvas_view.h"
#include "designer/content_manager.h"
#include "designer/designer_host.h"
#include "designer/draw_main_window.h"
#include "designer/shape_items.h"
#include "model/source_items.h"

#include <QGraphicsScene>
#include <QTest>
#include <QUndoStack>

#include <memory>

class TestDesignerHost : public DesignerHost {
public:
    QList<SourcesClipboardEntry> sources;
    const Project* project = nullptr;
    OutlineObject outline_object;

    const QList<SourcesClipboardEntry>& sources_clipboard() const override { return sources; }
    bool designer_tab_current() const override { return true; }
    const Project* current_project() const override { return project; }
    OutlineObject current_outline_object() const override { return outline_object; }
};

struct DesignerWindowFixture {
    QUndoStack undo_stack;
    TestDesignerHost host;
    std::unique_ptr<DrawMainWindow> window = std::make_unique<DrawMainWindow>();
    QWidget* tab = nullptr;

    // Builds the tab's widgets and shows them at the given size, with the deferred mode set-up run.
    explicit DesignerWindowFixture(QSize size = QSize(1366, 768))
    {
        window->set_undo_stack(&undo_stack);
        tab = window->setup_draw_app(host);
        tab->resize(size);
        tab->show();
        QTest::qWait(1);  // the deferred mode set-up
    }
    ~DesignerWindowFixture() { window.reset(); }

    QGraphicsScene& scene() const { return *window->scene; }
    CanvasView& canvas() const { return *window->canvas; }

    // A selectable design rectangle of the current content, at `pos` in the scene.
    RectItem* add_rect(const QPointF& pos, const QSizeF& size = QSizeF(100, 100))
    {
        auto* rect = new RectItem(QRectF(QPointF(0, 0), size));
        rect->setPos(pos);
        scene().addItem(rect);
        window->content_manager->add_managed_item(rect);
        return rect;
    }
};
