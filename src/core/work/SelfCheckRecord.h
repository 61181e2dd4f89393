#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class TIniFile;

// The student's own checks of a work: who did it, and for each step with an
// entry form how the entry went. Saved with the work in an optional block
// after the ten tables; a work that never had the self-check has none.
struct TSelfCheckStep {
    int Attempts = 0;          // «Проверить» presses
    bool FirstRight = false;   // every value right at the first check
    bool AnswerShown = false;  // «Показать ответ», or the answers shown after the attempts ran out
    bool Done = false;         // right, or the answer shown: the step may be computed
    QList<double> Entered;     // the values of the last check, grid order
    bool operator==(const TSelfCheckStep&) const = default;
};

struct TSelfCheckRecord {
    bool Enabled = true;       // the work's mode: the entry forms come before the steps
    QString Student;
    QString Group;
    QMap<int, TSelfCheckStep> Steps; // by step number

    // Steps finished in the form; those right at the first check; answers shown.
    int DoneCount() const;
    int FirstRightCount() const;
    int AnswersShownCount() const;
    // «самопроверка: N из M с первой попытки, ответов показано K»
    QString Summary() const;
    // The last entries by step, as the checker takes the student's earlier numbers.
    QMap<int, QList<double>> EnteredByStep() const;

    // Limits of the block: a name or a group in UTF-8 bytes, the values of
    // one step, the longest whole block. ToBytes cuts what goes beyond them
    // (a text at a character boundary), so what it writes always reads back.
    static constexpr int MaxTextBytes = 1024;
    static constexpr int MaxEntered = 64;
    static constexpr int FirstStep = 2;
    static constexpr int LastStep = 10;
    static constexpr int MaxBlockBytes = 20 + 16 + 2 * MaxTextBytes + (LastStep - FirstStep + 1) * (16 + 8 * MaxEntered);

    // The block as the work file holds it: a tag and a version first.
    QByteArray ToBytes() const;
    // Reads a block ToBytes wrote; nullopt, with the reason in why, for
    // anything else (a wrong tag or version, a size or a check sum that does
    // not fit, values out of range).
    static std::optional<TSelfCheckRecord> FromBytes(const QByteArray& bytes, QString* why = nullptr);

    bool operator==(const TSelfCheckRecord&) const = default;
};

// The «[Самопроверка]» section of the settings file.
struct TSelfCheckSettings {
    bool Enabled = false;      // «Включена»: new works start with the self-check on
    bool Compulsory = false;   // «Обязательна»: the student cannot switch it off
    int Attempts = 3;          // «Попыток»: failed checks before the answer is shown (at least 1)

    static TSelfCheckSettings Read(TIniFile* settings);
    // Writes «Включена» (the menu's choice is remembered for new works).
    static void WriteEnabled(TIniFile* settings, bool enabled);
};
