#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Tests of kal_core: no windows, no GUI library.
int main(int argc, char** argv)
{
    // Tests pin a comma locale; value texts follow the current locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
