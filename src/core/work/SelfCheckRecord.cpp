/*
 * Turns a self-check record into a binary block and back, sums it up in counts and a line of text,
 * and reads the self-check settings. ToBytes builds the payload first, then puts a head before it
 * and a checksum after it. FromBytes goes the other way: it checks head, size and checksum, and
 * only then parses the payload through TPayloadReader. Readers and writers take the fields in the
 * same order, so a change on one side must be matched on the other. The first failure ends the
 * reading, and no partial record is returned.
 */
#include "core/work/SelfCheckRecord.h"
#include "core/base/IniFile.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstring>

namespace {

const QString kSection = QStringLiteral("Самопроверка");

// The block: tag, version, payload length, payload, CRC-32 of all before it.
constexpr char kTag[8] = {'K', 'A', 'L', 'M', 'S', 'E', 'L', 'F'};
constexpr qint32 kVersion = 1;
// 8 bytes of tag, 4 of version and 4 of payload length; FromBytes reads the last two at offsets 8
// and 12.
constexpr int kHeadBytes = 16;
constexpr int kCrcBytes = 4;
constexpr int kMaxPayload = TSelfCheckRecord::MaxBlockBytes - kHeadBytes - kCrcBytes;

constexpr qint32 kEnabledFlag = 1;
// The step flags are bits of one number: a step done and right at the first attempt, with no
// answer shown, is stored as 1 + 4 = 5.
constexpr qint32 kFirstRightFlag = 1;
constexpr qint32 kAnswerShownFlag = 2;
constexpr qint32 kDoneFlag = 4;

// CRC-32 as zip and PNG have it (reflected 0xEDB88320): a flipped bit or a
// cut block is told from a whole one.
quint32 Crc32(QByteArrayView bytes)
{
    // Built once, on the first call. Each entry holds the result of eight single-bit steps for one
    // byte value, so the loop below can take a whole byte at a time.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char ch : bytes)
        crc = table[(crc ^ static_cast<quint8>(ch)) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

// Lowest byte first on any processor: 1 is written as 01 00 00 00.
void PutInt(QByteArray& out, qint32 v)
{
    char b[4];
    qToLittleEndian<qint32>(v, b);
    out.append(b, 4);
}

// The text's UTF-8 bytes, cut at a character boundary to the block's limit.
QByteArray TextBytes(const QString& text)
{
    QByteArray b = text.toUtf8();
    if (b.size() <= TSelfCheckRecord::MaxTextBytes)
        return b;
    qsizetype end = TSelfCheckRecord::MaxTextBytes;
    // b[end] is the first byte to be dropped. While it is a continuation byte (10xxxxxx) the cut
    // lies inside a character, so it moves back to that character's first byte. A two-byte letter
    // with one byte on each side of the limit is dropped whole.
    while (end > 0 && (static_cast<quint8>(b[end]) & 0xC0) == 0x80)
        --end;
    b.truncate(end);
    return b;
}

void PutText(QByteArray& out, const QString& text)
{
    // The length counts bytes after the cut, not characters: two Cyrillic letters give 4. ReadText
    // refuses a length over the same limit, so an uncut text would make the block unreadable.
    const QByteArray b = TextBytes(text);
    PutInt(out, static_cast<qint32>(b.size()));
    out += b;
}

// Reads the payload front to back; every length is checked against the
// bytes left before anything is taken.
class TPayloadReader {
public:
    // Only a view is held, so the bytes must outlive the reader.
    explicit TPayloadReader(QByteArrayView bytes) : FBytes(bytes) {}
    bool Int(qint32& v)
    {
        // When too few bytes are left, v and the position stay as they were.
        if (Left() < 4)
            return false;
        v = qFromLittleEndian<qint32>(FBytes.data() + FPos);
        FPos += 4;
        return true;
    }
    bool Double(double& v)
    {
        if (Left() < 8)
            return false;
        // The bits pass through an integer to put the bytes in the processor's order, and memcpy
        // then moves them unchanged into the double.
        const quint64 bits = qFromLittleEndian<quint64>(FBytes.data() + FPos);
        std::memcpy(&v, &bits, 8);
        FPos += 8;
        return true;
    }
    bool Bytes(qint32 n, QByteArrayView& out)
    {
        // A negative n has to be tested by itself, since it would pass the comparison with Left().
        // On success out points into the block and owns nothing.
        if (n < 0 || Left() < n)
            return false;
        out = FBytes.sliced(FPos, n);
        FPos += n;
        return true;
    }
    qsizetype Left() const { return FBytes.size() - FPos; }

private:
    QByteArrayView FBytes;
    qsizetype FPos = 0;
};

bool Fail(QString* why, const QString& text)
{
    // A caller that wants no reason passes null. The constant false lets a check report and return
    // in one statement.
    if (why)
        *why = text;
    return false;
}

// A name or a group: its length within the limit and valid UTF-8 that
// writes back to the same bytes.
bool ReadText(TPayloadReader& in, QString& text, const QString& what, QString* why)
{
    qint32 n = 0;
    if (!in.Int(n))
        return Fail(why, QStringLiteral("запись обрывается на поле «%1»").arg(what));
    if (n < 0 || n > TSelfCheckRecord::MaxTextBytes)
        return Fail(why, QStringLiteral("длина поля «%1» %2 байт вне пределов 0..%3")
                             .arg(what).arg(n).arg(TSelfCheckRecord::MaxTextBytes));
    QByteArrayView bytes;
    if (!in.Bytes(n, bytes))
        return Fail(why, QStringLiteral("поле «%1» выходит за пределы записи").arg(what));
    // A name pasted with a leading U+FEFF keeps it: the decoder must not
    // take it for a byte-order mark.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    text = decode(bytes);
    // The decoder replaces malformed bytes instead of stopping, so the text is encoded again and
    // compared. A lone byte FF would come back as EF BF BD and be refused.
    const QByteArray back = text.toUtf8();
    if (back.size() != bytes.size() || std::memcmp(back.constData(), bytes.data(), back.size()) != 0)
        return Fail(why, QStringLiteral("поле «%1» не является текстом UTF-8").arg(what));
    return true;
}

bool ReadStep(TPayloadReader& in, int previous, int& number, TSelfCheckStep& step, QString* why)
{
    qint32 n = 0, attempts = 0, flags = 0, count = 0;
    if (!in.Int(n) || !in.Int(attempts) || !in.Int(flags) || !in.Int(count))
        return Fail(why, QStringLiteral("запись обрывается на описании шага"));
    if (n < TSelfCheckRecord::FirstStep || n > TSelfCheckRecord::LastStep)
        return Fail(why, QStringLiteral("номер шага %1 вне пределов %2..%3")
                             .arg(n).arg(TSelfCheckRecord::FirstStep).arg(TSelfCheckRecord::LastStep));
    // Written in ascending order, each step once.
    if (n <= previous)
        return Fail(why, QStringLiteral("шаг %1 записан не по порядку или дважды").arg(n));
    if (attempts < 0)
        return Fail(why, QStringLiteral("число попыток шага %1 отрицательно (%2)").arg(n).arg(attempts));
    // Only the bits 1, 2 and 4 are known: 7 passes, 8 is refused.
    if (flags & ~(kFirstRightFlag | kAnswerShownFlag | kDoneFlag))
        return Fail(why, QStringLiteral("неизвестные отметки шага %1").arg(n));
    if (count < 0 || count > TSelfCheckRecord::MaxEntered)
        return Fail(why, QStringLiteral("число значений шага %1 (%2) вне пределов 0..%3")
                             .arg(n).arg(count).arg(TSelfCheckRecord::MaxEntered));
    // The whole list is measured before memory is reserved: 3 values need 24 bytes left. After
    // this test the Double calls below cannot run short, which is why their result is not looked
    // at.
    if (in.Left() < qsizetype(count) * 8)
        return Fail(why, QStringLiteral("значения шага %1 выходят за пределы записи").arg(n));
    // The outputs are set only here, after the last check, so a refused step leaves them alone.
    number = n;
    step.Attempts = attempts;
    step.FirstRight = flags & kFirstRightFlag;
    step.AnswerShown = flags & kAnswerShownFlag;
    step.Done = flags & kDoneFlag;
    step.Entered.clear();
    step.Entered.reserve(count);
    for (int i = 0; i < count; ++i) {
        double v = 0;
        in.Double(v);
        step.Entered << v;
    }
    return true;
}

} // namespace

int TSelfCheckRecord::DoneCount() const
{
    return static_cast<int>(std::count_if(Steps.begin(), Steps.end(), [](const TSelfCheckStep& s) { return s.Done; }));
}

int TSelfCheckRecord::FirstRightCount() const
{
    // Only a done step counts, so the result cannot exceed DoneCount and the "%1 из %2" in Summary
    // stays consistent.
    return static_cast<int>(std::count_if(Steps.begin(), Steps.end(), [](const TSelfCheckStep& s) { return s.Done && s.FirstRight; }));
}

int TSelfCheckRecord::AnswersShownCount() const
{
    // Unlike the count above, this one includes steps that are not done.
    return static_cast<int>(std::count_if(Steps.begin(), Steps.end(), [](const TSelfCheckStep& s) { return s.AnswerShown; }));
}

QString TSelfCheckRecord::Summary() const
{
    // The second number is the count of done steps, not of all steps in the record.
    return QStringLiteral("самопроверка: %1 из %2 с первой попытки, ответов показано %3")
        .arg(FirstRightCount()).arg(DoneCount()).arg(AnswersShownCount());
}

QMap<int, QList<double>> TSelfCheckRecord::EnteredByStep() const
{
    QMap<int, QList<double>> out;
    // A step without values gets no key, so a missing key means that nothing was entered.
    for (auto it = Steps.begin(); it != Steps.end(); ++it)
        if (!it->Entered.isEmpty())
            out.insert(it.key(), it->Entered);
    return out;
}

QByteArray TSelfCheckRecord::ToBytes() const
{
    QByteArray payload;
    PutInt(payload, Enabled ? kEnabledFlag : 0);
    PutText(payload, Student);
    PutText(payload, Group);
    // Steps outside FirstStep..LastStep are left out, because ReadStep would refuse them. The
    // count and the loop use the same range and so agree, and QMap's key order gives the ascending
    // order that ReadStep demands.
    const auto first = Steps.lowerBound(FirstStep);
    const auto last = Steps.upperBound(LastStep);
    PutInt(payload, static_cast<qint32>(std::distance(first, last)));
    for (auto it = first; it != last; ++it) {
        const TSelfCheckStep& s = it.value();
        PutInt(payload, it.key());
        // A negative number is written as 0, since ReadStep refuses one.
        PutInt(payload, std::max(0, s.Attempts));
        PutInt(payload, (s.FirstRight ? kFirstRightFlag : 0) | (s.AnswerShown ? kAnswerShownFlag : 0)
                            | (s.Done ? kDoneFlag : 0));
        // Values beyond the first MaxEntered are not stored; a larger count would be refused on
        // reading.
        const qsizetype count = std::min<qsizetype>(s.Entered.size(), MaxEntered);
        PutInt(payload, static_cast<qint32>(count));
        for (qsizetype i = 0; i < count; ++i) {
            quint64 bits;
            std::memcpy(&bits, &s.Entered[i], 8);
            char b[8];
            qToLittleEndian<quint64>(bits, b);
            payload.append(b, 8);
        }
    }

    QByteArray out;
    out.reserve(kHeadBytes + payload.size() + kCrcBytes);
    out.append(kTag, sizeof kTag);
    PutInt(out, kVersion);
    PutInt(out, static_cast<qint32>(payload.size()));
    out += payload;
    char crc[4];
    // At this point out holds exactly the head and the payload, which is what the checksum covers;
    // it must be computed before its own bytes are appended.
    qToLittleEndian<quint32>(Crc32(out), crc);
    out.append(crc, 4);
    return out;
}

std::optional<TSelfCheckRecord> TSelfCheckRecord::FromBytes(const QByteArray& bytes, QString* why)
{
    auto bad = [why](const QString& text) -> std::optional<TSelfCheckRecord> {
        Fail(why, text);
        return std::nullopt;
    };
    // With fewer than 16 + 4 = 20 bytes the reads at fixed offsets below would run past the end.
    if (bytes.size() < kHeadBytes + kCrcBytes)
        return bad(QStringLiteral("запись короче своего заголовка"));
    if (std::memcmp(bytes.constData(), kTag, sizeof kTag) != 0)
        return bad(QStringLiteral("нет метки записи"));
    const qint32 version = qFromLittleEndian<qint32>(bytes.constData() + 8);
    if (version != kVersion)
        return bad(QStringLiteral("неизвестная версия записи %1").arg(version));
    const qint32 length = qFromLittleEndian<qint32>(bytes.constData() + 12);
    if (length < 0 || length > kMaxPayload)
        return bad(QStringLiteral("длина записи %1 байт вне пределов 0..%2").arg(length).arg(kMaxPayload));
    // The block must have exactly this size: a payload of 100 bytes makes 120. The length is
    // already known to be in range, and the checksum can be read at its offset only once the size
    // agrees.
    const qsizetype whole = qsizetype(kHeadBytes) + length + kCrcBytes;
    if (bytes.size() < whole)
        return bad(QStringLiteral("запись обрывается, не дойдя до конца"));
    if (bytes.size() > whole)
        return bad(QStringLiteral("после записи лишние байты (%1)").arg(bytes.size() - whole));
    if (Crc32(QByteArrayView(bytes.constData(), kHeadBytes + length))
        != qFromLittleEndian<quint32>(bytes.constData() + kHeadBytes + length))
        return bad(QStringLiteral("контрольная сумма не сходится"));

    TPayloadReader in(QByteArrayView(bytes.constData() + kHeadBytes, length));
    TSelfCheckRecord r;
    qint32 flags = 0;
    if (!in.Int(flags))
        return bad(QStringLiteral("запись обрывается в начале"));
    if (flags & ~kEnabledFlag)
        return bad(QStringLiteral("неизвестные отметки записи"));
    r.Enabled = flags & kEnabledFlag;
    // ReadText has already put the reason in why, so nothing is added here.
    if (!ReadText(in, r.Student, QStringLiteral("Студент"), why) || !ReadText(in, r.Group, QStringLiteral("Группа"), why))
        return std::nullopt;
    qint32 count = 0;
    if (!in.Int(count))
        return bad(QStringLiteral("запись обрывается перед шагами"));
    if (count < 0 || count > LastStep - FirstStep + 1)
        return bad(QStringLiteral("число шагов %1 вне пределов 0..%2").arg(count).arg(LastStep - FirstStep + 1));
    int previous = 0;
    for (int i = 0; i < count; ++i) {
        int number = 0;
        TSelfCheckStep step;
        if (!ReadStep(in, previous, number, step, why))
            return std::nullopt;
        r.Steps.insert(number, step);
        // Passed to the next ReadStep, which refuses a number not above it; the insert therefore
        // cannot overwrite an earlier step.
        previous = number;
    }
    // A matching checksum does not show that the step count fits the payload, so bytes left over
    // are an error too.
    if (in.Left() != 0)
        return bad(QStringLiteral("в записи лишние данные после шагов"));
    return r;
}

TSelfCheckSettings TSelfCheckSettings::Read(TIniFile* settings)
{
    TSelfCheckSettings s;
    // Without a settings file the defaults declared in the struct apply.
    if (!settings)
        return s;
    s.Enabled = settings->ReadBool(kSection, QStringLiteral("Включена"), s.Enabled);
    s.Compulsory = settings->ReadBool(kSection, QStringLiteral("Обязательна"), s.Compulsory);
    // A compulsory self-check is on whatever «Включена» says.
    s.Enabled = s.Enabled || s.Compulsory;
    // At least one attempt is given: 0 or a negative number in the settings becomes 1.
    s.Attempts = std::max(1, settings->ReadInteger(kSection, QStringLiteral("Попыток"), s.Attempts));
    return s;
}

void TSelfCheckSettings::WriteEnabled(TIniFile* settings, bool enabled)
{
    // «Обязательна» is not touched, so while it is set Read goes on reporting the self-check as
    // enabled even after false is written here.
    if (settings)
        settings->WriteBool(kSection, QStringLiteral("Включена"), enabled);
}
