// The Styles Editor's font choice: the loaded book families by their table names, each shown in
// its own typeface once the list is first opened (drawing every family up front would load every
// font file before anyone looks).
#pragma once

#include <QComboBox>

class StyleFontCombo : public QComboBox {
    Q_OBJECT
public:
    explicit StyleFontCombo(const QStringList& families, QWidget* parent = nullptr);

    // Selects `family`, added first when it is not offered ("Georgia" when it is empty and
    // nothing is offered), without a signal of its own beyond the change of text.
    void show_family(const QString& family);

    void showPopup() override;

private:
    bool faces_shown_ = false;
};
