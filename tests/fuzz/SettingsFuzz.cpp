// A settings file as found beside the program: every kind of read, and a
// write that must read back.
#include "FuzzCheck.h"
#include "core/base/IniFile.h"
#include "core/base/KalError.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Both statics live as long as the process, so each input overwrites the same file instead of
// making a new directory. The directory is declared first because the path is built from it.
const QString& IniPath()
{
    static QTemporaryDir dir;
    static const QString path = dir.path() + QStringLiteral("/kalmira.ini");
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    {
        // The inner scope closes the file, which flushes the bytes to disk before TIniFile opens
        // the same path.
        QFile f(IniPath());
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate), "temporary settings file");
        f.write(bytes);
    }
    TIniFile ini(IniPath());
    const QString sections[] = {QStringLiteral("Главное окно"), QStringLiteral("Количество шагов"),
                                QStringLiteral("Задания"), QStringLiteral("a")};
    const QString keys[] = {QStringLiteral("Слева"), QStringLiteral("Количество Шагов"),
                            QStringLiteral("Количество заданий"), QStringLiteral("b")};
    // Sections and keys pair up by index. A missing key gives the text "нет", which ParseInt must
    // refuse, so ReadInteger has to return its default 12345.
    for (int i = 0; i < 4; ++i) {
        const QString& s = sections[i];
        const QString& k = keys[i];
        const QString text = ini.ReadString(s, k, QStringLiteral("нет"));
        const int v = ini.ReadInteger(s, k, 12345);
        int parsed = 0;
        if (!TIniFile::ParseInt(text, parsed))
            FUZZ_CHECK(v == 12345, "an unreadable number gives the default");
        else
            FUZZ_CHECK(v == parsed, "ReadInteger agrees with ParseInt");
        ini.ReadBool(s, k, true);
    }
    // The bytes themselves as one value.
    int v = 0;
    TIniFile::ParseInt(QString::fromLatin1(bytes), v);

    try {
        // A refused write is a valid outcome. After an accepted one the read uses default 0, so a
        // lost 7 cannot pass unnoticed.
        ini.WriteInteger(QStringLiteral("Задания"), QStringLiteral("Количество заданий"), 7);
    } catch (const EKalmira&) {
        return 0;
    }
    FUZZ_CHECK(ini.ReadInteger(QStringLiteral("Задания"), QStringLiteral("Количество заданий"), 0) == 7,
               "a written value reads back");
    return 0;
}
