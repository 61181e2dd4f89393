// Handlers connected through ConnectGuarded show their errors where they are
// raised: nothing is thrown through Qt's signal code.
#include "gui/Dialogs.h"
#include "core/base/KalError.h"
#include "common/TestUtil.h"

#include <QLineEdit>
#include <QPushButton>
#include <stdexcept>

namespace {

using GuardedSlot = AppFixture;

// Raises one error of each kind the guard tells apart: the program's own exception, a standard one
// and a thrown int. The first two show their own text. The int carries no text, so a general
// sentence is expected.
TEST_F(GuardedSlot, ErrorOfAHandlerIsShownOnceAndStaysInsideTheSignal)
{
    struct Case { const char* what; std::function<void()> raise; QString shown; };
    const Case cases[] = {
        {"program error", [&] { throw EKalmira(QStringLiteral("Нет файла сообщения")); }, QStringLiteral("Нет файла сообщения")},
        {"library error", [&] { throw std::runtime_error("disk full"); }, QStringLiteral("disk full")},
        {"anything else", [&] { throw 42; }, QStringLiteral("Непредвиденная ошибка.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison below wants a list of exactly one entry, so errors of the previous case
        // must go first.
        ShownErrors.clear();
        QPushButton button;
        int after = 0;
        // Connected before the counting handler, because Qt calls slots in connection order: after
        // reaches 1 only if the emission outlives the error.
        ConnectGuarded(&button, &QPushButton::clicked, &button, c.raise);
        // A later handler of the same signal still runs: the emission went on.
        QObject::connect(&button, &QPushButton::clicked, &button, [&] { ++after; });
        EXPECT_NO_THROW(button.click());
        EXPECT_EQ(ShownErrors, QStringList{c.shown});
        EXPECT_EQ(after, 1);
    }
}

TEST_F(GuardedSlot, HandlerGetsTheSignalsArgumentsItTakes)
{
    QLineEdit edit;
    QString seen;
    int plain = 0;
    ConnectGuarded(&edit, &QLineEdit::textChanged, &edit, [&](const QString& text) { seen = text; });
    ConnectGuarded(&edit, &QLineEdit::textChanged, &edit, [&] { ++plain; });
    // The field starts empty, so this one change emits textChanged once and reaches both handlers,
    // with and without a parameter.
    edit.setText(QStringLiteral("12,5"));
    EXPECT_EQ(seen, QStringLiteral("12,5"));
    EXPECT_EQ(plain, 1);
    EXPECT_TRUE(ShownErrors.isEmpty());
}

} // namespace
