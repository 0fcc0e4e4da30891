#pragma once

#include "platform/Prompter.h"

#include <optional>

// Answers Yes to every question a benchmark's window asks, OK to the rest, and chooses no file, colour or font.
class YesPrompter final : public dialogs::Prompter
{
public:
    dialogs::Answer message(const dialogs::MessageRequest&) override { return dialogs::Answer::Yes; }
    dialogs::InputAnswer input(const dialogs::InputRequest&) override { return {}; }
    QString openFile(const dialogs::FileRequest&) override { return {}; }
    QString saveFile(const dialogs::FileRequest&) override { return {}; }
    QString chooseFolder(const dialogs::FolderRequest&) override { return {}; }
    QColor chooseColour(const dialogs::ColourRequest&) override { return {}; }
    std::optional<QFont> chooseFont(const dialogs::FontRequest&) override { return std::nullopt; }
};
