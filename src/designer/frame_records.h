// The keys a frame's record holds beside those of every rectangle, as plain data read from and
// written to a DesignerItemRecord's `extra`: the designed book reads frames from these without the
// designer's graphics classes. Needs no widgets.
#pragma once

#include "designer/item_record.h"

#include <QColor>
#include <QString>
#include <QStringList>

// Where the designed book may put a frame's text, in the order the sidebar stores them.
inline const QStringList FRAME_INSERT_POINTS{
    QStringLiteral("Book Start"),  QStringLiteral("Book End"),      QStringLiteral("Act Start"),
    QStringLiteral("Act End"),     QStringLiteral("Chapter Start"), QStringLiteral("Chapter End"),
    QStringLiteral("Scene Start"), QStringLiteral("Scene Body"),    QStringLiteral("Scene End")};

inline const QColor FRAME_LABEL_COLOR{0xc8, 0xc8, 0xc8};
inline const QColor FRAME_LABEL_BG_COLOR{0x41, 0x41, 0x41};

// The keys a frame's record holds beside those of every rectangle.
struct FrameRecord {
    QString name = QStringLiteral("frame1");
    double width_percent = 100.0;
    QString alignment = QStringLiteral("Left");  // "Left", "Right", "Center", "Alternate", "Loop"
    bool persistent = true;
    QStringList insert_at;  // of FRAME_INSERT_POINTS
    int order_num = 1;
    bool ignore_blanks = false;
    QString label_text;  // written for readers, never read back: the label shows the name
    QColor label_color = FRAME_LABEL_COLOR;
    QColor label_bg_color = FRAME_LABEL_BG_COLOR;

    static FrameRecord from_record(const DesignerItemRecord& record);
    void write_to(DesignerItemRecord& record) const;
};
