#include "app/lazy_tabs.h"

#include "platform/clock.h"
#include "platform/guarded.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLazyTabs, "app.lazy_tabs")

QTabWidget* enclosing_tab_widget(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(parent))
            return tabs;
    return nullptr;
}

LazyTabPlaceholder::LazyTabPlaceholder(Factory factory, const QString& label, ReadyCallback on_ready, QWidget* parent)
    : QWidget(parent), factory_(std::move(factory)), label_(label), on_ready_(std::move(on_ready)),
      loading_label_(new QLabel(tr("Loading %1…").arg(label), this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    loading_label_->setAlignment(Qt::AlignCenter);
    loading_label_->setStyleSheet(QStringLiteral("color: #888; padding: 24px;"));
    layout->addWidget(loading_label_);
}

void LazyTabPlaceholder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After one paint of the loading label, so the user sees the tab react at once.
    if (!built_ && !building_)
        QTimer::singleShot(0, this, [this] { materialize(); });
}

QWidget* LazyTabPlaceholder::materialize()
{
    if (built_ || building_)
        return nullptr;
    building_ = true;
    QTabWidget* tabs = enclosing_tab_widget(this);
    if (!tabs) {
        qCWarning(lcLazyTabs, "LazyTabPlaceholder(%s): no QTabWidget parent — cannot materialise", qPrintable(label_));
        building_ = false;
        return nullptr;
    }
    const int index = tabs->indexOf(this);
    if (index < 0) {
        qCWarning(lcLazyTabs, "LazyTabPlaceholder(%s): placeholder not in tab widget — skipping materialise",
                  qPrintable(label_));
        building_ = false;
        return nullptr;
    }
    const QIcon icon = tabs->tabIcon(index);
    const QString title = tabs->tabText(index);
    const QString tooltip = tabs->tabToolTip(index);
    const bool was_current = tabs->currentIndex() == index;

    QElapsedTimer timer;
    timer.start();
    QWidget* widget = nullptr;
    guarded(lcLazyTabs(), qPrintable(QStringLiteral("LazyTabPlaceholder(%1): factory failed:").arg(label_)),
            [&] { widget = factory_(); });
    if (!widget) {
        loading_label_->setText(tr("Couldn't load %1. See the application log.").arg(label_));
        building_ = false;
        return nullptr;
    }
    qCInfo(lcLazyTabs, "LazyTabPlaceholder(%s): factory built widget in %.0fms", qPrintable(label_),
           double(timer.nsecsElapsed()) / 1e6);

    // The real page goes in before the placeholder comes out, so removing the placeholder never
    // makes another tab current for a moment (which would build that tab too).
    tabs->insertTab(index, widget, icon, title);
    if (!tooltip.isEmpty())
        tabs->setTabToolTip(index, tooltip);
    if (was_current)
        tabs->setCurrentIndex(index);
    tabs->removeTab(index + 1);

    built_ = true;
    building_ = false;
    if (on_ready_)
        guarded(lcLazyTabs(),
                qPrintable(QStringLiteral("LazyTabPlaceholder(%1): on_ready callback failed:").arg(label_)),
                [&] { on_ready_(widget); });
    setParent(nullptr);
    deleteLater();
    return widget;
}

LazyTabPrewarmScheduler::LazyTabPrewarmScheduler(const QList<QPointer<LazyTabPlaceholder>>& placeholders, int gap_ms,
                                                 QObject* parent)
    : QObject(parent), queue_(placeholders), gap_ms_(gap_ms)
{
}

void LazyTabPrewarmScheduler::start()
{
    if (running_) {
        qCDebug(lcLazyTabs) << "LazyTabPrewarmScheduler.start: already running, ignored";
        return;
    }
    running_ = true;
    _step();
}

void LazyTabPrewarmScheduler::_step()
{
    if (queue_.isEmpty()) {
        running_ = false;
        return;
    }
    const QPointer<LazyTabPlaceholder> placeholder = queue_.takeFirst();
    if (placeholder && !placeholder->is_materialized()) {
        qCDebug(lcLazyTabs, "LazyTabPrewarmScheduler: pre-warming %s", qPrintable(placeholder->label()));
        guarded(lcLazyTabs(),
                qPrintable(QStringLiteral("LazyTabPrewarmScheduler: pre-warm of %1 threw:").arg(placeholder->label())),
                [&] { placeholder->materialize(); });
    }
    ClockTimer::single_shot(gap_ms_, this, [this] { _step(); });
}
