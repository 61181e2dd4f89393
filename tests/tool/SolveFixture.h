#pragma once
#include "common/TestUtil.h"
#include "core/work/Work_Int_Unit.h"
#include "tool/ToolTestUtil.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <vector>

// kalmira-tool run as a separate process on the shipped data next to it.
struct TToolOutput {
    int Code = -1;
    QByteArray Out;
    QByteArray Err;
    QString OutText() const { return QString::fromUtf8(Out); }
    QString ErrText() const { return QString::fromUtf8(Err); }
};

inline QString ToolPath() { return BinDir() + QStringLiteral("/kalmira-tool"); }

// Runs the tool; extraEnv like "LC_ALL=ru_RU.UTF-8".
inline TToolOutput RunToolWith(const QStringList& args, const QStringList& extraEnv = {})
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY")); // the tool must not need a display
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    for (const QString& kv : extraEnv)
        env.insert(kv.section(QLatin1Char('='), 0, 0), kv.section(QLatin1Char('='), 1));
    p.setProcessEnvironment(env);
    StartTool(p, args);
    TToolOutput run;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        run.Err = "kalmira-tool did not run to its end";
        return run;
    }
    run.Out = p.readAllStandardOutput();
    run.Err = p.readAllStandardError();
    run.Code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    return run;
}

inline std::string Show(const TToolOutput& r)
{
    return QStringLiteral("exit %1\n--- stdout\n%2--- stderr\n%3").arg(r.Code).arg(r.OutText(), r.ErrText()).toStdString();
}

// The shipped data set (settings, stores, pages) copied without the programs.
inline void CopyDataSet(const QString& to)
{
    const QString bin = BinDir();
    const QDir base(bin);
    QDirIterator it(bin, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = base.relativeFilePath(path);
        if ((rel.startsWith(QLatin1String("kalmira")) && !rel.endsWith(QLatin1String(".ini")))
            || rel.startsWith(QLatin1String("test_")) || rel.startsWith(QLatin1String("bench_")))
            continue;
        const QString target = to + QLatin1Char('/') + rel;
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(path, target);
        QFile(target).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// Every file under dir with its bytes, by relative path.
inline QMap<QString, QByteArray> Snapshot(const QString& dir)
{
    QMap<QString, QByteArray> files;
    const QDir base(dir);
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(base.relativeFilePath(path), ReadBytes(path));
    }
    return files;
}

// The work file's layout: 16 + L header bytes, then ten 20816-byte records
// (counts, then 51 x 51 float64 [column][row]).
struct TWorkBytes {
    QByteArray Bytes;

    qint32 Int(qint64 at) const { return qFromLittleEndian<qint32>(Bytes.constData() + at); }
    qint32 NameLength() const { return Int(12); }
    QString Name() const { return FromCp1251(Bytes.mid(16, NameLength())); }
    qint64 TableAt(int table) const { return 16 + NameLength() + qint64(table - 1) * 20816; }
    qint64 CellAt(int table, int c, int r) const { return TableAt(table) + 8 + (qint64(c) * 51 + r) * 8; }
    qint32 Cols(int table) const { return Int(TableAt(table)); }
    qint32 Rows(int table) const { return Int(TableAt(table) + 4); }
    double Cell(int table, int c, int r) const
    {
        const quint64 bits = qFromLittleEndian<quint64>(Bytes.constData() + CellAt(table, c, r));
        double v;
        std::memcpy(&v, &bits, 8);
        return v;
    }
    void SetCell(int table, int c, int r, double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        qToLittleEndian<quint64>(bits, Bytes.data() + CellAt(table, c, r));
    }
    void SetInt(qint64 at, qint32 v) { qToLittleEndian<qint32>(v, Bytes.data() + at); }
};

// The work file at path with record saved in it, as the program saves it.
inline void AddSelfCheckRecord(const QString& path, const TSelfCheckRecord& record)
{
    TWorkInt w;
    w.LoadFromPath(path);
    w.SelfCheck = record;
    w.SaveToPath(path);
}

// Numbers of a data set CSV source: rows of values, "#" lines skipped.
inline std::vector<std::vector<double>> ReadCsvRows(const QString& path)
{
    std::vector<std::vector<double>> rows;
    const QString text = QString::fromUtf8(ReadBytes(path));
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        std::vector<double> row;
        for (const QString& f : line.split(QLatin1Char(',')))
            row.push_back(f.trimmed().toDouble());
        rows.push_back(row);
    }
    return rows;
}

inline QString VariantCsv(const QString& name)
{
    return SourceDir() + QStringLiteral("/data/Варианты/") + name + QStringLiteral(".csv");
}

// Names of the shipped variants, from their CSV sources.
inline QStringList ShippedVariants()
{
    QStringList names;
    const QDir dir(SourceDir() + QStringLiteral("/data/Варианты"));
    for (const QString& f : dir.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name))
        names << QFileInfo(f).completeBaseName();
    return names;
}

// A temporary directory and the solved work of a variant in it.
class ToolTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Tmp.isValid()); }

    QString TmpPath(const QString& name) const { return Tmp.path() + QLatin1Char('/') + name; }

    // Solves variant into a file in the temporary directory; empty on failure.
    QString Solve(const QString& variant, const QStringList& more = {})
    {
        const QString out = TmpPath(variant + QStringLiteral(".раб"));
        const TToolOutput r = RunToolWith(QStringList{QStringLiteral("solve"), variant, QStringLiteral("--out"), out} + more);
        EXPECT_EQ(r.Code, 0) << Show(r);
        return r.Code == 0 ? out : QString();
    }

    QTemporaryDir Tmp;
};
