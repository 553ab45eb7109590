#include "process.h"

#include <QProcess>
#include <QString>
#include <QStringList>

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
    if (program.empty()) {
        return false;
    }
    QStringList args;
    args.reserve(static_cast<qsizetype>(arguments.size()));
    for (const std::string& argument : arguments) {
        args.append(QString::fromStdString(argument));
    }
    return QProcess::startDetached(QString::fromStdString(program), args);
}
