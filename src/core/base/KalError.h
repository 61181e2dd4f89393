#pragma once
#include <QString>
#include <exception>

// The program's one error class: a failure the user must see, with a Russian
// message. The top-level event dispatch shows it in a message box.
class EKalmira : public std::exception {
public:
    explicit EKalmira(QString message) : Message(std::move(message)), FUtf8(Message.toUtf8()) {}
    const char* what() const noexcept override { return FUtf8.constData(); }
    QString Message;

private:
    QByteArray FUtf8;
};
