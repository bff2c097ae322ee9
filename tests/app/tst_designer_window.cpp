// Objective: the page designer reaches the window only through its host: the host says whether
// the Designer tab is the one shown (entering it and leaving it) and hands over the window's own
// Sources clipboard.
#include "app/main_window.h"
#include "designer/designer_host.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QTabWidget>
#include <QtTest>

class tst_DesignerWindow : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture_ = std::make_unique<WindowFixture>(); }
    void cleanup() { fixture_.reset(); }
    void host_follows_the_designer_tab();
    void host_hands_over_the_sources_clipboard();

private:
    std::unique_ptr<WindowFixture> fixture_;
};

void tst_DesignerWindow::host_follows_the_designer_tab()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    DesignerHost& host = window->designer_host();
    QVERIFY(!host.designer_tab_current());
    enter_tab(*window, QStringLiteral("designer"));
    QVERIFY(host.designer_tab_current());
    enter_tab(*window, QStringLiteral("writer"));
    QVERIFY(!host.designer_tab_current());
}

void tst_DesignerWindow::host_hands_over_the_sources_clipboard()
{
    const std::unique_ptr<MainWindow> window = fixture_->make_window();
    QCOMPARE(&window->designer_host().sources_clipboard(), &window->sources_clipboard());
}

TORVEL_TEST_MAIN(tst_DesignerWindow)
#include "tst_designer_window.moc"
