// A figure of texts (the words of a scene, the lines of a script) kept with the text it was
// measured from, by a key (the scene's id): a text is measured once while it lasts, and an edit of
// any kind is measured afresh. A long text is measured on a worker, never on the thread that asks:
// until its figure lands the one measured before stands for it (nothing for a text never measured),
// and the owner hears of the landing to ask again. One long text is measured at a time; one that
// changes meanwhile is measured when it is next asked for. GUI thread only.
#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

template <typename Figure>
class TextFigures {
public:
    using Measure = std::function<Figure(const QString&)>;

    // Texts longer than `long_text` characters are measured on a worker once `landed` is set.
    TextFigures(Measure measure, qsizetype long_text) : measure_(std::move(measure)), long_text_(long_text) {}
    ~TextFigures()
    {
        // A worker still measuring delivers nowhere from now on.
        if (delivery_) {
            std::lock_guard lock(delivery_->mutex);
            delivery_->receiver = nullptr;
        }
    }
    TextFigures(const TextFigures&) = delete;
    TextFigures& operator=(const TextFigures&) = delete;

    // From now on long texts are measured on a worker, and `landed` is called when a figure lands.
    void measure_long_texts_elsewhere(std::function<void()> landed)
    {
        landed_ = std::move(landed);
        receiver_ = std::make_unique<QObject>();
        delivery_ = std::make_shared<Delivery>();
        delivery_->receiver = receiver_.get();
    }

    // The figure of `text`, the text `key` holds now.
    Figure of(const QString& key, const QString& text)
    {
        const auto known = figures_.find(key);
        if (known != figures_.end() && known->text.size() == text.size()) {
            if (known->text.constData() == text.constData())
                return known->figure;
            if (known->text == text) {
                known->text = text;  // the same words in new storage: found by its address next time
                return known->figure;
            }
        }
        if (!receiver_ || text.size() <= long_text_) {
            const Figure figure = measure_(text);
            ++measured_;
            figures_.insert(key, {text, figure});
            return figure;
        }
        if (!measuring_ || measuring_->key != key || measuring_->text != text)
            _measure_elsewhere(key, text);
        return known != figures_.end() ? known->figure : Figure{};
    }

    // Takes a figure found another way (an open editor's count) for the text `key` holds.
    void set(const QString& key, const QString& text, Figure figure) { figures_.insert(key, {text, figure}); }
    // Forgets every key but `kept`.
    void keep_only(const QSet<QString>& kept)
    {
        erase_if(figures_, [&](const auto& entry) { return !kept.contains(entry.key()); });
    }
    qsizetype size() const { return figures_.size(); }
    // How many figures were measured here rather than found, for a caller that paces its work.
    qint64 measured() const { return measured_; }

private:
    struct Known {
        QString text;  // shares the holder's string, so keeping it costs no copy
        Figure figure{};
    };
    struct Measuring {
        QString key;
        QString text;
    };
    // Where a worker hands its figure: to the receiver, on its thread, while the figures last.
    struct Delivery {
        std::mutex mutex;
        QObject* receiver = nullptr;
    };

    void _measure_elsewhere(const QString& key, const QString& text)
    {
        measuring_ = Measuring{key, text};
        QThreadPool::globalInstance()->start([this, delivery = delivery_, key, text, measure = measure_] {
            const Figure figure = measure(text);
            std::lock_guard lock(delivery->mutex);
            // A call posted to the receiver is dropped if it is deleted before the call runs.
            if (delivery->receiver)
                QMetaObject::invokeMethod(
                    delivery->receiver, [this, key, text, figure] { _landed(key, text, figure); },
                    Qt::QueuedConnection);
        });
    }

    void _landed(const QString& key, const QString& text, Figure figure)
    {
        if (!measuring_ || measuring_->key != key || measuring_->text != text)
            return;  // superseded: a later text of the key is being measured
        measuring_.reset();
        figures_.insert(key, {text, figure});
        ++measured_;
        landed_();
    }

    Measure measure_;
    const qsizetype long_text_;
    QHash<QString, Known> figures_;
    qint64 measured_ = 0;
    std::function<void()> landed_;
    std::optional<Measuring> measuring_;
    std::unique_ptr<QObject> receiver_;  // null while every text is measured at once
    std::shared_ptr<Delivery> delivery_;
};
