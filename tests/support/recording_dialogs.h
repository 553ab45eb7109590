#pragma once

#include "user_dialogs.h"

#include <string>
#include <vector>

// Records every message a window shows and answers the folder chooser with a set reply,
// so a window test reads what a user would have seen without a modal loop.
class RecordingDialogs final : public UserDialogs {
public:
    struct Message {
        std::string text;
        std::string title;
    };

    void ShowMessage(const std::string& text, const std::string& title) override {
        messages.push_back({text, title});
    }
    std::string ChooseFolder(const std::string& title, const std::string& startFolder) override {
        folderTitles.push_back(title);
        folderStarts.push_back(startFolder);
        return folderReply;
    }

    // Every message shown, as "text | title".
    std::vector<std::string> Texts() const {
        std::vector<std::string> texts;
        for (const Message& message : messages) {
            texts.push_back(message.text + " | " + message.title);
        }
        return texts;
    }

    std::vector<Message> messages;
    std::vector<std::string> folderTitles;
    std::vector<std::string> folderStarts;
    std::string folderReply;  // "" answers as Cancel
};
