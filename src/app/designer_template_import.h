// File > Import > Designer Template: the template the writer picks replaces the design (now, or when
// the Designer tab is first built) and may bring its book and publishing settings.
#pragma once

#include <QObject>

class DesignerTabHost;
class MainWindow;
class StudioContext;

class DesignerTemplateImport : public QObject {
    Q_OBJECT
public:
    DesignerTemplateImport(MainWindow& window, StudioContext& context, DesignerTabHost& designer);

    void import_template();

private:
    MainWindow& window_;
    StudioContext& context_;
    DesignerTabHost& designer_;
};
