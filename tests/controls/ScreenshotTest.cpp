/*
 * Builds one window holding buttons, panels and a link label in different states, lets the event
 * loop run until they are drawn, and saves the result as a PNG at normal size and at three times
 * the size. Nothing compares the pictures; the checks cover window exposure and saving.
 */
#include "ControlsTestUtil.h"
#include "controls/GradientButton.h"
#include "controls/LinkLabel.h"
#include "controls/PictureButton.h"
#include "controls/ToolPanel.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

// Writes pictures of the controls for a person to look at, when
// KAL_SHOTS_DIR names a directory (run under Xvfb with the xcb platform).
TEST(ControlsScreenshot, Gallery)
{
    const QString dir = qEnvironmentVariable("KAL_SHOTS_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "KAL_SHOTS_DIR not set";
    QWidget w;
    w.resize(420, 260);
    w.setWindowTitle(QStringLiteral("Controls"));
    auto* next = new TGradientButton(QStringLiteral("Далее"), &w);
    next->move(320, 220);
    auto* back = new TGradientButton(QStringLiteral("Назад"), &w);
    back->move(235, 220);
    auto* close = new TGradientButton(QStringLiteral("Закрыть"), &w);
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(12);
    f.setBold(true);
    close->setFont(f);
    close->SetFontColor(clBlue);
    close->setGeometry(235, 180, 105, 22);
    auto* off = new TGradientButton(QStringLiteral("Выкл."), &w);
    off->move(320, 180);
    off->setEnabled(false);
    auto* vert = new TGradientButton(QStringLiteral("Верт."), &w);
    vert->setGeometry(390, 10, 21, 75);
    vert->SetVertical(true);

    auto* tp = new TToolPanel(&w);
    tp->setGeometry(5, 5, 160, 150);
    tp->SetCaption(QStringLiteral("Задания"));
    tp->SetColor_Hi(clNavy);
    tp->SetFontColor(clWhite);
    // Starts from the panel's own font so that only the weight changes; the second panel reuses
    // this copy.
    QFont bold = tp->font();
    bold.setBold(true);
    tp->setFont(bold);
    for (int i = 0; i < 3; ++i) {
        auto* b = new TPictureButton(tp);
        // Tops fall at 25, 55 and 85, so the last button ends at 111, inside the panel's height of
        // 150.
        b->setGeometry(5, 25 + i * 30, 150, 26);
        b->SetCaption(QStringLiteral("Шаг %1").arg(i + 1));
        if (i == 1)
            SendEnter(b);
        if (i == 2)
            b->setEnabled(false);
    }
    auto* tp2 = new TToolPanel(&w);
    tp2->setGeometry(175, 5, 160, 120);
    tp2->SetCaption(QStringLiteral("Свёрнута"));
    tp2->SetFontColor(clWhite);
    tp2->setFont(bold);

    auto* link = new TLinkLabel(&w);
    link->setGeometry(10, 170, 151, 34);
    link->setText(QStringLiteral("https://example.org/kalmira и ещё строка"));
    link->SetColorHi(clBlue);

    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    tp2->SlideOut();
    // qWait keeps processing events, so timers and repaints started by SlideOut get 300 ms before
    // the grab.
    QTest::qWait(300);
    SendEnter(next);
    SendEnter(link);
    back->setFocus();
    QTest::qWait(100);
    QDir().mkpath(dir);
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("/controls.png")));
    // scaled() does not smooth by default, so each pixel becomes a sharp 3 by 3 block; 420 by 260
    // gives 1260 by 780.
    const QImage big = w.grab().toImage().scaled(w.width() * 3, w.height() * 3);
    EXPECT_TRUE(big.save(dir + QStringLiteral("/controls_x3.png")));
}
