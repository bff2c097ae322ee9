#include "app/lazy_tabs.h"

#include "platform/clock.h"
#include "platform/guarded.h"
#include "platform/qss_generator.h"
#include "platform/staged_build.h"

#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QShowEvent>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

Q_LOGGING_CATEGORY(lcLazyTabs, "app.lazy_tabs")

namespace {

// Two slices of a build are a timer apart rather than queued back to back: queued calls run
// before the writer's input and timers, so two slices would make one long turn.
constexpr int BETWEEN_SLICES_MS = 1;

}  // namespace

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
    loading_label_->setProperty(HINT_PROPERTY, true);
    loading_label_->setStyleSheet(QStringLiteral("padding: 24px;"));
    layout->addWidget(loading_label_);
}

void LazyTabPlaceholder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // After one paint of the loading label, so the user sees the tab react at once. A page built
    // in stages gets one stage per event-loop turn, so the window still answers while it builds.
    if (!built_ && !building_)
        QTimer::singleShot(0, this, &LazyTabPlaceholder::_build_while_shown);
}

void LazyTabPlaceholder::_build_while_shown()
{
    if (build_slice())
        QTimer::singleShot(BETWEEN_SLICES_MS, this, &LazyTabPlaceholder::_build_while_shown);
}

LazyTabPlaceholder::~LazyTabPlaceholder()
{
    // A page still being built is not in a tab yet: it goes with its placeholder.
    if (!built_)
        delete page_.data();
}

QWidget* LazyTabPlaceholder::materialize()
{
    if (built_ || building_)
        return nullptr;
    building_ = true;
    while (_next_slice()) {
    }
    building_ = false;
    return built_ ? page_.data() : nullptr;
}

bool LazyTabPlaceholder::build_slice()
{
    if (built_ || building_)
        return false;
    building_ = true;
    const bool more = _next_slice();
    building_ = false;
    return more;
}

bool LazyTabPlaceholder::_next_slice()
{
    QTabWidget* tabs = _tab_widget_or_warn();
    if (!tabs)
        return false;
    if (!page_)
        return _build_page();
    if (stages_left_)
        return _build_stage();
    _swap_in(*tabs);
    return false;
}

QTabWidget* LazyTabPlaceholder::_tab_widget_or_warn()
{
    QTabWidget* tabs = enclosing_tab_widget(this);
    if (!tabs) {
        qCWarning(lcLazyTabs, "LazyTabPlaceholder(%s): no QTabWidget parent — cannot materialise", qPrintable(label_));
        return nullptr;
    }
    if (tabs->indexOf(this) < 0) {
        qCWarning(lcLazyTabs, "LazyTabPlaceholder(%s): placeholder not in tab widget — skipping materialise",
                  qPrintable(label_));
        return nullptr;
    }
    return tabs;
}

bool LazyTabPlaceholder::_build_page()
{
    QElapsedTimer timer;
    timer.start();
    QWidget* page = nullptr;
    guarded(lcLazyTabs(), qPrintable(QStringLiteral("LazyTabPlaceholder(%1): factory failed:").arg(label_)),
            [&] { page = factory_(); });
    if (!page) {
        _show_failure();
        return false;
    }
    // A child of the page stack from the start: going into its tab later then styles nothing again.
    if (!page->parentWidget()) {
        page->hide();
        page->setParent(parentWidget());
    }
    page_ = page;
    stages_left_ = dynamic_cast<StagedBuild*>(page) != nullptr;
    build_ms_ = double(timer.nsecsElapsed()) / 1e6;
    qCDebug(lcLazyTabs, "LazyTabPlaceholder(%s): page made in %.1fms", qPrintable(label_), build_ms_);
    return true;
}

bool LazyTabPlaceholder::_build_stage()
{
    QElapsedTimer timer;
    timer.start();
    auto* staged = dynamic_cast<StagedBuild*>(page_.data());
    const bool built =
        guarded(lcLazyTabs(), qPrintable(QStringLiteral("LazyTabPlaceholder(%1): factory failed:").arg(label_)),
                [&] { stages_left_ = staged->build_next_stage(); });
    if (!built) {
        // Half a page is no page: the next show starts again from the factory.
        delete page_.data();
        _show_failure();
        return false;
    }
    const double stage_ms = double(timer.nsecsElapsed()) / 1e6;
    qCDebug(lcLazyTabs, "LazyTabPlaceholder(%s): stage built in %.1fms", qPrintable(label_), stage_ms);
    build_ms_ += stage_ms;
    return true;
}

void LazyTabPlaceholder::_show_failure()
{
    loading_label_->setText(tr("Couldn't load %1. See the application log.").arg(label_));
}

void LazyTabPlaceholder::_swap_in(QTabWidget& tabs)
{
    qCInfo(lcLazyTabs, "LazyTabPlaceholder(%s): factory built widget in %.0fms", qPrintable(label_), build_ms_);
    const int index = tabs.indexOf(this);
    const QIcon icon = tabs.tabIcon(index);
    const QString title = tabs.tabText(index);
    const QString tooltip = tabs.tabToolTip(index);
    const bool was_current = tabs.currentIndex() == index;

    // The real page goes in before the placeholder comes out, so removing the placeholder never
    // makes another tab current for a moment (which would build that tab too).
    tabs.insertTab(index, page_, icon, title);
    if (!tooltip.isEmpty())
        tabs.setTabToolTip(index, tooltip);
    if (was_current)
        tabs.setCurrentIndex(index);
    tabs.removeTab(index + 1);

    built_ = true;
    if (on_ready_)
        guarded(lcLazyTabs(),
                qPrintable(QStringLiteral("LazyTabPlaceholder(%1): on_ready callback failed:").arg(label_)),
                [&] { on_ready_(page_); });
    setParent(nullptr);
    deleteLater();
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
    if (!current_) {
        if (queue_.isEmpty()) {
            running_ = false;
            emit finished();
            return;
        }
        current_ = queue_.takeFirst();
        if (!current_ || current_->is_materialized()) {
            current_ = nullptr;
            ClockTimer::single_shot(gap_ms_, this, [this] { _step(); });
            return;
        }
        qCDebug(lcLazyTabs, "LazyTabPrewarmScheduler: pre-warming %s", qPrintable(current_->label()));
    }
    const QString label = current_->label();
    QElapsedTimer timer;
    timer.start();
    bool more = false;
    guarded(lcLazyTabs(), qPrintable(QStringLiteral("LazyTabPrewarmScheduler: pre-warm of %1 threw:").arg(label)),
            [&] { more = current_->build_slice(); });
    emit slice_built(label, double(timer.nsecsElapsed()) / 1e6);
    if (more && current_) {
        // The next slice waits behind whatever the writer did meanwhile.
        QTimer::singleShot(BETWEEN_SLICES_MS, this, [this] { _step(); });
        return;
    }
    current_ = nullptr;
    ClockTimer::single_shot(gap_ms_, this, [this] { _step(); });
}

#include "moc_lazy_tabs.cpp"
