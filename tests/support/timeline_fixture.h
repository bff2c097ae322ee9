// The Timeline tab on the planner's small story (see planner_fixture.h), shown in its own window
// and reaching the main window through the same host interface the window offers it. Strips:
// "Night" keeps cards tagged night, "Day" keeps cards tagged day that are not tagged night.
#pragma once

#include "app/themes.h"
#include "model/strip_filter.h"
#include "timeline/strip_content.h"
#include "timeline/strip_header.h"
#include "timeline/time_card_widget.h"
#include "timeline/timeline_widget.h"
#include "timeline/timeline_window.h"
#include "support/planner_fixture.h"

#include <QMouseEvent>

class TimelineTestHost final : public TimelineWindow {
public:
    explicit TimelineTestHost(MainWindow& window) : window_(window) {}

    QStringList navigated;  // tags the header asked the Atlas to show

    void mark_project_changed() override { window_.session().mark_project_changed(); }
    QColor theme_colour(const QString& role) const override
    {
        const QString colour = CUSTOM_COLORS.value(QStringLiteral("dark")).value(role);
        return colour.isEmpty() ? QColor() : QColor(colour);
    }
    bool navigate_to_tag(const QString& tag) override
    {
        navigated << tag;
        return false;
    }

private:
    MainWindow& window_;
};

class TimelineFixture : public PlannerFixture {
public:
    TimelineFixture() : timeline_host(*window)
    {
        card("a")->tags = {"night"};
        card("b")->tags = {"night", "day"};
        card("f")->tags = {"day"};
        Timeline& first = *window->session().project().timelines.find("Timeline 1");
        first.strips = {std::make_shared<Strip>("Night", 1, encode_strip_filter({}, {"night"}, {})),
                        std::make_shared<Strip>("Day", 3, encode_strip_filter({}, {"day"}, {"night"}))};
        timeline = std::make_unique<TimelineWidget>(window->context(), window->components().planner, timeline_host);
        timeline->resize(1300, 700);
        timeline->show();
        settle();
        timeline->set_project(window->session().project());
        settle();
        stack().clear();
        window->session()._mark_project_clean();
    }

    TimelineTestHost timeline_host;
    std::unique_ptr<TimelineWidget> timeline;

    std::shared_ptr<Strip> strip(int index) const { return timeline->current_timeline()->strips[index]; }
    StripContent* row(int index) const { return timeline->strip_contents[index]; }
    StripHeader* header(int index) const { return timeline->strip_headers[index]; }
    TimeCardWidget* card_widget_in(int row_index, const QString& text) const
    {
        for (TimeCardWidget* widget : row(row_index)->card_widgets)
            if (widget->card->text == text)
                return widget;
        return nullptr;
    }
    QStringList texts_in(int row_index) const
    {
        QStringList texts;
        for (TimeCardWidget* widget : row(row_index)->card_widgets)
            texts << widget->card->text;
        return texts;
    }

    // Drags a card widget with the mouse by `offset` and lets go there.
    static void drag_by(TimeCardWidget* widget, const QPoint& offset)
    {
        const QPoint grip(20, 20);
        const QPoint start = widget->mapToGlobal(grip);
        send_mouse(widget, QEvent::MouseButtonPress, grip, Qt::LeftButton, Qt::LeftButton);
        // Once dragging, the widget belongs to the tab and follows the cursor.
        for (const QPoint& global : {start + QPoint(10, 10), start + offset})
            send_mouse(widget, QEvent::MouseMove, widget->mapFromGlobal(global), Qt::NoButton, Qt::LeftButton);
        send_mouse(widget, QEvent::MouseButtonRelease, widget->mapFromGlobal(start + offset), Qt::LeftButton,
                   Qt::NoButton);
        settle();
    }

    static void send_mouse(QWidget* widget, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
                           Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
};
