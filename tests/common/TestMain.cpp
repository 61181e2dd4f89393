#include "gui/Startup.h"

#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tests pin a comma locale; value texts follow the current locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    TKalApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
