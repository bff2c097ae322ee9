// Lazily built tabs: a light placeholder stands in the tab widget until its heavy page is
// built, on the tab's first show or by a background trickle after start-up.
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

    // Builds the real page and puts it in the placeholder's tab; returns it, or nullptr when the
    // tab is built or being built, the placeholder is not a tab, or the factory failed.
    QWidget* materialize();

    const QString& label() const { return label_; }
    bool is_materialized() const { return built_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Factory factory_;
    QString label_;
    ReadyCallback on_ready_;
    QLabel* loading_label_;
    bool built_ = false;
    bool building_ = false;
};

// Builds placeholders one at a time with a gap between builds, so the user's events run
// between two builds.
class LazyTabPrewarmScheduler : public QObject {
    Q_OBJECT
public:
    static constexpr int DEFAULT_GAP_MS = 750;

    // Placeholders already built and deleted are skipped.
    explicit LazyTabPrewarmScheduler(const QList<QPointer<LazyTabPlaceholder>>& placeholders,
                                     int gap_ms = DEFAULT_GAP_MS, QObject* parent = nullptr);

    void start();
    bool is_running() const { return running_; }

private:
    void _step();

    QList<QPointer<LazyTabPlaceholder>> queue_;
    int gap_ms_;
    bool running_ = false;
};
