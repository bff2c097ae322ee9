// A summary note under a heading or inside a scene box: italic plain text on a tinted panel with
// an accent bar on the left, as tall as its text needs for its width.
#pragma once

#include <QWidget>

#include <optional>

class QLabel;

inline const QColor SUMMARY_ACCENT{QStringLiteral("#6f8f86")};
inline const QColor SUMMARY_TINT{QStringLiteral("#eef3f1")};
inline const QColor SUMMARY_TEXT{QStringLiteral("#41514b")};

class SummaryBox : public QWidget {
    Q_OBJECT
public:
    // `level` "Scene" sets a smaller type; with a fixed width the box is exactly as tall as its
    // text needs at that width.
    SummaryBox(const QString& level, int indent, QWidget* parent = nullptr,
               std::optional<int> fixed_width = std::nullopt);

    // An empty text for no text.
    void set_text(const QString& text);
    QString text() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    const int indent_;
    const std::optional<int> fixed_width_;
    QLabel* label_ = nullptr;
};
