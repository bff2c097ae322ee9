// Lazily built tabs: a light placeholder stands in the tab widget until its heavy page is
// built, on the tab's first show or by a background trickle after start-up. The trickle builds in
// slices of one event-loop turn each; a page that implements StagedBuild gives it several.
#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class QTabWidget;

// The tab widget `widget` is a page of, found by walking up its parents (the direct parent is
// the tab widget's page stack); none when it is in none.
QTabWidget* enclosing_tab_widget(QWidget* widget);

class LazyTabPlaceholder : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*()>;
    using ReadyCallback = std::function<void(QWidget*)>;

    LazyTabPlaceholder(Factory factory, const QString& label, ReadyCallback on_ready = {}, QWidget* parent = nullptr);
    ~LazyTabPlaceholder() override;

    // Builds the real page now, finishing what earlier slices began, and puts it in the
    // placeholder's tab; returns it, or nullptr when the tab is built or being built, the
    // placeholder is not a tab, or the factory failed.
    QWidget* materialize();

    // One slice of the build, sized for one event-loop turn: the factory's page, one stage of a
    // staged page, or putting the finished page in its tab. True while slices remain; false once
    // the page is in its tab, the build failed, or the placeholder is not a tab.
    bool build_slice();

    const QString& label() const { return label_; }
    bool is_materialized() const { return built_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _build_while_shown();
    bool _next_slice();
    bool _build_page();
    bool _build_stage();
    void _swap_in(QTabWidget& tabs);
    void _show_failure();
    QTabWidget* _tab_widget_or_warn();

    Factory factory_;
    QString label_;
    ReadyCallback on_ready_;
    QLabel* loading_label_;
    // The page while its slices are being built; it goes in the tab when complete.
    QPointer<QWidget> page_;
    bool stages_left_ = false;
    double build_ms_ = 0;
    bool built_ = false;
    bool building_ = false;
};

// Builds placeholders one at a time with a gap between builds, each build in slices of one
// event-loop turn, so the user's events run between two slices.
class LazyTabPrewarmScheduler : public QObject {
    Q_OBJECT
public:
    static constexpr int DEFAULT_GAP_MS = 750;

    // Placeholders already built and deleted are skipped.
    explicit LazyTabPrewarmScheduler(const QList<QPointer<LazyTabPlaceholder>>& placeholders,
                                     int gap_ms = DEFAULT_GAP_MS, QObject* parent = nullptr);

    void start();
    bool is_running() const { return running_; }

signals:
    // After each slice, with the time the slice held the event loop.
    void slice_built(const QString& label, double milliseconds);
    // Every placeholder is built, by the trickle or on its first show.
    void finished();

private:
    void _step();

    QList<QPointer<LazyTabPlaceholder>> queue_;
    QPointer<LazyTabPlaceholder> current_;
    int gap_ms_;
    bool running_ = false;
};
