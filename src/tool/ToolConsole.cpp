#include "tool/ToolConsole.h"
#include "core/base/KalError.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringDecoder>

#ifdef Q_OS_WIN
// windows.h first: shellapi.h needs its declarations.
#include <windows.h>
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#endif

#ifdef Q_OS_WIN

QStringList ToolArguments(int, char**)
{
    // argv is in the ANSI code page, where most Cyrillic names of another
    // code page are lost; the wide command line holds them all.
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    QStringList args;
    for (int i = 1; wide && i < count; ++i)
        args << QString::fromWCharArray(wide[i]);
    LocalFree(wide);
    return args;
}

void PrepareToolStreams()
{
    // Output is UTF-8 with \n line ends, as on Linux, also into a file.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

void PrepareOffscreenFonts()
{
    // Qt's own fonts folder, where a Qt installation has one, comes first.
    if (!qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR")
        || QFileInfo(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/fonts")).isDir())
        return;
    wchar_t windows[MAX_PATH];
    const UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
    if (n > 0 && n < MAX_PATH)
        qputenv("QT_QPA_FONTDIR", (QString::fromWCharArray(windows, int(n)) + QStringLiteral("\\Fonts")).toLocal8Bit());
}

void WriteToolText(std::FILE* stream, const QString& text)
{
    HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        // A console shows UTF-16 text whatever its code page.
        std::fflush(stream);
        const std::wstring wide = text.toStdWString();
        DWORD written = 0;
        WriteConsoleW(handle, wide.data(), DWORD(wide.size()), &written, nullptr);
        return;
    }
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

#else

QStringList ToolArguments(int argc, char** argv)
{
    // Qt would read arguments as UTF-8 and quietly turn another encoding's
    // bytes into other characters: a file said to be missing, or written
    // under another name.
    QStringList args;
    for (int i = 1; i < argc; ++i) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString arg = utf8.decode(QByteArrayView(argv[i]));
        if (utf8.hasError())
            throw EKalmira(QStringLiteral("аргумент «%1» не в кодировке UTF-8; переименуйте файл или каталог "
                                          "так, чтобы его имя читалось в UTF-8.").arg(arg));
        args << arg;
    }
    return args;
}

void PrepareToolStreams()
{
}

void PrepareOffscreenFonts()
{
    // fontconfig finds the system's fonts.
}

void WriteToolText(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

#endif
