#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QTextBrowser;
class QUrl;

// The program's help window: shows the help file, follows its own links and hands web and mail links to the
// desktop. It unloads itself when closed.
class frmHelp final : public QWidget
{
    Q_OBJECT

public:
    frmHelp();

    // Loads the help file; the reason when it cannot be read.
    [[nodiscard]] std::optional<QString> openHelpFile(const QString& path);
    // The topic of a help context (310 File, 320 Setup, 330 Print, 340 View Period); 0 or an unknown one: the
    // contents at the top.
    void showTopic(int context);

    [[nodiscard]] QTextBrowser* txtHelp() const { return m_txtHelp; }
    // The anchor of a help context in the help file ("context310").
    [[nodiscard]] static QString topicAnchor(int context);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void followLink(const QUrl& link);

    QTextBrowser* m_txtHelp = nullptr;
    QString m_file;
};
