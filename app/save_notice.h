#pragma once

#include <set>
#include <string>

class UserDialogs;

// The message for a file that could not be saved: the file and the reason.
std::string SaveFailureText(const std::string& path, int error);

// Tells the user when one of the program's files could not be saved, through the program's
// message service. Once for each file: the failures of the same file that follow stay
// silent until a save of it goes through again, so a burst of failed writes (every change of
// a list on a full disk) gives one message, and a new failure after that is told again.
class SaveFailureNotice {
public:
    explicit SaveFailureNotice(UserDialogs& dialogs) : dialogs_(dialogs) {}

    // error: 0 when the save went through, else why it did not (as IniDocument::Save gives).
    void Report(const std::string& path, int error);
    // For a close that the session asked for (a signal), when no one may be there to answer
    // a message: failures are written to standard error instead.
    void WriteToStandardError() { toStandardError_ = true; }

private:
    UserDialogs& dialogs_;
    std::set<std::string> told_;
    bool toStandardError_ = false;
};
